/*
 * Records stock-taking sessions in table opname and their scanned lines in opnamebaris. Within a
 * session, each line is numbered by urut in the order written. kHasil maps each Hasil to the code
 * stored in the database and to the text shown. OpnameStore drives a session: Mulai opens it and
 * creates the tables, and MasukRuang sets the current room. Pindai classifies each scanned code,
 * while SetKondisi and Pindahkan amend lines. Selesai adds a line for every unseen asset of each
 * room entered, then closes the session. Every write runs in a TdmAset::WriteTransaction and first
 * checks that the session is still open.
 */
#include "opname.h"

#include "datamodule.h"
#include "engine.h"
#include "error.h"
#include "riwayat.h"
#include "schema.h"

#include <QSet>

#include <algorithm>

using Ruang::Kondisi;

namespace Opname {

namespace {

// The column order must match the indexes that bacaBaris reads and the values that tulisBaris
// binds. MasukRuang relies on idruang being column 8.
const char *const kKolomBaris =
    "idopname, urut, waktu, kode, noidx, hasil, kondisi, namaaset, idruang, koderuang, "
    "namaruang, ruangasal, dipindah";

// The codes here are what the hasil column holds. Queries below also name 'ruang', 'ditemukan',
// 'pindah' and 'ganda' literally, so changing a code means changing those queries as well.
const struct
{
    Hasil hasil;
    const char *kode;
    const char *teks;
} kHasil[] = {
    {Hasil::Ruang, "ruang", "Ruang"},
    {Hasil::Ditemukan, "ditemukan", "Ditemukan"},
    {Hasil::PindahRuang, "pindah", "Pindah ruang"},
    {Hasil::TidakTerdaftar, "tidak-terdaftar", "Tidak terdaftar"},
    {Hasil::Ganda, "ganda", "Ganda"},
    {Hasil::Terhapus, "terhapus", "Terhapus"},
    {Hasil::TidakDitemukan, "tidak-ditemukan", "Tidak ditemukan"},
};

// The same ISO format with milliseconds is used to parse mulai, selesai and waktu when they are
// read back.
QString waktuTeks(const QDateTime &t)
{
    return t.toString(Qt::ISODateWithMs);
}

// An empty text is stored as SQL NULL rather than as an empty string.
QVariant teksAtauNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Only Mulai and MasukRuang call this. The other writers assume the tables already exist once a
// session has started.
void siapkanTabel(korvat::Engine &db)
{
    Schema::ensure(db, Schema::Ruang);
    Schema::ensure(db, Schema::AsetLokasi);
    Schema::ensure(db, Schema::Opname);
    Schema::ensure(db, Schema::OpnameBaris);
}

Baris bacaBaris(const TSQLQuery &q)
{
    Baris b;
    b.idopname = q.AsInteger(0);
    b.urut = int(q.AsInteger(1));
    b.waktu = QDateTime::fromString(q.AsString(2), Qt::ISODateWithMs);
    b.kode = q.AsString(3);
    b.noidx = q.AsInteger(4);
    b.hasil = hasilDariKode(q.AsString(5));
    b.kondisi = Ruang::kondisiDariKode(q.AsString(6));
    b.namaaset = q.AsString(7);
    b.idruang = q.AsInteger(8);
    b.koderuang = q.AsString(9);
    b.namaruang = q.AsString(10);
    b.ruangasal = q.AsString(11);
    b.dipindah = q.AsInteger(12) != 0;
    return b;
}

void tulisBaris(korvat::Engine &db, Baris &b)
{
    {
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select coalesce(max(urut), 0) + 1 from opnamebaris "
                              "where idopname = ?"),
               {b.idopname});
        b.urut = int(q.AsInteger(0));
    }
    b.waktu = QDateTime::currentDateTime();
    // A noidx or idruang of zero or less is stored as NULL. Pindai's "noidx is null" query depends
    // on this to find earlier unregistered codes.
    TSQLQuery q;
    q.Open(db,
           QStringLiteral("insert into opnamebaris (%1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?)")
               .arg(QLatin1String(kKolomBaris)),
           {b.idopname, b.urut, waktuTeks(b.waktu), b.kode,
            b.noidx > 0 ? QVariant(b.noidx) : QVariant(), kodeHasil(b.hasil),
            teksAtauNull(Ruang::kodeKondisi(b.kondisi)), teksAtauNull(b.namaaset),
            b.idruang > 0 ? QVariant(b.idruang) : QVariant(), teksAtauNull(b.koderuang),
            teksAtauNull(b.namaruang), teksAtauNull(b.ruangasal), b.dipindah ? 1 : 0});
}

Sesi bacaSesi(const TSQLQuery &q)
{
    Sesi s;
    s.idopname = q.AsInteger(0);
    s.mulai = QDateTime::fromString(q.AsString(1), Qt::ISODateWithMs);
    s.selesai = QDateTime::fromString(q.AsString(2), Qt::ISODateWithMs);
    s.petugas = q.AsString(3);
    // Only the status "selesai" counts as closed; periksaTerbuka treats only "buka" as open.
    s.tutup = q.AsString(4) == QLatin1String("selesai");
    return s;
}

const char *const kKolomSesi = "idopname, mulai, selesai, petugas, status";

// The session, open; throws when it is closed or missing.
void periksaTerbuka(korvat::Engine &db, qint64 idopname)
{
    TSQLQuery q;
    q.Open(db, QStringLiteral("select status from opname where idopname = ?"), {idopname});
    if (q.IsEmpty())
        throw korvat::Error(QStringLiteral("Sesi stok opname %1 tidak ada").arg(idopname));
    if (q.AsString(0) != QLatin1String("buka"))
        throw korvat::Error(QStringLiteral("Sesi stok opname ini sudah selesai dan tidak dapat "
                                           "diubah lagi; mulailah sesi baru"));
}

struct DataRuangRingkas
{
    QString kode;
    QString nama;
};

std::optional<DataRuangRingkas> ruangDb(korvat::Engine &db, qint64 idruang)
{
    // An id of zero or less means no room, and no query is run.
    if (idruang <= 0)
        return std::nullopt;
    TSQLQuery q;
    q.Open(db, QStringLiteral("select kode, nama from ruang where idruang = ?"), {idruang});
    if (q.IsEmpty())
        return std::nullopt;
    return DataRuangRingkas{q.AsString(0), q.AsString(1)};
}

Baris barisDb(korvat::Engine &db, qint64 idopname, int urut)
{
    TSQLQuery q;
    q.Open(db,
           QStringLiteral("select %1 from opnamebaris where idopname = ? and urut = ?")
               .arg(QLatin1String(kKolomBaris)),
           {idopname, urut});
    if (q.IsEmpty())
        throw korvat::Error(QStringLiteral("Baris %1 sesi stok opname tidak ada").arg(urut));
    return bacaBaris(q);
}

void updateBaris(korvat::Engine &db, const Baris &b)
{
    TSQLQuery q;
    // Only kondisi and dipindah can change once a line has been written.
    q.Open(db,
           QStringLiteral("update opnamebaris set kondisi = ?, dipindah = ? "
                          "where idopname = ? and urut = ?"),
           {teksAtauNull(Ruang::kodeKondisi(b.kondisi)), b.dipindah ? 1 : 0, b.idopname, b.urut});
}

} // namespace

QString teksHasil(Hasil hasil)
{
    // Lookups in kHasil are linear over its seven entries. teksHasil and kodeHasil give an empty
    // text for a value that is not listed.
    for (const auto &h : kHasil)
        if (h.hasil == hasil)
            return QString::fromUtf8(h.teks);
    return {};
}

QString kodeHasil(Hasil hasil)
{
    for (const auto &h : kHasil)
        if (h.hasil == hasil)
            return QString::fromLatin1(h.kode);
    return {};
}

Hasil hasilDariKode(const QString &kode)
{
    for (const auto &h : kHasil)
        if (kode == QLatin1String(h.kode))
            return h.hasil;
    // A stored code not found in kHasil makes reading that line throw.
    throw korvat::Error(QStringLiteral("Hasil stok opname \"%1\" tidak dikenal").arg(kode));
}

Jumlah hitung(const std::vector<Baris> &baris)
{
    // Room lines are not counted at all. Unregistered, duplicate, deleted and not-found lines
    // count only under their result. Found and moved lines also count under their condition. For
    // example, Ditemukan with Baik, PindahRuang with Kosong and Ganda with Baik give ditemukan 1,
    // pindah 1, ganda 1, baik 1 and tanpaKondisi 1.
    Jumlah j;
    for (const Baris &b : baris) {
        switch (b.hasil) {
        case Hasil::Ruang:
            continue;
        case Hasil::Ditemukan:
            ++j.ditemukan;
            break;
        case Hasil::PindahRuang:
            ++j.pindah;
            break;
        case Hasil::TidakTerdaftar:
            ++j.tidakTerdaftar;
            continue;
        case Hasil::Ganda:
            ++j.ganda;
            continue;
        case Hasil::Terhapus:
            ++j.terhapus;
            continue;
        case Hasil::TidakDitemukan:
            ++j.tidakDitemukan;
            continue;
        }
        switch (b.kondisi) {
        case Kondisi::Baik:
            ++j.baik;
            break;
        case Kondisi::KurangBaik:
            ++j.kurangBaik;
            break;
        case Kondisi::RusakBerat:
            ++j.rusakBerat;
            break;
        case Kondisi::Kosong:
            ++j.tanpaKondisi;
            break;
        }
    }
    return j;
}

} // namespace Opname

using namespace Opname;

std::optional<Sesi> OpnameStore::SesiTerbuka()
{
    korvat::Engine &db = m_dm.database();
    if (!db.tableExists("opname"))
        return std::nullopt;
    TSQLQuery q;
    // When several sessions are open, the one with the highest id is taken. A missing table means
    // no session has ever been started.
    q.Open(db,
           QStringLiteral("select %1 from opname where status = 'buka' order by idopname desc")
               .arg(QLatin1String(kKolomSesi)),
           {});
    if (q.IsEmpty())
        return std::nullopt;
    return bacaSesi(q);
}

std::vector<Sesi> OpnameStore::DaftarSesi()
{
    std::vector<Sesi> out;
    korvat::Engine &db = m_dm.database();
    if (!db.tableExists("opname"))
        return out;
    TSQLQuery q;
    q.Open(db,
           QStringLiteral("select %1 from opname order by idopname desc")
               .arg(QLatin1String(kKolomSesi)),
           {});
    for (; !q.Eof(); q.Next())
        out.push_back(bacaSesi(q));
    return out;
}

Sesi OpnameStore::BacaSesi(qint64 idopname)
{
    korvat::Engine &db = m_dm.database();
    if (db.tableExists("opname")) {
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select %1 from opname where idopname = ?")
                   .arg(QLatin1String(kKolomSesi)),
               {idopname});
        if (!q.IsEmpty())
            return bacaSesi(q);
    }
    // Also thrown when the table does not exist yet.
    throw korvat::Error(QStringLiteral("Sesi stok opname %1 tidak ada").arg(idopname));
}

std::vector<Baris> OpnameStore::BacaBaris(qint64 idopname)
{
    std::vector<Baris> out;
    korvat::Engine &db = m_dm.database();
    if (!db.tableExists("opnamebaris"))
        return out;
    TSQLQuery q;
    q.Open(db,
           QStringLiteral("select %1 from opnamebaris where idopname = ? order by urut")
               .arg(QLatin1String(kKolomBaris)),
           {idopname});
    for (; !q.Eof(); q.Next())
        out.push_back(bacaBaris(q));
    return out;
}

Sesi OpnameStore::Mulai(const QString &petugas)
{
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    siapkanTabel(db);
    Sesi s;
    {
        TSQLQuery q;
        // The id is one more than the highest so far, so the first session gets 1. It is computed
        // inside the write transaction that also inserts the row.
        q.Open(db, QStringLiteral("select coalesce(max(idopname), 0) + 1 from opname"), {});
        s.idopname = q.AsInteger(0);
    }
    s.mulai = QDateTime::currentDateTime();
    // A blank name after trimming is stored as NULL.
    s.petugas = petugas.trimmed();
    TSQLQuery q;
    q.Open(db,
           QStringLiteral("insert into opname (idopname, mulai, selesai, petugas, status) "
                          "values (?, ?, null, ?, 'buka')"),
           {s.idopname, waktuTeks(s.mulai), teksAtauNull(s.petugas)});
    Riwayat::record(db, 0, Riwayat::Opname, {},
                    QStringLiteral("Sesi %1 dimulai").arg(s.idopname));
    trx.commit();
    return s;
}

void OpnameStore::SetPetugas(qint64 idopname, const QString &petugas)
{
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    periksaTerbuka(db, idopname);
    TSQLQuery q;
    q.Open(db, QStringLiteral("update opname set petugas = ? where idopname = ?"),
           {teksAtauNull(petugas.trimmed()), idopname});
    trx.commit();
}

Baris OpnameStore::MasukRuang(qint64 idopname, qint64 idruang)
{
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    siapkanTabel(db);
    periksaTerbuka(db, idopname);
    const std::optional<DataRuangRingkas> ruang = ruangDb(db, idruang);
    if (!ruang)
        throw korvat::Error(QStringLiteral("Ruang yang dipilih sudah tidak ada"));
    {
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select %1 from opnamebaris where idopname = ? and hasil = 'ruang' "
                              "order by urut desc limit 1")
                   .arg(QLatin1String(kKolomBaris)),
               {idopname});
        // If the session's latest room line is already this room, that line is returned and
        // nothing is written. Rescanning the current room's label therefore adds no line, but
        // coming back after another room does.
        if (!q.IsEmpty() && q.AsInteger(8) == idruang)
            return bacaBaris(q);
    }
    Baris b;
    b.idopname = idopname;
    // A room line records the room's own code as the scanned code.
    b.kode = ruang->kode;
    b.hasil = Hasil::Ruang;
    b.idruang = idruang;
    b.koderuang = ruang->kode;
    b.namaruang = ruang->nama;
    tulisBaris(db, b);
    trx.commit();
    return b;
}

Baris OpnameStore::Pindai(qint64 idopname, qint64 idruang, const QString &scanned,
                          bool tempatkan)
{
    const QString kode = scanned.trimmed();
    if (kode.isEmpty())
        throw korvat::Error(QStringLiteral("Kode kosong"));
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    // The session's start made every table it needs.
    periksaTerbuka(db, idopname);

    // The asset with this number; of several, the one of this room, then an
    // active one.
    struct Calon
    {
        qint64 noidx = 0;
        QString nama;
        bool aktif = false;
        qint64 idruang = 0;
        Kondisi kondisi = Kondisi::Kosong;
    };
    std::optional<Calon> aset;
    {
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select a.noidx, a.namaaset, a.status, l.idruang, l.kondisi "
                              "from aset a left join asetlokasi l on l.noidx = a.noidx "
                              "where a.noaset = ? order by a.noidx"),
               {kode});
        // An active asset is worth 2 and one located in this room is worth 1. Because the
        // comparison is strict, ties keep the lowest noidx. An inactive asset in this room (1)
        // loses to an active one elsewhere (2).
        auto rank = [&](const Calon &c) { return (c.aktif ? 2 : 0) + (c.idruang == idruang); };
        for (; !q.Eof(); q.Next()) {
            Calon c{q.AsInteger(0), q.AsString(1), q.AsString(2) == QLatin1String("1"),
                    q.AsInteger(3), Ruang::kondisiDariKode(q.AsString(4))};
            if (!aset || rank(c) > rank(*aset))
                aset = c;
        }
    }

    Baris b;
    b.idopname = idopname;
    b.kode = kode;
    if (!aset) {
        // No asset: a room's label moves the clerk into that room. Case is
        // folded here, as the engines fold it differently; rooms are few.
        TSQLQuery q;
        // Room codes are compared in C++ without regard to case. Only codes that match no asset
        // reach this point.
        q.Open(db, QStringLiteral("select idruang, kode, nama from ruang"), {});
        for (; !q.Eof(); q.Next()) {
            if (q.AsString(1).compare(kode, Qt::CaseInsensitive) != 0)
                continue;
            const qint64 ruang = q.AsInteger(0);
            q.Close();
            // Nothing has been written yet, so this commit records nothing. MasukRuang then does
            // the work in its own transaction.
            trx.commit();
            return MasukRuang(idopname, ruang);
        }
    }

    const std::optional<DataRuangRingkas> ruang = ruangDb(db, idruang);
    // A code that is neither an asset nor a room label needs a current room to be recorded
    // against.
    if (!ruang)
        throw korvat::Error(QStringLiteral("Pilih ruang atau pindai label ruang lebih dulu; "
                                           "kode %1 belum dicatat")
                                .arg(kode));
    b.idruang = idruang;
    b.koderuang = ruang->kode;
    b.namaruang = ruang->nama;

    if (aset) {
        b.noidx = aset->noidx;
        b.namaaset = aset->nama;
        b.kondisi = aset->kondisi;
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select 1 from opnamebaris where idopname = ? and noidx = ? and "
                              "hasil <> 'ruang' limit 1"),
               {idopname, aset->noidx});
        // The checks run in order. An asset already recorded on a non-room line of this session is
        // Ganda, whatever the room. Otherwise an inactive asset is Terhapus, an asset located in
        // this room is Ditemukan, and any other is PindahRuang.
        if (!q.IsEmpty())
            b.hasil = Hasil::Ganda;
        else if (!aset->aktif)
            b.hasil = Hasil::Terhapus;
        else if (aset->idruang == idruang)
            b.hasil = Hasil::Ditemukan;
        else {
            b.hasil = Hasil::PindahRuang;
            // When the recorded room still exists, its code and name go into ruangasal and the
            // asset stays where it is. Only an asset with no existing room is placed here at once,
            // and only when tempatkan is set. dipindah then takes setRuangKondisi's answer.
            if (const auto asal = ruangDb(db, aset->idruang))
                b.ruangasal = asal->kode + u' ' + asal->nama;
            else if (tempatkan)
                b.dipindah = Ruang::setRuangKondisi(
                    db, aset->noidx, idruang, std::nullopt, Riwayat::PindahRuang,
                    QStringLiteral("Stok opname sesi %1").arg(idopname));
        }
    } else {
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select 1 from opnamebaris where idopname = ? and kode = ? and "
                              "noidx is null and hasil <> 'ruang' limit 1"),
               {idopname, kode});
        // An unregistered code counts as Ganda when the same code was already recorded without an
        // asset in this session.
        b.hasil = q.IsEmpty() ? Hasil::TidakTerdaftar : Hasil::Ganda;
    }
    tulisBaris(db, b);
    trx.commit();
    return b;
}

Baris OpnameStore::SetKondisi(qint64 idopname, int urut, Kondisi kondisi)
{
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    // The session's start made every table it needs.
    periksaTerbuka(db, idopname);
    Baris b = barisDb(db, idopname, urut);
    // Only lines tied to an asset can carry a condition. The new condition is written both to the
    // line and to the asset's location, with no room change.
    if (b.noidx <= 0)
        throw korvat::Error(QStringLiteral("Kode %1 bukan aset terdaftar; kondisinya tidak "
                                           "dapat dicatat")
                                .arg(b.kode));
    b.kondisi = kondisi;
    updateBaris(db, b);
    Ruang::setRuangKondisi(db, b.noidx, std::nullopt, kondisi, Riwayat::Lokasi,
                           QStringLiteral("Stok opname sesi %1").arg(idopname));
    trx.commit();
    return b;
}

Baris OpnameStore::Pindahkan(qint64 idopname, int urut)
{
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    // The session's start made every table it needs.
    periksaTerbuka(db, idopname);
    Baris b = barisDb(db, idopname, urut);
    if (b.hasil != Hasil::PindahRuang || b.noidx <= 0)
        throw korvat::Error(QStringLiteral("Kode %1 bukan aset dari ruang lain").arg(b.kode));
    // A line already moved is returned unchanged, so a second call does not move or log again.
    if (b.dipindah)
        return b;
    b.dipindah = true;
    updateBaris(db, b);
    Ruang::setRuangKondisi(db, b.noidx, b.idruang, std::nullopt, Riwayat::PindahRuang,
                           QStringLiteral("Stok opname sesi %1").arg(idopname));
    trx.commit();
    return b;
}

int OpnameStore::Selesai(qint64 idopname, const QString &petugas)
{
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    // The session's start made every table it needs.
    periksaTerbuka(db, idopname);
    // The rooms checked, in the order first entered.
    std::vector<qint64> ruang;
    {
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select idruang from opnamebaris where idopname = ? and "
                              "hasil = 'ruang' order by urut"),
               {idopname});
        // Each room is listed once, in the order it was first entered. Rooms deleted since then
        // are skipped below.
        for (; !q.Eof(); q.Next())
            if (std::find(ruang.begin(), ruang.end(), q.AsInteger(0)) == ruang.end())
                ruang.push_back(q.AsInteger(0));
    }
    int added = 0;
    for (qint64 id : ruang) {
        const std::optional<DataRuangRingkas> r = ruangDb(db, id);
        if (!r)
            continue;
        // Every asset of the room that no found, moved or duplicate line covers gets a
        // TidakDitemukan line. With two rooms holding 3 and 0 unseen assets, added is 3.
        for (const Ruang::AsetRuang &a : Sisa(idopname, id).belum) {
            Baris b;
            b.idopname = idopname;
            b.kode = a.noaset;
            b.noidx = a.noidx;
            b.hasil = Hasil::TidakDitemukan;
            b.kondisi = a.lokasi.kondisi;
            b.namaaset = a.namaaset;
            b.idruang = id;
            b.koderuang = r->kode;
            b.namaruang = r->nama;
            tulisBaris(db, b);
            ++added;
        }
    }
    TSQLQuery q;
    // Closing also overwrites petugas with the name given here; a blank name becomes NULL.
    q.Open(db,
           QStringLiteral("update opname set status = 'selesai', selesai = ?, petugas = ? "
                          "where idopname = ?"),
           {waktuTeks(QDateTime::currentDateTime()), teksAtauNull(petugas.trimmed()), idopname});
    Riwayat::record(db, 0, Riwayat::Opname, {},
                    QStringLiteral("Sesi %1 selesai, %2 aset tidak ditemukan")
                        .arg(idopname)
                        .arg(added));
    trx.commit();
    return added;
}

SisaRuang OpnameStore::Sisa(qint64 idopname, qint64 idruang)
{
    SisaRuang out;
    RuangStore rooms(m_dm);
    // jumlah counts every asset located in the room, whether seen or not.
    std::vector<Ruang::AsetRuang> semua = rooms.AsetDiRuang(idruang);
    out.jumlah = int(semua.size());
    QSet<qint64> found;
    korvat::Engine &db = m_dm.database();
    if (db.tableExists("opnamebaris")) {
        TSQLQuery q;
        // The found set covers the whole session, not just this room. An asset scanned as moved in
        // another room therefore does not count as missing here. Lines marked terhapus or
        // tidak-ditemukan do not count as found. With 5 assets and 2 found, jumlah is 5 and belum
        // holds 3.
        q.Open(db,
               QStringLiteral("select noidx from opnamebaris where idopname = ? and "
                              "noidx is not null and hasil in ('ditemukan', 'pindah', 'ganda')"),
               {idopname});
        for (; !q.Eof(); q.Next())
            found.insert(q.AsInteger(0));
    }
    for (Ruang::AsetRuang &a : semua)
        if (!found.contains(a.noidx))
            out.belum.push_back(std::move(a));
    return out;
}
