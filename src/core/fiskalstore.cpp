/*
 * Reads and writes each asset's fiscal settings (asetfiskal) and disposal (pelepasan) and records
 * every change in the history through Riwayat. Settings are checked with periksa before they are
 * written, and again when read back, so a bad stored row surfaces as a korvat::Error naming the
 * problem. Simpan and the disposal methods run inside a write transaction or through
 * m_dm.setStatus, and they compare what the caller read against what is stored now.
 * BacaUntukDaftar joins assets with settings, disposals and deletion history, and it still works
 * when any of those tables is missing.
 */
#include "fiskalstore.h"

#include "datamodule.h"
#include "engine.h"
#include "error.h"
#include "formats.h"
#include "riwayat.h"
#include "schema.h"

#include <QHash>
#include <QSet>

using namespace Fiskal;

namespace {

// Written so on SQLite and PostgreSQL alike.
const char *const kSimpan =
    "insert into asetfiskal (noidx, kelompok, metode, bulanmulai, tahunmulai, masamanfaat) "
    "values (?, ?, ?, ?, ?, ?) on conflict (noidx) do update set kelompok = excluded.kelompok, "
    "metode = excluded.metode, bulanmulai = excluded.bulanmulai, "
    "tahunmulai = excluded.tahunmulai, masamanfaat = excluded.masamanfaat";
// Unlike kSimpan, this never overwrites. An asset that already has settings keeps them, and the
// statement reports zero changes for it.
const char *const kTambah =
    "insert into asetfiskal (noidx, kelompok, metode, bulanmulai, tahunmulai, masamanfaat) "
    "values (?, ?, ?, ?, ?, ?) on conflict (noidx) do nothing";
const char *const kTanpaPengaturan =
    "select a.noidx, a.noaset, a.tglbeli from aset a "
    "where not exists (select 1 from asetfiskal f where f.noidx = a.noidx)";
const char *const kSimpanPelepasan =
    "insert into pelepasan (noidx, jenis, tanggal, hasil, catatan) values (?, ?, ?, ?, ?) "
    "on conflict (noidx) do update set jenis = excluded.jenis, tanggal = excluded.tanggal, "
    "hasil = excluded.hasil, catatan = excluded.catatan";

// The settings columns as a select list; a file the program may not upgrade
// (write-protected) may lack the own life.
QString kolomPengaturan(korvat::Engine &db, bool ada)
{
    // Without the table every settings column reads NULL, so the callers' column offsets stay the
    // same.
    if (!ada)
        return QStringLiteral("null as kelompok, null as metode, null as bulanmulai, "
                              "null as tahunmulai, null as masamanfaat");
    // Only the own-life column is probed, because the other four settings columns are assumed to
    // exist whenever the table does.
    const bool masa = db.columns("asetfiskal").contains(QLatin1String("masamanfaat"));
    return QStringLiteral("f.kelompok, f.metode, f.bulanmulai, f.tahunmulai, ") +
           (masa ? QStringLiteral("f.masamanfaat") : QStringLiteral("null as masamanfaat"));
}

// Stored settings as they are, or korvat::Error saying what is wrong with
// them: month, year and life are checked before they are narrowed, so a
// value that would wrap in 32 bits never reads as another one.
Pengaturan bacaPengaturan(const TSQLQuery &q, int f)
{
    // Reads five columns starting at f, in the order kolomPengaturan lists them. An unknown group
    // or method code throws from its DariKode function.
    Pengaturan p;
    p.kelompok = kelompokDariKode(q.AsString(f));
    p.metode = metodeDariKode(q.AsString(f + 1));
    const qint64 bulan = q.AsInteger(f + 2);
    const qint64 tahun = q.AsInteger(f + 3);
    const qint64 masa = q.AsInteger(f + 4); // NULL reads 0: the group's own
    if (bulan < 1 || bulan > 12)
        throw korvat::Error(QStringLiteral("Bulan mulai tersimpan %1 tidak sah").arg(bulan));
    if (tahun < 1900 || tahun > 9999)
        throw korvat::Error(QStringLiteral("Tahun mulai tersimpan %1 tidak sah").arg(tahun));
    if (masa < 0 || masa > kMasaManfaatMaks)
        throw korvat::Error(QStringLiteral("Masa manfaat tersimpan %1 tidak sah").arg(masa));
    p.bulanMulai = int(bulan);
    p.tahunMulai = int(tahun);
    p.masaManfaat = int(masa);
    // This rejects combinations that are each in range but not allowed together, such as an own
    // life on a group other than Bangunan Permanen.
    periksa(p);
    return p;
}

std::optional<Pelepasan> bacaPelepasan(const TSQLQuery &q, int f)
{
    // A LEFT JOIN with no disposal row, or a missing table, gives an empty jenis, which means the
    // asset has no disposal.
    if (q.AsString(f).isEmpty())
        return std::nullopt;
    Pelepasan l;
    l.jenis = jenisPelepasanDariKode(q.AsString(f));
    l.tanggal = QDate::fromString(q.AsString(f + 1), Qt::ISODate);
    if (!l.tanggal.isValid())
        throw korvat::Error(
            QStringLiteral("Tanggal pelepasan tersimpan \"%1\" tidak sah").arg(q.AsString(f + 1)));
    // rupiah rounds halves away from zero and throws when the stored amount is not finite or is
    // beyond the program's price range.
    l.hasil = rupiah(q.AsFloat(f + 2));
    l.catatan = q.AsString(f + 3);
    return l;
}

void bindTeks(korvat::Statement &st, int i, const QString &text)
{
    // The UTF-8 bytes are held in a local array for the whole bindText call.
    const QByteArray utf8 = text.toUtf8();
    st.bindText(i, std::string_view(utf8.constData(), size_t(utf8.size())));
}

// Runs the insert for one asset; the rows it wrote. The group's own life is
// stored as NULL.
int tulis(korvat::Statement &st, qint64 noidx, const Pengaturan &p)
{
    st.reset();
    st.bindInt64(1, noidx);
    st.bindText(2, aturan(p.kelompok).kode);
    bindTeks(st, 3, kodeMetode(p.metode));
    st.bindInt64(4, p.bulanMulai);
    st.bindInt64(5, p.tahunMulai);
    // A life equal to the group's is written as NULL. For example, Bangunan Permanen with
    // masaManfaat 0 or 20 stores NULL, while 40 stores 40.
    if (masaManfaat(p) != aturan(p.kelompok).masaManfaat)
        st.bindInt64(6, p.masaManfaat);
    else
        st.bindNull(6);
    st.step();
    // With kTambah this is 0 when the asset already had a row, which is how Simpan counts only the
    // rows it actually added.
    return st.changes();
}

QString teksMulai(const Pengaturan &p)
{
    // The month is zero-padded to two digits, so March 2024 gives "03/2024".
    return QStringLiteral("%1/%2").arg(p.bulanMulai, 2, 10, QLatin1Char('0')).arg(p.tahunMulai);
}

// The settings' columns that differ, for the history: regulation asks the
// same method year after year, so a change must be traceable.
QVector<Riwayat::Perubahan> perubahan(const std::optional<Pengaturan> &lama, const Pengaturan &baru)
{
    // Columns are compared by their display text. With no old settings each old value is empty, so
    // every non-empty new value is listed.
    QVector<Riwayat::Perubahan> out;
    const auto kolom = [&](const char *nama, const QString &a, const QString &b) {
        if (a != b)
            out.append({QString::fromLatin1(nama), a, b});
    };
    kolom("kelompok", lama ? namaKelompok(lama->kelompok) : QString(), namaKelompok(baru.kelompok));
    kolom("metode", lama ? namaMetode(lama->metode) : QString(), namaMetode(baru.metode));
    kolom("mulai", lama ? teksMulai(*lama) : QString(), teksMulai(baru));
    const auto masa = [](const Pengaturan &p) {
        // A group that is never depreciated shows no life, so a change between two such settings
        // adds no masamanfaat entry.
        return disusutkan(p.kelompok) ? QString::number(masaManfaat(p)) : QString();
    };
    kolom("masamanfaat", lama ? masa(*lama) : QString(), masa(baru));
    return out;
}

QString teksPelepasan(const Pelepasan &l)
{
    // Builds the history text of a disposal. Proceeds appear only for a sale or an insurance
    // payment.
    QString t = namaJenisPelepasan(l.jenis) + u' ' + teksTanggal(l.tanggal);
    if (adaHasil(l.jenis))
        t += QStringLiteral(", hasil ") + Formats::nilai(double(l.hasil));
    if (!l.catatan.isEmpty())
        t += QStringLiteral("; ") + l.catatan;
    return t;
}

} // namespace

std::optional<Pengaturan> FiskalStore::Baca(qint64 noidx, QString *salah)
{
    korvat::Engine &db = m_dm.database();
    // No table or no row both mean the asset has no settings yet.
    if (!db.tableExists("asetfiskal"))
        return std::nullopt;
    TSQLQuery q;
    q.Open(db,
           QStringLiteral("select %1 from asetfiskal f where f.noidx = ?")
               .arg(kolomPengaturan(db, true)),
           {noidx});
    if (q.IsEmpty())
        return std::nullopt;
    // Without salah, an invalid stored row throws to the caller.
    if (!salah)
        return bacaPengaturan(q, 0);
    try {
        return bacaPengaturan(q, 0);
    } catch (const korvat::DatabaseError &) {
        // A database failure is rethrown rather than reported as a bad stored row.
        throw;
    } catch (const korvat::Error &e) {
        *salah = e.message();
        return std::nullopt;
    }
}

int FiskalStore::Simpan(qint64 noidx, const Pengaturan &p, const std::vector<qint64> &lainnya,
                        const std::optional<Pengaturan> *dibaca)
{
    // The settings are checked on their own first. The check against the purchase month needs the
    // asset row, so it follows inside the transaction.
    periksa(p);
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    QString noaset;
    {
        TSQLQuery q;
        q.Open(db, QStringLiteral("select tglbeli, noaset from aset where noidx = ?"), {noidx});
        if (!q.IsEmpty()) {
            periksa(p, q.TryDate(0));
            noaset = q.AsString(1);
        }
    }
    QString salah;
    // A stored row that cannot be read counts as no old settings, and its error text goes into the
    // history entry.
    const std::optional<Pengaturan> lama = Baca(noidx, &salah);
    // When the caller passes what it read, any difference from the stored settings stops the save
    // through TolakBerubah. The flag tells it that settings the caller saw are now gone.
    if (dibaca && !(lama == *dibaca))
        m_dm.TolakBerubah(QStringLiteral("Pengaturan fiskal aset %1").arg(noaset),
                          dibaca->has_value() && !lama, noidx, Riwayat::UbahFiskal);
    // The table is ensured only after every check has passed.
    Schema::ensure(db, Schema::AsetFiskal);
    tulis(*db.prepare(kSimpan), noidx, p);
    Riwayat::Writer riwayat(db);
    QVector<Riwayat::Perubahan> beda = perubahan(lama, p);
    if (!beda.isEmpty())
        riwayat.add(noidx, Riwayat::UbahFiskal, beda, salah);

    int added = 0;
    if (!lainnya.empty()) {
        // lainnya lists other assets that should get the same group and method. Only those
        // returned by kTanpaPengaturan, which have no settings yet, are taken.
        const QSet<qint64> wanted(lainnya.begin(), lainnya.end());
        struct Calon
        {
            qint64 noidx;
            QString noaset;
            QDate tglbeli;
        };
        std::vector<Calon> calon;
        {
            TSQLQuery q;
            q.Open(db, QString::fromUtf8(kTanpaPengaturan), {});
            for (; !q.Eof(); q.Next()) {
                const qint64 key = q.AsInteger(0);
                if (wanted.contains(key))
                    calon.push_back({key, q.AsString(1), q.AsDate(2)});
            }
        }
        const auto tambah = db.prepare(kTambah);
        for (const Calon &c : calon) {
            Pengaturan sama = p;
            // Each asset starts depreciating in the month it was bought, not in the month of the
            // edited asset.
            sama.bulanMulai = c.tglbeli.month();
            sama.tahunMulai = c.tglbeli.year();
            try {
                periksa(sama);
            } catch (const korvat::Error &e) {
                // The message is prefixed with the asset number, and throwing here abandons the
                // whole transaction, including the main asset's save.
                throw korvat::Error(
                    QStringLiteral("Aset nomor %1: %2").arg(c.noaset, e.message()));
            }
            if (tulis(*tambah, c.noidx, sama) > 0) {
                ++added;
                riwayat.add(c.noidx, Riwayat::UbahFiskal, perubahan(std::nullopt, sama));
            }
        }
    }
    // The count returned covers only the other assets that received settings, not noidx itself.
    trx.commit();
    return added;
}

std::vector<AsetFiskal> FiskalStore::BacaAsetAktif()
{
    // Active assets are those whose status is "1", since every other status is marked dihapus.
    std::vector<AsetFiskal> semua = BacaUntukDaftar();
    std::vector<AsetFiskal> out;
    out.reserve(semua.size());
    for (AsetFiskal &a : semua)
        if (!a.dihapus)
            out.push_back(std::move(a));
    return out;
}

std::vector<AsetFiskal> FiskalStore::BacaUntukDaftar()
{
    korvat::Engine &db = m_dm.database();
    const bool adaFiskal = db.tableExists("asetfiskal");
    const bool adaLepas = db.tableExists("pelepasan");

    // The last deletion or restore of each asset, as the history holds it.
    struct Hapus
    {
        QDate tanggal;
        bool salah = false;
    };
    QHash<qint64, Hapus> dihapus;
    if (db.tableExists("riwayat")) {
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select noidx, aksi, waktu from riwayat where noidx is not null "
                              "and aksi in (?, ?, ?, ?, ?) order by id"),
               {QString::fromLatin1(Riwayat::Hapus), QString::fromLatin1(Riwayat::HapusSalah),
                QString::fromLatin1(Riwayat::Pulihkan), QString::fromLatin1(Riwayat::Lepas),
                QString::fromLatin1(Riwayat::BatalLepas)});
        // Rows come in id order, so the last deletion wins. A restore, disposal or cancelled
        // disposal clears any earlier deletion of that asset.
        for (; !q.Eof(); q.Next()) {
            const QString aksi = q.AsString(1);
            const bool hapus = aksi == QLatin1String(Riwayat::Hapus);
            const bool salah = aksi == QLatin1String(Riwayat::HapusSalah);
            // Only the date part, the first 10 characters of waktu, is kept.
            if (hapus || salah)
                dihapus.insert(q.AsInteger(0),
                               {QDate::fromString(q.AsString(2).left(10), Qt::ISODate), salah});
            else
                dihapus.remove(q.AsInteger(0));
        }
    }

    // Columns 0 to 5 are the asset, 6 to 10 the settings, and 11 to 14 the disposal.
    // bacaPengaturan and bacaPelepasan depend on these offsets.
    const QString sql =
        QStringLiteral("select a.noidx, a.noaset, a.namaaset, a.tglbeli, a.harga, a.status, %1, "
                       "%2 from aset a %3 %4 order by a.noidx")
            .arg(kolomPengaturan(db, adaFiskal),
                 adaLepas ? QStringLiteral("p.jenis, p.tanggal, p.hasil, p.catatan")
                          : QStringLiteral("null as jenis, null as tanggal, null as hasil, "
                                           "null as catatan"),
                 adaFiskal ? QStringLiteral("left join asetfiskal f on f.noidx = a.noidx")
                           : QString(),
                 adaLepas ? QStringLiteral("left join pelepasan p on p.noidx = a.noidx")
                          : QString());
    // A query of its own, finalised however the read ends.
    TSQLQuery q;
    q.Open(db, sql, {});
    std::vector<AsetFiskal> out;
    for (; !q.Eof(); q.Next()) {
        AsetFiskal a;
        a.noidx = q.AsInteger(0);
        a.noaset = q.AsString(1);
        // Any status other than "1" counts as removed from the register.
        a.dihapus = q.AsString(5) != QLatin1String("1");
        const bool fiskal = !q.AsString(6).isEmpty();
        // A deleted asset with nothing fiscal is never listed: not read.
        if (a.dihapus && !fiskal && !dihapus.contains(a.noidx) && q.AsString(11).isEmpty())
            continue;
        a.namaaset = q.AsString(2);
        // A removed asset may carry an unreadable purchase date, so it is read leniently. An
        // active asset's date is read strictly.
        a.tglbeli = a.dihapus ? q.TryDate(3) : q.AsDate(3);
        // An out-of-range price throws here without the asset-number prefix.
        a.harga = rupiah(q.AsFloat(4));
        try {
            if (fiskal)
                a.pengaturan = bacaPengaturan(q, 6);
            a.pelepasan = bacaPelepasan(q, 11);
        } catch (const korvat::DatabaseError &) {
            throw;
        } catch (const korvat::Error &e) {
            throw korvat::Error(QStringLiteral("Aset nomor %1: %2").arg(a.noaset, e.message()));
        }
        // A deletion date is attached only to an asset that was removed without a recorded
        // disposal.
        if (a.dihapus && !a.pelepasan) {
            const auto h = dihapus.constFind(a.noidx);
            if (h != dihapus.constEnd()) {
                a.tanggalHapus = h->tanggal;
                a.salahInput = h->salah;
            }
        }
        out.push_back(std::move(a));
    }
    return out;
}

std::optional<Pelepasan> FiskalStore::BacaPelepasan(qint64 noidx)
{
    korvat::Engine &db = m_dm.database();
    if (!db.tableExists("pelepasan"))
        return std::nullopt;
    TSQLQuery q;
    q.Open(db,
           QStringLiteral("select jenis, tanggal, hasil, catatan from pelepasan where noidx = ?"),
           {noidx});
    if (q.IsEmpty())
        return std::nullopt;
    return bacaPelepasan(q, 0);
}

void FiskalStore::Lepas(qint64 noidx, const Pelepasan &l, const AsetVersi &dibaca,
                        const QDate &hariIni)
{
    m_dm.setStatus(
        noidx, QStringLiteral("0"), dibaca, Riwayat::Lepas, teksPelepasan(l),
        [&](korvat::Engine &db, const AsetRecord &sebelum) {
            // Only an active asset can be disposed of. A removed one must be restored first.
            if (sebelum.status != QLatin1String("1"))
                throw korvat::Error(QStringLiteral("Aset ini sudah dihapus dari daftar; "
                                                   "pulihkan dahulu bila pelepasannya hendak "
                                                   "dicatat"));
            periksa(l, sebelum.tglbeli, hariIni);
            Schema::ensure(db, Schema::Pelepasan);
            const auto st = db.prepare(kSimpanPelepasan);
            st->bindInt64(1, noidx);
            bindTeks(*st, 2, kodeJenisPelepasan(l.jenis));
            bindTeks(*st, 3, l.tanggal.toString(Qt::ISODate));
            // The proceeds are stored as a floating-point number and read back through rupiah.
            st->bindDouble(4, double(l.hasil));
            if (l.catatan.isEmpty())
                st->bindNull(5);
            else
                bindTeks(*st, 5, l.catatan);
            st->step();
        });
}

void FiskalStore::BatalLepas(qint64 noidx, const AsetVersi &dibaca)
{
    // The disposal is read before the row is deleted, so the history text describes what is being
    // undone.
    const std::optional<Pelepasan> l = BacaPelepasan(noidx);
    m_dm.setStatus(noidx, QStringLiteral("1"), dibaca, Riwayat::BatalLepas,
                   l ? teksPelepasan(*l) : QString(),
                   [&](korvat::Engine &db, const AsetRecord &) {
                       // With no pelepasan table there is nothing to delete, but the status is
                       // still set back to "1".
                       if (!db.tableExists("pelepasan"))
                           return;
                       const auto st = db.prepare("delete from pelepasan where noidx = ?");
                       st->bindInt64(1, noidx);
                       st->step();
                   });
}

void FiskalStore::HapusSalahInput(qint64 noidx, const AsetVersi &dibaca)
{
    // Marks the asset removed as an input error. No disposal row is written, so the list shows it
    // with its deletion date instead.
    m_dm.setStatus(noidx, QStringLiteral("0"), dibaca, Riwayat::HapusSalah, QString(), {});
}
