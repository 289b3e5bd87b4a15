#pragma once

#include "ruang.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class TdmAset;

// The stock-take: a session walks room by room, each scanned code is
// classified against the register's asset numbers and saved as a line of
// the session in its own transaction, so a session killed at any point
// reopens with every scan it had. A line keeps the texts its report prints
// (code, asset name, result, condition, room) as they were when it was
// written, so a closed session never changes with the register.
namespace Opname {

enum class Hasil {
    Ruang,          // a room label: the scans after it belong to that room
    Ditemukan,      // an asset of this room
    PindahRuang,    // an asset registered in another room, or in none
    TidakTerdaftar, // no asset has this number
    Ganda,          // scanned already in this session
    Terhapus,       // the asset is deleted in the register
    TidakDitemukan, // an asset of a scanned room never scanned (written at close)
};

// "Ditemukan", "Pindah ruang", ... as the window and the report show them.
QString teksHasil(Hasil hasil);
// As stored: "ruang", "ditemukan", "pindah", ...
QString kodeHasil(Hasil hasil);
// A stored code; throws korvat::Error for an unknown one.
Hasil hasilDariKode(const QString &kode);

struct Baris
{
    qint64 idopname = 0;
    int urut = 0; // 1, 2, ... in the order written
    QDateTime waktu;
    QString kode;
    qint64 noidx = 0; // 0: no asset
    Hasil hasil = Hasil::TidakTerdaftar;
    Ruang::Kondisi kondisi = Ruang::Kondisi::Kosong;
    QString namaaset;
    qint64 idruang = 0; // the room being checked
    QString koderuang;
    QString namaruang;
    QString ruangasal; // PindahRuang: the room it was registered in, "" for none
    bool dipindah = false; // PindahRuang: moved here in the register
};

struct Sesi
{
    qint64 idopname = 0;
    QDateTime mulai;
    QDateTime selesai; // invalid while open
    QString petugas;
    bool tutup = false;
};

// What a room still lacks in a session: its active assets not yet scanned.
struct SisaRuang
{
    int jumlah = 0; // the room's active assets
    std::vector<Ruang::AsetRuang> belum;
};

// Counts of a session's lines, for the report and the window.
struct Jumlah
{
    int ditemukan = 0, pindah = 0, tidakTerdaftar = 0, ganda = 0, terhapus = 0,
        tidakDitemukan = 0;
    int baik = 0, kurangBaik = 0, rusakBerat = 0, tanpaKondisi = 0;
};
// Condition counts are over the assets found (found and moved).
Jumlah hitung(const std::vector<Baris> &baris);

} // namespace Opname

class OpnameStore
{
public:
    explicit OpnameStore(TdmAset &dm) : m_dm(dm) {}

    // The newest session still open, if any.
    std::optional<Opname::Sesi> SesiTerbuka();
    // Every session, newest first.
    std::vector<Opname::Sesi> DaftarSesi();
    // Throws korvat::Error when there is no such session.
    Opname::Sesi BacaSesi(qint64 idopname);
    // Every line of a session in the order written.
    std::vector<Opname::Baris> BacaBaris(qint64 idopname);

    // A new open session.
    Opname::Sesi Mulai(const QString &petugas);
    void SetPetugas(qint64 idopname, const QString &petugas);
    // Records that the clerk now checks this room; nothing when it is the
    // room checked last already. Returns the room line (or the last one).
    Opname::Baris MasukRuang(qint64 idopname, qint64 idruang);
    // Classifies one scanned code in the room idruang and saves the line, in
    // one transaction. A code that is no asset number but a room's code
    // enters that room (a room line). Throws korvat::Error, writing nothing,
    // for an empty code, a closed session, or an asset scanned before any
    // room was chosen. With tempatkan, an asset that has no room at all is
    // placed in this one at once (a first stock-take sets the rooms up), in
    // the same transaction and its history.
    Opname::Baris Pindai(qint64 idopname, qint64 idruang, const QString &kode,
                         bool tempatkan = false);
    // Sets the condition found of the asset of line urut, in the line and in
    // the register (with its history); one transaction.
    Opname::Baris SetKondisi(qint64 idopname, int urut, Ruang::Kondisi kondisi);
    // Moves the asset of a "Pindah ruang" line into the line's room in the
    // register (with its history); one transaction.
    Opname::Baris Pindahkan(qint64 idopname, int urut);
    // Closes the session: every active asset of the rooms it checked that
    // was never scanned gets a "Tidak ditemukan" line. Returns how many.
    int Selesai(qint64 idopname, const QString &petugas);

    // The room's active assets and those not yet scanned in the session.
    Opname::SisaRuang Sisa(qint64 idopname, qint64 idruang);

private:
    TdmAset &m_dm;
};
