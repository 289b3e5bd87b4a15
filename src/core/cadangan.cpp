#include "cadangan.h"

#include "atomicfile.h"
#include "datamodule.h"
#include "engine.h"
#include "error.h"
#include "riwayat.h"
#include "schema.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace Cadangan {

namespace {

qint64 countAset(korvat::Engine &db)
{
    auto st = db.prepare("select count(*) from aset");
    st->step();
    return st->columnInt64(0);
}

std::unique_ptr<korvat::Engine> openFile(const QString &path, bool readOnly)
{
    korvat::SqliteOptions options;
    options.create = !readOnly;
    options.readOnly = readOnly;
    return korvat::openSqlite(path, options);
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

static void backupEngine(korvat::Engine &db, const QString &path)
{
    // Renaming a copy over the open file would leave the connection on a
    // file that no longer has a name.
    if (sameFile(path, db.location()))
        throw korvat::Error(
            QStringLiteral("Cadangan tidak dapat menimpa basis data yang sedang dibuka"));
    const QString temp = AtomicFile::tempNameBeside(path);
    try {
        db.copyTo(temp);
        AtomicFile::replace(temp, path);
    } catch (const std::exception &e) {
        removeQuietly(temp);
        throw korvat::Error(QStringLiteral("Cadangan \"%1\" tidak dapat dibuat: %2")
                                .arg(path, QString::fromUtf8(e.what())));
    }
}

Info periksa(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        throw korvat::Error(QStringLiteral("Berkas \"%1\" tidak ditemukan").arg(name));
    Info info;
    try {
        const auto db = openFile(path, true);
        if (!db->tableExists("aset"))
            throw korvat::Error(QStringLiteral("Berkas \"%1\" tidak berisi tabel aset").arg(name));
        const QStringList missing = Schema::missingAsetColumns(*db);
        if (!missing.isEmpty())
            throw korvat::Error(
                QStringLiteral("Tabel aset di berkas \"%1\" tidak memiliki kolom %2")
                    .arg(name, missing.join(QStringLiteral(", "))));
        const int version = db->schemaVersion();
        if (version > Schema::kVersion)
            throw korvat::Error(QStringLiteral("Berkas \"%1\" dibuat oleh KORVAT yang lebih baru "
                                               "(versi data %2)")
                                    .arg(name)
                                    .arg(version));
        if (!db->integrityOk())
            throw korvat::Error(
                QStringLiteral("Berkas \"%1\" rusak (pemeriksaan integritas gagal)").arg(name));
        info.jumlahAset = countAset(*db);
        info.perubahanTerakhir = Riwayat::newest(*db);
    } catch (const korvat::DatabaseError &e) {
        throw korvat::Error(QStringLiteral("Berkas \"%1\" bukan basis data KORVAT: %2")
                                .arg(name, QString::fromUtf8(e.what())));
    }
    if (!info.perubahanTerakhir.isValid())
        info.perubahanTerakhir = QFileInfo(path).lastModified();
    return info;
}

void backup(TdmAset &dm, const QString &path)
{
    dm.quAset.Close(); // a list read still stepping would hold the file
    backupEngine(dm.database(), path);
}

void restore(TdmAset &dm, const QString &path, const QString &safetyCopy)
{
    periksa(path);
    if (sameFile(path, safetyCopy))
        throw korvat::Error(
            QStringLiteral("Berkas cadangan \"%1\" akan tertimpa oleh salinan data sekarang")
                .arg(QFileInfo(path).fileName()));
    dm.quAset.Close();
    korvat::Engine &db = dm.database();
    backupEngine(db, safetyCopy);
    // The backup plus its history entry are prepared in a file of their own,
    // so the open database changes in one copy that holds both.
    const QString staging = AtomicFile::tempNameBeside(db.location());
    try {
        {
            const auto stage = openFile(staging, false);
            stage->replaceWith(path);
            // A backup of an older version comes back in this version's shape.
            Schema::upgrade(*stage);
            korvat::Transaction trx(*stage);
            Riwayat::record(*stage, 0, Riwayat::PulihCadangan, {}, QFileInfo(path).fileName());
            dm.bumpGeneration(*stage);
            trx.commit();
        }
        db.replaceWith(staging);
        removeQuietly(staging);
    } catch (const std::exception &e) {
        removeQuietly(staging);
        throw korvat::Error(QStringLiteral("Pemulihan dari \"%1\" gagal: %2")
                                .arg(QFileInfo(path).fileName(), QString::fromUtf8(e.what())));
    }
}

} // namespace Cadangan
