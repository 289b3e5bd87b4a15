#include "pengaturan.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QList>
#include <QPair>

namespace Pengaturan {

namespace {
const char *const kCreate = "CREATE TABLE IF NOT EXISTS pengaturan ("
                            "kunci TEXT PRIMARY KEY NOT NULL, nilai TEXT NOT NULL)";
} // namespace

QString read(SQLite::Database &db, const QString &key, const QString &fallback)
{
    if (!db.tableExists("pengaturan"))
        return fallback;
    SQLite::Statement stmt(db, "select nilai from pengaturan where kunci = ?");
    stmt.bind(1, key.toStdString());
    if (!stmt.executeStep())
        return fallback;
    return QString::fromUtf8(stmt.getColumn(0).getText());
}

void save(SQLite::Database &db, const QList<QPair<QString, QString>> &values)
{
    SQLite::Transaction trx(db);
    db.exec(kCreate);
    SQLite::Statement stmt(db, "insert or replace into pengaturan (kunci, nilai) values (?, ?)");
    for (const auto &[key, value] : values) {
        stmt.bind(1, key.toStdString());
        stmt.bind(2, value.toStdString());
        stmt.exec();
        stmt.reset();
    }
    trx.commit();
}

} // namespace Pengaturan
