/*
 * Reads and writes the pengaturan key/value table. read returns the fallback until that table
 * exists. save makes the table inside its write transaction and upserts each pair through one
 * prepared statement. The four-argument save first compares each Dibaca with the stored value and
 * passes any difference to TolakBerubah.
 */
#include "pengaturan.h"

#include "datamodule.h"
#include "engine.h"
#include "schema.h"

#include <QList>
#include <QPair>

namespace Pengaturan {

QString read(TdmAset &dm, const QString &key, const QString &fallback)
{
    korvat::Engine &db = dm.database();
    // Before the first save there is no table, so every key reads as its fallback.
    if (!db.tableExists("pengaturan"))
        return fallback;
    TSQLQuery q;
    q.Open(db, QStringLiteral("select nilai from pengaturan where kunci = ?"), {key});
    return q.IsEmpty() ? fallback : q.AsString(0);
}

void save(TdmAset &dm, const QList<QPair<QString, QString>> &values)
{
    save(dm, values, {}, {});
}

void save(TdmAset &dm, const QList<QPair<QString, QString>> &values, const QList<Dibaca> &dibaca,
          const QString &apa)
{
    TdmAset::WriteTransaction trx(dm);
    // The comparison runs inside the write transaction, before the table is made, using the same
    // fallback the clerk's reading used.
    for (const Dibaca &d : dibaca)
        if (read(dm, d.key, d.fallback) != d.value)
            dm.TolakBerubah(apa, false);
    Schema::ensure(trx.db(), Schema::Pengaturan);
    auto st = trx.db().prepare("insert into pengaturan (kunci, nilai) values (?, ?) "
                               "on conflict (kunci) do update set nilai = excluded.nilai");
    // An existing key gets its value replaced; when values repeats a key, the later pair wins.
    for (const auto &[key, value] : values) {
        const QByteArray k = key.toUtf8();
        const QByteArray v = value.toUtf8();
        // The statement is reset before each rebind so it can run again for the next pair.
        st->reset();
        st->bindText(1, std::string_view(k.constData(), size_t(k.size())));
        st->bindText(2, std::string_view(v.constData(), size_t(v.size())));
        st->step();
    }
    trx.commit();
}

} // namespace Pengaturan
