/*
 * Stores rooms in table ruang and each asset's room, condition and card details in table
 * asetlokasi, reading table aset only to check or list assets. Reads go straight through
 * m_dm.database() and treat a missing table as empty. Each write opens a
 * TdmAset::WriteTransaction, checks the clerk's earlier copy through TolakBerubah, creates tables
 * with Schema::ensure, writes, records one Riwayat entry and commits. Changes are found field by
 * field, and when none differs nothing is written or recorded.
 */
#include "ruang.h"

#include "datamodule.h"
#include "engine.h"
#include "error.h"
#include "riwayat.h"
#include "schema.h"

#include <QSet>

namespace Ruang {

namespace {

// The column order here is what bacaLokasi reads by position, AsInteger(0) through AsString(6);
// the two must change together.
const char *const kBacaLokasi = "select idruang, kondisi, merk, ukuran, bahan, kodebarang, "
                                "asalusul from asetlokasi where noidx = ?";
// One statement for a new and a changed row, on SQLite and PostgreSQL alike.
const char *const kSimpanLokasi =
    "insert into asetlokasi (noidx, idruang, kondisi, merk, ukuran, bahan, kodebarang, asalusul) "
    "values (?, ?, ?, ?, ?, ?, ?, ?) on conflict (noidx) do update set "
    "idruang = excluded.idruang, kondisi = excluded.kondisi, merk = excluded.merk, "
    "ukuran = excluded.ukuran, bahan = excluded.bahan, kodebarang = excluded.kodebarang, "
    "asalusul = excluded.asalusul";

// Empty text is stored as NULL rather than as an empty string.
QVariant teksAtauNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A key of 0 or below becomes NULL, so an asset without a room has idruang NULL, which is what the
// candidate query in SimpanLokasi tests with "l.idruang is null".
QVariant kunciAtauNull(qint64 key)
{
    return key > 0 ? QVariant(key) : QVariant();
}

// A missing table or row gives a default Lokasi (room 0, Kosong, empty texts), so callers can
// compare it with a new value without a special case.
Lokasi bacaLokasi(korvat::Engine &db, qint64 noidx)
{
    Lokasi l;
    if (!db.tableExists("asetlokasi"))
        return l;
    TSQLQuery q;
    q.Open(db, QString::fromUtf8(kBacaLokasi), {noidx});
    if (q.IsEmpty())
        return l;
    l.idruang = q.AsInteger(0);
    l.kondisi = kondisiDariKode(q.AsString(1));
    l.merk = q.AsString(2);
    l.ukuran = q.AsString(3);
    l.bahan = q.AsString(4);
    l.kodebarang = q.AsString(5);
    l.asalusul = q.AsString(6);
    return l;
}

// An upsert on noidx: all seven fields of l are written every time, not only the changed ones, so
// l must hold the full intended state.
void tulisLokasi(korvat::Engine &db, qint64 noidx, const Lokasi &l)
{
    TSQLQuery q;
    q.Open(db, QString::fromUtf8(kSimpanLokasi),
           {noidx, kunciAtauNull(l.idruang), teksAtauNull(kodeKondisi(l.kondisi)),
            teksAtauNull(l.merk), teksAtauNull(l.ukuran), teksAtauNull(l.bahan),
            teksAtauNull(l.kodebarang), teksAtauNull(l.asalusul)});
}

// "R-01 Gudang" of a key, "" for none, the key itself for a room since removed.
QString namaRuang(korvat::Engine &db, qint64 idruang)
{
    if (idruang <= 0)
        return {};
    if (db.tableExists("ruang")) {
        TSQLQuery q;
        q.Open(db, QStringLiteral("select kode, nama from ruang where idruang = ?"), {idruang});
        if (!q.IsEmpty())
            return q.AsString(0) + u' ' + q.AsString(1);
    }
    // The same text is returned when table ruang is missing; for example a removed room 7 reads as
    // "#7".
    return QStringLiteral("#%1").arg(idruang);
}

// Room and condition go into the history as readable names ("R-01 Gudang", "Baik") taken at the
// time of the change, not as keys or codes. The order of the entries is fixed: room, condition,
// then the five texts.
QVector<Riwayat::Perubahan> beda(korvat::Engine &db, const Lokasi &a, const Lokasi &b)
{
    QVector<Riwayat::Perubahan> out;
    if (a.idruang != b.idruang)
        out.append({QStringLiteral("ruang"), namaRuang(db, a.idruang), namaRuang(db, b.idruang)});
    if (a.kondisi != b.kondisi)
        out.append({QStringLiteral("kondisi"), namaKondisi(a.kondisi), namaKondisi(b.kondisi)});
    auto text = [&](const char *kolom, const QString &lama, const QString &baru) {
        if (lama != baru)
            out.append({QString::fromLatin1(kolom), lama, baru});
    };
    text("merk", a.merk, b.merk);
    text("ukuran", a.ukuran, b.ukuran);
    text("bahan", a.bahan, b.bahan);
    text("kodebarang", a.kodebarang, b.kodebarang);
    text("asalusul", a.asalusul, b.asalusul);
    return out;
}

// Used before writing asetlokasi, so no location row is written for a key that table aset lacks.
void periksaAda(korvat::Engine &db, qint64 noidx)
{
    TSQLQuery q;
    q.Open(db, QStringLiteral("select 1 from aset where noidx = ?"), {noidx});
    if (q.IsEmpty())
        throw korvat::Error(
            QStringLiteral("Aset dengan nomor indeks %1 tidak ditemukan").arg(noidx));
}

// A key of 0 or below means no room and passes; a positive key passes only when its ruang row
// exists, and a missing table counts as not found.
void periksaRuangAda(korvat::Engine &db, qint64 idruang)
{
    if (idruang <= 0)
        return;
    if (db.tableExists("ruang")) {
        TSQLQuery q;
        q.Open(db, QStringLiteral("select 1 from ruang where idruang = ?"), {idruang});
        if (!q.IsEmpty())
            return;
    }
    throw korvat::Error(QStringLiteral("Ruang yang dipilih sudah tidak ada; buka kembali "
                                       "daftar ruang lalu pilih lagi"));
}

} // namespace

// Kosong gives an empty string, which ringkas passes on as "no condition".
QString namaKondisi(Kondisi kondisi)
{
    switch (kondisi) {
    case Kondisi::Baik:
        return QStringLiteral("Baik");
    case Kondisi::KurangBaik:
        return QStringLiteral("Kurang Baik");
    case Kondisi::RusakBerat:
        return QStringLiteral("Rusak Berat");
    case Kondisi::Kosong:
        break;
    }
    return {};
}

QString kodeKondisi(Kondisi kondisi)
{
    switch (kondisi) {
    case Kondisi::Baik:
        return QStringLiteral("B");
    case Kondisi::KurangBaik:
        return QStringLiteral("KB");
    case Kondisi::RusakBerat:
        return QStringLiteral("RB");
    case Kondisi::Kosong:
        break;
    }
    return {};
}

// The match is exact and case-sensitive: an empty code or "kb" reads as Kosong.
Kondisi kondisiDariKode(const QString &kode)
{
    if (kode == QLatin1String("B"))
        return Kondisi::Baik;
    if (kode == QLatin1String("KB"))
        return Kondisi::KurangBaik;
    if (kode == QLatin1String("RB"))
        return Kondisi::RusakBerat;
    return Kondisi::Kosong;
}

// Two separate reads with no transaction, so a room renamed between them is not guarded against.
Ringkas ringkas(korvat::Engine &db, qint64 noidx)
{
    const Lokasi l = bacaLokasi(db, noidx);
    return {namaRuang(db, l.idruang), namaKondisi(l.kondisi)};
}

// The table is ensured before the read so tulisLokasi always has it. The room is checked only when
// one is given. Setting Baik on an asset already Baik finds no difference, returns false and
// writes nothing.
bool setRuangKondisi(korvat::Engine &db, qint64 noidx, std::optional<qint64> idruang,
                     std::optional<Kondisi> kondisi, const char *aksi, const QString &keterangan)
{
    Schema::ensure(db, Schema::AsetLokasi);
    const Lokasi lama = bacaLokasi(db, noidx);
    Lokasi baru = lama;
    if (idruang) {
        periksaRuangAda(db, *idruang);
        baru.idruang = *idruang;
    }
    if (kondisi)
        baru.kondisi = *kondisi;
    const QVector<Riwayat::Perubahan> perubahan = beda(db, lama, baru);
    if (perubahan.isEmpty())
        return false;
    tulisLokasi(db, noidx, baru);
    Riwayat::record(db, noidx, aksi, perubahan, keterangan);
    return true;
}

} // namespace Ruang

using namespace Ruang;

// The brace order idruang, kode, nama, penanggungJawab, keterangan must match the order of the
// select columns.
std::vector<DataRuang> RuangStore::Daftar()
{
    std::vector<DataRuang> out;
    korvat::Engine &db = m_dm.database();
    if (!db.tableExists("ruang"))
        return out;
    TSQLQuery q;
    q.Open(db,
           QStringLiteral("select idruang, kode, nama, penanggungjawab, keterangan from ruang "
                          "order by kode"),
           {});
    for (; !q.Eof(); q.Next())
        out.push_back({q.AsInteger(0), q.AsString(1), q.AsString(2), q.AsString(3), q.AsString(4)});
    return out;
}

// Loads the whole list and scans it, so a key that is not stored, 0 included, gives nullopt.
std::optional<DataRuang> RuangStore::Baca(qint64 idruang)
{
    for (const DataRuang &r : Daftar())
        if (r.idruang == idruang)
            return r;
    return std::nullopt;
}

// The comparison is Qt's case-insensitive one, which folds letters beyond ASCII, unlike SQL
// upper().
std::optional<DataRuang> RuangStore::CariKode(const QString &kode)
{
    const QString wanted = kode.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const DataRuang &r : Daftar())
        if (r.kode.compare(wanted, Qt::CaseInsensitive) == 0)
            return r;
    return std::nullopt;
}

// Skipped for a new room (key 0) or when no earlier copy was given. Every field is compared, and
// whether the room is gone is passed as TolakBerubah's second argument.
void RuangStore::tolakBilaBerubah(qint64 idruang, const DataRuang *dibaca)
{
    if (!dibaca || idruang == 0)
        return;
    const std::optional<DataRuang> kini = Baca(idruang);
    if (!kini || *kini != *dibaca)
        m_dm.TolakBerubah(QStringLiteral("Ruang %1").arg(dibaca->kode), !kini, 0,
                          Riwayat::DataRuang,
                          QStringLiteral("Ruang %1").arg(kini ? kini->kode : dibaca->kode));
}

qint64 RuangStore::Simpan(const DataRuang &input, const DataRuang *dibaca)
{
    DataRuang r = input;
    // Only code and name are trimmed; penanggungJawab and keterangan are stored as given.
    r.kode = r.kode.trimmed();
    r.nama = r.nama.trimmed();
    if (r.kode.isEmpty())
        throw korvat::Error(QStringLiteral("Kode ruang belum diisi"));
    if (r.nama.isEmpty())
        throw korvat::Error(QStringLiteral("Nama ruang belum diisi"));
    // Any whitespace or control character anywhere is refused; for example "R 01" fails and "R-01"
    // passes.
    for (const QChar c : r.kode)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            throw korvat::Error(QStringLiteral("Kode ruang \"%1\" tidak boleh memuat spasi; "
                                               "pakai misalnya R-01")
                                    .arg(r.kode));

    // The check against dibaca runs inside the write transaction, so the copy compared is the one
    // the write then replaces.
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    tolakBilaBerubah(r.idruang, dibaca);
    Schema::ensure(db, Schema::Ruang);
    {
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select idruang, kode from ruang where upper(kode) = upper(?) "
                              "and idruang <> ?"),
               {r.kode, r.idruang});
        // upper() of SQLite folds ASCII only; the comparison here folds the rest.
        if (!q.IsEmpty())
            throw korvat::Error(QStringLiteral("Kode ruang \"%1\" sudah dipakai ruang lain")
                                    .arg(q.AsString(1)));
    }
    // For example, two codes that differ only in the case of a non-ASCII letter pass the SQL query
    // above and are caught here.
    for (const DataRuang &other : Daftar())
        if (other.idruang != r.idruang && other.kode.compare(r.kode, Qt::CaseInsensitive) == 0)
            throw korvat::Error(
                QStringLiteral("Kode ruang \"%1\" sudah dipakai ruang lain").arg(other.kode));

    QVector<Riwayat::Perubahan> perubahan;
    qint64 id = r.idruang;
    if (id == 0) {
        TSQLQuery q;
        // The new key is the highest one plus one: keys 1, 2 and 5 give 6, and an empty table
        // gives 1.
        q.Open(db, QStringLiteral("select coalesce(max(idruang), 0) + 1 from ruang"), {});
        id = q.AsInteger(0);
        TSQLQuery ins;
        ins.Open(db,
                 QStringLiteral("insert into ruang (idruang, kode, nama, penanggungjawab, "
                                "keterangan) values (?, ?, ?, ?, ?)"),
                 {id, r.kode, r.nama, teksAtauNull(r.penanggungJawab),
                  teksAtauNull(r.keterangan)});
        // A new room's history entry carries only kode and nama, with empty old values.
        perubahan = {{QStringLiteral("kode"), QString(), r.kode},
                     {QStringLiteral("nama"), QString(), r.nama}};
    } else {
        std::optional<DataRuang> lama;
        {
            TSQLQuery q;
            q.Open(db,
                   QStringLiteral("select kode, nama, penanggungjawab, keterangan from ruang "
                                  "where idruang = ?"),
                   {id});
            if (!q.IsEmpty())
                lama = DataRuang{id, q.AsString(0), q.AsString(1), q.AsString(2), q.AsString(3)};
        }
        // Reached when the row vanished and no dibaca was given to catch it earlier.
        if (!lama)
            throw korvat::Error(QStringLiteral("Ruang ini sudah dihapus di tempat lain"));
        auto text = [&](const char *kolom, const QString &a, const QString &b) {
            if (a != b)
                perubahan.append({QString::fromLatin1(kolom), a, b});
        };
        text("kode", lama->kode, r.kode);
        text("nama", lama->nama, r.nama);
        text("penanggungjawab", lama->penanggungJawab, r.penanggungJawab);
        text("keterangan", lama->keterangan, r.keterangan);
        // An unchanged room returns its key without an update or a history entry.
        if (perubahan.isEmpty())
            return id;
        TSQLQuery upd;
        upd.Open(db,
                 QStringLiteral("update ruang set kode = ?, nama = ?, penanggungjawab = ?, "
                                "keterangan = ? where idruang = ?"),
                 {r.kode, r.nama, teksAtauNull(r.penanggungJawab), teksAtauNull(r.keterangan),
                  id});
    }
    // Room entries use noidx 0, so they appear with the whole-register entries rather than under
    // any asset.
    Riwayat::record(db, 0, Riwayat::DataRuang, perubahan,
                    QStringLiteral("Ruang %1").arg(r.kode));
    trx.commit();
    return id;
}

// The join with aset leaves out asetlokasi rows whose asset is no longer in the register; every
// status is counted.
int RuangStore::JumlahAset(qint64 idruang)
{
    korvat::Engine &db = m_dm.database();
    if (!db.tableExists("asetlokasi"))
        return 0;
    TSQLQuery q;
    q.Open(db,
           QStringLiteral("select count(*) from asetlokasi l join aset a on a.noidx = l.noidx "
                          "where l.idruang = ?"),
           {idruang});
    return int(q.AsInteger(0));
}

void RuangStore::Hapus(qint64 idruang, const DataRuang *dibaca)
{
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    tolakBilaBerubah(idruang, dibaca);
    // Counting comes before any write, so a room that still holds assets is refused with nothing
    // changed.
    const int jumlah = JumlahAset(idruang);
    if (jumlah > 0)
        throw korvat::Error(QStringLiteral("Ruang ini masih berisi %1 aset. Pindahkan aset "
                                           "tersebut ke ruang lain lebih dulu.")
                                .arg(jumlah));
    // A missing table or an unknown key returns without writing and without a history entry.
    if (!db.tableExists("ruang"))
        return;
    QString kode;
    {
        TSQLQuery q;
        q.Open(db, QStringLiteral("select kode, nama from ruang where idruang = ?"), {idruang});
        if (q.IsEmpty())
            return;
        kode = q.AsString(0);
    }
    // Assets once here but since removed from the register let go of it.
    if (db.tableExists("asetlokasi")) {
        TSQLQuery q;
        q.Open(db, QStringLiteral("update asetlokasi set idruang = null where idruang = ?"),
               {idruang});
    }
    TSQLQuery del;
    del.Open(db, QStringLiteral("delete from ruang where idruang = ?"), {idruang});
    // The history keeps the removed code as the old value and an empty new value.
    Riwayat::record(db, 0, Riwayat::DataRuang, {{QStringLiteral("kode"), kode, QString()}},
                    QStringLiteral("Ruang %1 dihapus").arg(kode));
    trx.commit();
}

Lokasi RuangStore::BacaLokasi(qint64 noidx)
{
    return bacaLokasi(m_dm.database(), noidx);
}

int RuangStore::SimpanLokasi(qint64 noidx, const Lokasi &lokasi, const std::vector<qint64> &lainnya,
                             const Lokasi *dibaca)
{
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    Schema::ensure(db, Schema::AsetLokasi);
    // Throws before anything is read or written when the asset key is not in aset.
    periksaAda(db, noidx);
    const Lokasi lama = bacaLokasi(db, noidx);
    // Every field is compared with the clerk's copy; the asset's noaset is read only to name it in
    // the refusal.
    if (dibaca && lama != *dibaca) {
        TSQLQuery q;
        q.Open(db, QStringLiteral("select noaset from aset where noidx = ?"), {noidx});
        m_dm.TolakBerubah(QStringLiteral("Lokasi aset %1").arg(q.AsString(0)), false, noidx,
                          Riwayat::Lokasi);
    }
    // The room is checked on every save, even when it is unchanged.
    periksaRuangAda(db, lokasi.idruang);
    const QVector<Riwayat::Perubahan> perubahan = beda(db, lama, lokasi);
    if (!perubahan.isEmpty()) {
        tulisLokasi(db, noidx, lokasi);
        Riwayat::record(db, noidx, Riwayat::Lokasi, perubahan);
    }
    int added = 0;
    // Others are filled only when a room or a condition is being set. Card details such as merk
    // are never copied to them.
    if (!lainnya.empty() && (lokasi.idruang > 0 || lokasi.kondisi != Kondisi::Kosong)) {
        const QSet<qint64> wanted(lainnya.begin(), lainnya.end());
        std::vector<qint64> calon;
        {
            TSQLQuery q;
            // The left join finds assets with no asetlokasi row as well as those whose row has
            // both room and condition NULL, of any status, in key order.
            q.Open(db,
                   QStringLiteral("select a.noidx from aset a left join asetlokasi l on "
                                  "l.noidx = a.noidx where l.idruang is null and "
                                  "l.kondisi is null order by a.noidx"),
                   {});
            for (; !q.Eof(); q.Next()) {
                const qint64 key = q.AsInteger(0);
                // Keys of lainnya that do not qualify are skipped silently. Duplicates collapse
                // through the QSet, and the asset being saved is never counted.
                if (key != noidx && wanted.contains(key))
                    calon.push_back(key);
            }
        }
        // Each other asset gets only the parts being set (for example room 3 and condition Kosong
        // pass idruang 3 and no condition) and its own history entry; added counts those that
        // changed.
        for (qint64 key : calon)
            added += setRuangKondisi(db, key,
                                     lokasi.idruang > 0 ? std::optional<qint64>(lokasi.idruang)
                                                        : std::nullopt,
                                     lokasi.kondisi != Kondisi::Kosong
                                         ? std::optional<Kondisi>(lokasi.kondisi)
                                         : std::nullopt,
                                     Riwayat::Lokasi)
                         ? 1
                         : 0;
    }
    trx.commit();
    return added;
}

Ringkas RuangStore::RingkasAset(qint64 noidx)
{
    return ringkas(m_dm.database(), noidx);
}

bool RuangStore::AdaLokasi()
{
    return m_dm.database().tableExists("asetlokasi");
}

// Only rows with status '1' are listed, and asset rows missing from aset are left out by the join.
std::vector<AsetRuang> RuangStore::AsetDiRuang(qint64 idruang)
{
    std::vector<AsetRuang> out;
    korvat::Engine &db = m_dm.database();
    if (!db.tableExists("asetlokasi"))
        return out;
    TSQLQuery q;
    q.Open(db,
           QStringLiteral("select a.noidx, a.noaset, a.namaaset, a.noserial, a.keterangan, "
                          "a.harga, a.tglbeli, l.kondisi, l.merk, l.ukuran, l.bahan, "
                          "l.kodebarang, l.asalusul from asetlokasi l join aset a on "
                          "a.noidx = l.noidx where l.idruang = ? and a.status = '1' "
                          "order by a.noidx"),
           {idruang});
    for (; !q.Eof(); q.Next()) {
        AsetRuang a;
        a.noidx = q.AsInteger(0);
        a.noaset = q.AsString(1);
        a.namaaset = q.AsString(2);
        a.noserial = q.AsString(3);
        a.keterangan = q.AsString(4);
        a.harga = q.AsFloat(5);
        // A date that reads as none or is invalid gives tahun 0.
        const QDate tgl = q.TryDate(6);
        a.tahun = tgl.isValid() ? tgl.year() : 0;
        // The room is taken from the argument rather than read back from the row.
        a.lokasi.idruang = idruang;
        a.lokasi.kondisi = kondisiDariKode(q.AsString(7));
        a.lokasi.merk = q.AsString(8);
        a.lokasi.ukuran = q.AsString(9);
        a.lokasi.bahan = q.AsString(10);
        a.lokasi.kodebarang = q.AsString(11);
        a.lokasi.asalusul = q.AsString(12);
        out.push_back(std::move(a));
    }
    return out;
}
