#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace korvat {
class Engine;
}
class TdmAset;

// The rooms of the organisation and each asset's room, condition and the
// details a room inventory card asks for, in tables of their own (ruang, and
// asetlokasi keyed by noidx). Table aset is only read. Every change is one
// transaction with its history entry.
namespace Ruang {

enum class Kondisi { Kosong, Baik, KurangBaik, RusakBerat };

// "Baik", "Kurang Baik", "Rusak Berat"; "" for none.
QString namaKondisi(Kondisi kondisi);
// As stored: "B", "KB", "RB"; "" for none.
QString kodeKondisi(Kondisi kondisi);
// A stored code; an unknown one reads as none.
Kondisi kondisiDariKode(const QString &kode);

struct DataRuang
{
    qint64 idruang = 0; // 0: not stored yet
    QString kode;
    QString nama;
    QString penanggungJawab;
    QString keterangan;

    bool operator==(const DataRuang &o) const
    {
        return idruang == o.idruang && kode == o.kode && nama == o.nama &&
               penanggungJawab == o.penanggungJawab && keterangan == o.keterangan;
    }
    bool operator!=(const DataRuang &o) const { return !(*this == o); }
};

// What asetlokasi holds of one asset; idruang 0 for none.
struct Lokasi
{
    qint64 idruang = 0;
    Kondisi kondisi = Kondisi::Kosong;
    QString merk;
    QString ukuran;
    QString bahan;
    QString kodebarang;
    QString asalusul;

    bool operator==(const Lokasi &o) const
    {
        return idruang == o.idruang && kondisi == o.kondisi && merk == o.merk &&
               ukuran == o.ukuran && bahan == o.bahan && kodebarang == o.kodebarang &&
               asalusul == o.asalusul;
    }
    bool operator!=(const Lokasi &o) const { return !(*this == o); }
};

// One asset of a room, with what its inventory card prints.
struct AsetRuang
{
    qint64 noidx = 0;
    QString noaset;
    QString namaaset;
    QString noserial;
    QString keterangan;
    double harga = 0;
    int tahun = 0; // of the purchase date; 0 when it reads as none
    Lokasi lokasi;
};

// The room and condition of an asset, for the main window's status bar:
// "R-01 Nama · Baik"; empty when none are set.
struct Ringkas
{
    QString ruang;
    QString kondisi;
};

// The room's and condition's names in one transaction-free read.
Ringkas ringkas(korvat::Engine &db, qint64 noidx);

// Sets room and condition of an asset inside the caller's transaction (the
// tables made when missing), recording one entry of aksi in the history
// with what changed; idruang std::nullopt or kondisi std::nullopt keep the
// stored one. Nothing is recorded when nothing changes. Returns whether it
// changed.
bool setRuangKondisi(korvat::Engine &db, qint64 noidx, std::optional<qint64> idruang,
                     std::optional<Kondisi> kondisi, const char *aksi,
                     const QString &keterangan = {});

} // namespace Ruang

class RuangStore
{
public:
    explicit RuangStore(TdmAset &dm) : m_dm(dm) {}

    // Every room by code; none in a file without the table.
    std::vector<Ruang::DataRuang> Daftar();
    std::optional<Ruang::DataRuang> Baca(qint64 idruang);
    // The room with that code, case and surrounding spaces ignored.
    std::optional<Ruang::DataRuang> CariKode(const QString &kode);
    // Adds (idruang 0) or changes a room; its key. Code and name are
    // required, the code is unique without regard to case. Throws
    // korvat::Error before writing on a refusal. With dibaca (the room as
    // read before it was edited), a room another clerk changed or removed
    // since is left as it is and AsetBerubah says who and when.
    qint64 Simpan(const Ruang::DataRuang &ruang, const Ruang::DataRuang *dibaca = nullptr);
    // Removes a room that holds no asset; throws korvat::Error naming how
    // many it holds otherwise. dibaca as for Simpan.
    void Hapus(qint64 idruang, const Ruang::DataRuang *dibaca = nullptr);
    // Active and deleted assets registered in the room.
    int JumlahAset(qint64 idruang);

    // The asset's room, condition and details; empty when none were saved.
    Ruang::Lokasi BacaLokasi(qint64 noidx);
    // Saves them; each key of lainnya whose asset has neither room nor
    // condition gets the same room and condition. One transaction. Returns
    // how many other assets got them. With dibaca (BacaLokasi's as the
    // clerk began), one another clerk changed since is left as it is and
    // AsetBerubah says who and when.
    int SimpanLokasi(qint64 noidx, const Ruang::Lokasi &lokasi,
                     const std::vector<qint64> &lainnya = {},
                     const Ruang::Lokasi *dibaca = nullptr);

    // The asset's room and condition as the status bar shows them.
    Ruang::Ringkas RingkasAset(qint64 noidx);
    // Whether the file holds any asset's room data (table asetlokasi).
    bool AdaLokasi();

    // The active assets registered in the room, in key order.
    std::vector<Ruang::AsetRuang> AsetDiRuang(qint64 idruang);

private:
    // Inside the write: refuses when the room differs from dibaca, as read.
    void tolakBilaBerubah(qint64 idruang, const Ruang::DataRuang *dibaca);
    TdmAset &m_dm;
};
