#pragma once

#include <QList>
#include <QPair>
#include <QString>

class TdmAset;

// Small key/value pairs that the program keeps for itself in the database
// file, in table pengaturan beside identitas. The table is made by the first
// save, so a file that never saved a setting stays as it was.
namespace Pengaturan {

// The value stored under key, or fallback when there is none, also before
// the first save. Throws korvat::DatabaseError on a database error.
QString read(TdmAset &dm, const QString &key, const QString &fallback = {});

// Stores all pairs in one transaction; nothing is stored when one fails.
void save(TdmAset &dm, const QList<QPair<QString, QString>> &values);
inline void save(TdmAset &dm, const QString &key, const QString &value)
{
    save(dm, {{key, value}});
}

// As save, when every key still reads (read with the pair's fallback) as it
// did when the clerk began, dibaca holding key, value as read, fallback;
// else nothing is stored and AsetBerubah names apa (see
// TdmAset::TolakBerubah).
struct Dibaca
{
    QString key;
    QString value;
    QString fallback;
};
void save(TdmAset &dm, const QList<QPair<QString, QString>> &values, const QList<Dibaca> &dibaca,
          const QString &apa);

} // namespace Pengaturan
