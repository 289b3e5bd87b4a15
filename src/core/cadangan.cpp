#include "cadangan.h"

#include "atomicfile.h"
#include "riwayat.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <stdexcept>

namespace Cadangan {

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

const char *const kAsetColumns[] = {"noidx", "useraset", "noaset",     "tglbeli", "namaaset",
                                    "harga", "noserial", "keterangan", "status"};

// Copies every page of from into to, as one write on to.
void copyDatabase(SQLite::Database &from, SQLite::Database &to)
{
    sqlite3_backup *job = sqlite3_backup_init(to.getHandle(), "main", from.getHandle(), "main");
    if (!job)
        throw SQLite::Exception(to.getHandle(), sqlite3_errcode(to.getHandle()));
    const int rc = sqlite3_backup_step(job, -1);
    sqlite3_backup_finish(job);
    if (rc != SQLITE_DONE)
        throw SQLite::Exception(to.getHandle(), rc);
}

qint64 countAset(SQLite::Database &db)
{
    return db.execAndGet("select count(*) from aset").getInt64();
}

bool integrityOk(SQLite::Database &db)
{
    SQLite::Statement st(db, "PRAGMA integrity_check");
    return st.executeStep() && st.getColumn(0).getString() == "ok" && !st.executeStep();
}

void removeQuietly(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

QString stamp(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyyMMdd-HHmm"));
}

} // namespace

QString namaCadangan(const QDateTime &when)
{
    return QStringLiteral("dataast-%1.sdb").arg(stamp(when));
}

QString namaSebelumPulih(const QDateTime &when)
{
    return QStringLiteral("dataast-sebelum-pulih-%1.sdb").arg(stamp(when));
}

static bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void backup(SQLite::Database &db, const QString &path)
{
    // Renaming a copy over the open file would leave the connection on a
    // file that no longer has a name.
    if (sameFile(path, QString::fromStdString(db.getFilename())))
        fail(QStringLiteral("Cadangan tidak dapat menimpa basis data yang sedang dibuka"));
    const QString temp = AtomicFile::tempNameBeside(path);
    try {
        {
            SQLite::Database copy(QFile::encodeName(temp).toStdString(),
                                  SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            copyDatabase(db, copy);
            // The check reads every page just written; mapped, it skips a
            // system call per page.
            copy.exec("PRAGMA mmap_size = 1073741824");
            if (!integrityOk(copy) || countAset(copy) != countAset(db))
                fail(QStringLiteral("Salinan cadangan tidak sama dengan basis data"));
        }
        AtomicFile::replace(temp, path);
    } catch (const std::exception &e) {
        removeQuietly(temp);
        fail(QStringLiteral("Cadangan \"%1\" tidak dapat dibuat: %2")
                 .arg(path, QString::fromUtf8(e.what())));
    }
}

Info periksa(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("Berkas \"%1\" tidak ditemukan").arg(name));
    Info info;
    try {
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
        if (!db.tableExists("aset"))
            fail(QStringLiteral("Berkas \"%1\" tidak berisi tabel aset").arg(name));
        QStringList present;
        SQLite::Statement columns(db, "PRAGMA table_info(aset)");
        while (columns.executeStep())
            present << QString::fromUtf8(columns.getColumn(1).getText()).toLower();
        QStringList missing;
        for (const char *c : kAsetColumns)
            if (!present.contains(QLatin1String(c)))
                missing << QLatin1String(c);
        if (!missing.isEmpty())
            fail(QStringLiteral("Tabel aset di berkas \"%1\" tidak memiliki kolom %2")
                     .arg(name, missing.join(QStringLiteral(", "))));
        if (!integrityOk(db))
            fail(QStringLiteral("Berkas \"%1\" rusak (pemeriksaan integritas gagal)").arg(name));
        info.jumlahAset = countAset(db);
        info.perubahanTerakhir = Riwayat::newest(db);
    } catch (const SQLite::Exception &e) {
        fail(QStringLiteral("Berkas \"%1\" bukan basis data KORVAT: %2")
                 .arg(name, QString::fromUtf8(e.what())));
    }
    if (!info.perubahanTerakhir.isValid())
        info.perubahanTerakhir = QFileInfo(path).lastModified();
    return info;
}

void restore(SQLite::Database &db, const QString &path, const QString &safetyCopy)
{
    periksa(path);
    if (sameFile(path, safetyCopy))
        fail(QStringLiteral("Berkas cadangan \"%1\" akan tertimpa oleh salinan data sekarang")
                 .arg(QFileInfo(path).fileName()));
    backup(db, safetyCopy);
    // The backup plus its history entry are prepared in a file of their own,
    // so the open database changes in one copy that holds both.
    const QString staging = AtomicFile::tempNameBeside(QString::fromStdString(db.getFilename()));
    try {
        {
            SQLite::Database source(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
            SQLite::Database stage(QFile::encodeName(staging).toStdString(),
                                   SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            copyDatabase(source, stage);
            SQLite::Transaction trx(stage);
            Riwayat::record(stage, 0, Riwayat::PulihCadangan, {}, QFileInfo(path).fileName());
            trx.commit();
            copyDatabase(stage, db);
        }
        removeQuietly(staging);
    } catch (const std::exception &e) {
        removeQuietly(staging);
        fail(QStringLiteral("Pemulihan dari \"%1\" gagal: %2")
                 .arg(QFileInfo(path).fileName(), QString::fromUtf8(e.what())));
    }
}

} // namespace Cadangan
