/*
 * Undoes the newest change in this session's list of history ids (dm.riwayatSesi) by reading that
 * history row, making sure nothing later touched the same assets, and writing the old values back,
 * all in one write transaction. batalkanTerakhir reads the row into a Catatan. It then looks for
 * any later history row about the same key range or the whole register. If there is none, it
 * deletes an import's key range, or restores each recorded column after checking that the row
 * still holds the recorded new text. The undo itself goes into the history as a Batal entry before
 * the commit. The id is popped from riwayatSesi after the commit, and also when the change is
 * refused as no longer undoable, so the next undo reaches the one before it.
 */
#include "pembatalan.h"

#include "datamodule.h"
#include "error.h"
#include "riwayat.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

#include <cmath>

namespace Pembatalan {

namespace {
// One history row as read back: the key range noidx..akhir it covers (akhir equals noidx for a
// single asset), its action, the column, old text and new text triples parsed from rincian, and
// its time.
struct Catatan
{
    qint64 noidx = 0;
    qint64 akhir = 0;
    QString aksi;
    QVector<Riwayat::Perubahan> perubahan;
    QDateTime waktu;
};

// A column's stored value as the history writes it.
QString kolomText(const AsetRecord &r, const QString &kolom)
{
    if (kolom == QLatin1String("useraset"))
        return r.useraset;
    if (kolom == QLatin1String("noaset"))
        return r.noaset;
    if (kolom == QLatin1String("tglbeli"))
        return r.tglbeli.toString(Qt::ISODate);
    if (kolom == QLatin1String("namaaset"))
        return r.namaaset;
    // Whole prices print with no decimals and others with two, e.g. 1500000 gives "1500000" and
    // 12.5 gives "12.50", so the text can be compared with what the history recorded.
    if (kolom == QLatin1String("harga"))
        return QString::number(r.harga, 'f', r.harga == std::floor(r.harga) ? 0 : 2);
    if (kolom == QLatin1String("noserial"))
        return r.noserial;
    if (kolom == QLatin1String("keterangan"))
        return r.keterangan;
    if (kolom == QLatin1String("status"))
        return r.status;
    // A column not listed gives an empty text, which matches only a recorded empty new value.
    return {};
}

// The asset's number for messages. Any korvat::Error other than a database error falls back to the
// key as text, while a database failure still propagates.
QString nomor(TdmAset &dm, qint64 noidx)
{
    try {
        return dm.ReadAset(noidx, UnreadableDate::Invalid).noaset;
    } catch (const korvat::DatabaseError &) {
        throw;
    } catch (const korvat::Error &) {
        return QString::number(noidx);
    }
}
} // namespace

// True while the session still holds an id to undo.
bool ada(const TdmAset &dm)
{
    return !dm.riwayatSesi.empty();
}

QString batalkanTerakhir(TdmAset &dm, qint64 *noidxOut)
{
    // Only the last id of the session list is ever tried. The checks below and the writes run
    // inside the same write transaction.
    if (dm.riwayatSesi.empty())
        throw korvat::Error(QStringLiteral("Belum ada perubahan yang dapat dibatalkan."));
    const qint64 id = dm.riwayatSesi.back();
    TdmAset::WriteTransaction trx(dm);
    korvat::Engine &db = trx.db();

    Catatan c;
    {
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select noidx, noidx_akhir, aksi, rincian, waktu from riwayat "
                              "where id = ?"),
               {id});
        // The id may no longer be in the history table; it is dropped from the session so the next
        // undo tries the one before it.
        if (q.IsEmpty()) {
            dm.riwayatSesi.pop_back();
            throw korvat::Error(QStringLiteral("Perubahan terakhir tidak ada lagi dalam riwayat "
                                               "(register dipulihkan dari cadangan?), sehingga "
                                               "tidak dapat dibatalkan."));
        }
        c.noidx = q.AsInteger(0);
        // max makes akhir at least noidx, so a row that names no end covers just its own key.
        c.akhir = std::max(q.AsInteger(1), c.noidx);
        c.aksi = q.AsString(2);
        // rincian is a JSON array of three-string arrays; text that does not parse gives an empty
        // array and so no column changes.
        const QJsonArray all = QJsonDocument::fromJson(q.AsString(3).toUtf8()).array();
        for (const auto &item : all) {
            const QJsonArray p = item.toArray();
            c.perubahan.append({p.at(0).toString(), p.at(1).toString(), p.at(2).toString()});
        }
        c.waktu = QDateTime::fromString(q.AsString(4), Qt::ISODate);
    }
    // An import (akhir > noidx) has no single number to name; otherwise the asset's number is read
    // now for the messages.
    const QString no = c.akhir > c.noidx ? QString() : nomor(dm, c.noidx);

    // Anything later about these assets (or the whole register) wins.
    {
        // A later row blocks the undo when its noidx is null (a change of the whole register) or
        // its range overlaps noidx..akhir. For example, undoing an import of keys 10..14 is
        // blocked by a later edit of 12, since 12 <= 14 and 12 >= 10.
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select aksi, waktu from riwayat where id > ? and (noidx is null or "
                              "(noidx <= ? and coalesce(noidx_akhir, noidx) >= ?)) "
                              "order by id limit 1"),
               {id, c.akhir, c.noidx});
        if (!q.IsEmpty()) {
            const QString when = QLocale::system().toString(
                QDateTime::fromString(q.AsString(1), Qt::ISODate), QLocale::ShortFormat);
            dm.riwayatSesi.pop_back();
            throw korvat::Error(
                QStringLiteral("Perubahan terakhir tidak dapat dibatalkan: sesudahnya %1 "
                               "mengalami \"%2\" pada %3. Periksa datanya di Riwayat Aset.")
                    .arg(c.akhir > c.noidx ? QStringLiteral("aset-aset yang diimpor")
                                           : QStringLiteral("aset nomor ") + no,
                         Riwayat::aksiText(q.AsString(0)), when));
        }
    }

    QString done;
    QVector<Riwayat::Perubahan> balik;
    // Undoing an import deletes its whole key range; the message counts the rows the delete
    // actually removed.
    if (c.aksi == QLatin1String(Riwayat::Impor)) {
        TSQLQuery del;
        del.Open(db, QStringLiteral("delete from aset where noidx between ? and ?"),
                 {c.noidx, c.akhir});
        done = QStringLiteral("Impor %1 aset dibatalkan").arg(del.RowsAffected());
    } else if (c.aksi == QLatin1String(Riwayat::Ubah) || c.aksi == QLatin1String(Riwayat::Hapus) ||
               c.aksi == QLatin1String(Riwayat::Pulihkan)) {
        // The row must still hold what the change left, also against tools
        // that write no history.
        const AsetRecord now = dm.ReadAset(c.noidx, UnreadableDate::Invalid);
        // The first pass only checks: every column must still hold the recorded new text, and
        // every old date must parse, before any update runs.
        for (const Riwayat::Perubahan &p : c.perubahan) {
            if (kolomText(now, p.kolom) != p.baru) {
                dm.riwayatSesi.pop_back();
                throw korvat::Error(QStringLiteral("Perubahan terakhir tidak dapat dibatalkan: "
                                                   "aset nomor %1 telah diubah di luar KORVAT "
                                                   "sesudahnya.")
                                        .arg(no));
            }
            if (p.kolom == QLatin1String("tglbeli") &&
                !QDate::fromString(p.lama, Qt::ISODate).isValid()) {
                dm.riwayatSesi.pop_back();
                throw korvat::Error(QStringLiteral("Perubahan terakhir tidak dapat dibatalkan: "
                                                   "tanggal pembelian sebelumnya tidak terbaca."));
            }
        }
        for (const Riwayat::Perubahan &p : c.perubahan) {
            // Old values are kept as text. A date goes back as the Julian number TanggalDb stores,
            // a price as a double, and every other column as text.
            QVariant value = p.lama;
            if (p.kolom == QLatin1String("tglbeli"))
                value = TanggalDb::toJulian(QDate::fromString(p.lama, Qt::ISODate));
            else if (p.kolom == QLatin1String("harga"))
                value = p.lama.toDouble();
            TSQLQuery upd;
            // Column names come from the program's own history, checked here.
            static const QStringList kolom = {"useraset", "noaset",   "tglbeli",    "namaaset",
                                              "harga",    "noserial", "keterangan", "status"};
            if (!kolom.contains(p.kolom))
                throw korvat::Error(QStringLiteral("Riwayat perubahan tidak dikenal."));
            upd.Open(db, QStringLiteral("update aset set %1 = ? where noidx = ?").arg(p.kolom),
                     {value, c.noidx});
            // The reverse triple (new as old, old as new) is what the undo's own history entry
            // records.
            balik.append({p.kolom, p.baru, p.lama});
        }
        done = c.aksi == QLatin1String(Riwayat::Ubah)
                   ? QStringLiteral("Perubahan aset nomor %1 dibatalkan").arg(no)
               : c.aksi == QLatin1String(Riwayat::Hapus)
                   ? QStringLiteral("Penghapusan aset nomor %1 dibatalkan").arg(no)
                   : QStringLiteral("Pemulihan aset nomor %1 dibatalkan").arg(no);
    } else {
        // Any other action cannot be undone; it is dropped so the next undo reaches the change
        // before it.
        dm.riwayatSesi.pop_back();
        throw korvat::Error(QStringLiteral("Perubahan \"%1\" tidak dapat dibatalkan.")
                                .arg(Riwayat::aksiText(c.aksi)));
    }
    // The undo is logged on the same key range, its note naming the undone action and its time,
    // and it commits together with the restored data.
    Riwayat::Writer(db).add(c.noidx, Riwayat::Batal, balik,
                            Riwayat::aksiText(c.aksi) + QStringLiteral(" pada ") +
                                Riwayat::timestamp(c.waktu),
                            c.akhir);
    trx.commit();
    // The id is popped only after a successful commit, so a failed commit leaves it in the session
    // to try again.
    dm.riwayatSesi.pop_back();
    if (noidxOut)
        *noidxOut = c.noidx;
    return done;
}

} // namespace Pembatalan
