#include "cadangan.h"

#include "atomicfile.h"
#include "datamodule.h"
#include "engine.h"
#include "error.h"
#include "formats.h"
#include "riwayat.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVector>

#include <limits>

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

// One table of ours as this version makes it: its columns, and those
// without which a row cannot be ours (every column of aset; elsewhere the
// key and the NOT NULL ones, so a backup from before a later column came
// still restores).
struct TableShape
{
    Schema::Table table;
    QStringList columns;
    QStringList required;
};

const QVector<TableShape> &ourTables()
{
    static const QVector<TableShape> shapes = [] {
        korvat::SqliteOptions options;
        options.create = true;
        const auto db = korvat::openSqlite(QStringLiteral(":memory:"), options);
        QVector<TableShape> out;
        for (int t = 0; t < Schema::TableCount; ++t) {
            const auto table = Schema::Table(t);
            Schema::ensure(*db, table);
            TableShape shape{table, {}, {}};
            auto st = db->prepare("select name, \"notnull\", pk from pragma_table_info(?)");
            st->bindText(1, Schema::name(table));
            while (st->step()) {
                int length = 0;
                const char *name = st->columnText(0, &length);
                const QString column = QString::fromUtf8(name, length).toLower();
                shape.columns << column;
                if (table == Schema::Aset || st->columnInt64(1) != 0 || st->columnInt64(2) != 0)
                    shape.required << column;
            }
            out << shape;
        }
        return out;
    }();
    return shapes;
}

// What the file's tables of ours lack, one "tabel ... tidak memiliki kolom
// ..." per table; empty when every row can be copied.
QStringList missingColumns(korvat::Engine &source)
{
    QStringList out;
    for (const TableShape &shape : ourTables()) {
        const char *table = Schema::name(shape.table);
        if (!source.tableExists(table))
            continue;
        const QStringList present = source.columns(table);
        QStringList missing;
        for (const QString &column : shape.required)
            if (!present.contains(column))
                missing << column;
        if (!missing.isEmpty())
            out << QStringLiteral("tabel %1 tidak memiliki kolom %2")
                       .arg(QLatin1String(table), missing.join(QStringLiteral(", ")));
    }
    return out;
}

QByteArray quoted(const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns)
        out << u'"' + c + u'"';
    return out.join(QStringLiteral(", ")).toUtf8();
}

std::string_view sql(const QByteArray &text)
{
    return std::string_view(text.constData(), size_t(text.size()));
}

// Row ids between two reports of progress.
constexpr qint64 kChunk = 5000;

// Makes our tables in stage (aset, and every other one the source has) and
// copies the source's rows into them through the columns both have, values
// with their stored types. The source file is attached to stage as
// "cadangan" and only read: a trigger of that file fires only on a write to
// its own tables, and stage has none. False when progress asked to stop.
bool copyData(korvat::Engine &source, korvat::Engine &stage, const Progress &progress)
{
    struct Plan
    {
        const char *table;
        QByteArray columns;
    };
    QVector<Plan> plans;
    qint64 total = 0;
    for (const TableShape &shape : ourTables()) {
        const char *table = Schema::name(shape.table);
        if (shape.table != Schema::Aset && !source.tableExists(table))
            continue;
        Schema::ensure(stage, shape.table);
        const QStringList present = source.columns(table);
        QStringList columns;
        for (const QString &column : shape.columns)
            if (present.contains(column))
                columns << column;
        auto count = source.prepare(sql(QByteArray("select count(*) from \"") + table + '"'));
        count->step();
        total += count->columnInt64(0);
        if (!columns.isEmpty())
            plans.append({table, quoted(columns)});
    }
    stage.setSchemaVersion(Schema::kVersion);
    const int reportTotal = int(qMin<qint64>(total, std::numeric_limits<int>::max()));
    qint64 done = 0;
    auto report = [&] {
        return !progress || progress(int(qMin<qint64>(done, reportTotal)), reportTotal);
    };
    if (!report())
        return false;

    for (const Plan &plan : plans) {
        const QByteArray copy = QByteArray("insert into main.\"") + plan.table + "\" (" +
                                plan.columns + ") select " + plan.columns + " from cadangan.\"" +
                                plan.table + '"';
        try {
            // In chunks of kChunk rows in row id order, so progress is told
            // between them; a table without row ids (never one of ours)
            // goes in one.
            std::unique_ptr<korvat::Statement> boundary;
            try {
                boundary =
                    stage.prepare(sql(QByteArray("select rowid from cadangan.\"") + plan.table +
                                      "\" where rowid >= ? order by rowid limit 1 offset " +
                                      QByteArray::number(kChunk - 1)));
            } catch (const korvat::DatabaseError &) {
            }
            if (!boundary) {
                auto all = stage.prepare(sql(copy));
                all->step();
                done += all->changes();
                if (!report())
                    return false;
                continue;
            }
            auto chunk = stage.prepare(sql(copy + " where rowid >= ? and rowid <= ?"));
            qint64 from = std::numeric_limits<qint64>::min();
            for (;;) {
                boundary->bindInt64(1, from);
                const bool more = boundary->step();
                const qint64 to =
                    more ? boundary->columnInt64(0) : std::numeric_limits<qint64>::max();
                boundary->reset();
                chunk->bindInt64(1, from);
                chunk->bindInt64(2, to);
                chunk->step();
                done += chunk->changes();
                if (!report())
                    return false;
                if (!more || to == std::numeric_limits<qint64>::max())
                    break;
                from = to + 1;
            }
        } catch (const korvat::DatabaseError &e) {
            throw korvat::Error(QStringLiteral("baris tabel %1 tidak dapat disalin: %2")
                                    .arg(QLatin1String(plan.table), QString::fromUtf8(e.what())));
        }
    }
    return true;
}

} // namespace

QString namaCadangan(const QDateTime &when)
{
    return QStringLiteral("dataast-%1.sdb").arg(stamp(when));
}

QString namaSebelumPulih(const QDateTime &when)
{
    return QStringLiteral("dataast-sebelum-pulih-%1.sdb")
        .arg(when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

QString sebelumPulihDi(const QString &folder, const QDateTime &when)
{
    const QDir dir(folder);
    const QString name = namaSebelumPulih(when);
    QString path = dir.filePath(name);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(name.chopped(4) + QStringLiteral("-%1.sdb").arg(n));
    return path;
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
    QString why;
    try {
        // The engine writes the copy under the writer's temporary name; the
        // writer syncs it and renames it into place, or removes it.
        AtomicFile::Writer file(path);
        const QString temp = file.tempName();
        try {
            db.copyTo(temp);
            file.commit();
        } catch (...) {
            removeQuietly(temp);
            throw;
        }
        return;
    } catch (const AtomicFile::Failure &e) {
        why = e.reason();
    } catch (const korvat::Error &e) {
        why = e.message();
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
    }
    throw korvat::Error(QStringLiteral("Cadangan \"%1\" tidak dapat dibuat: %2").arg(path, why));
}

// The open database copied to path, a name that must not exist yet: a
// safety copy never takes the place of another file.
static void writeSafetyCopy(korvat::Engine &db, const QString &path)
{
    const QString temp = AtomicFile::tempNameBeside(path);
    try {
        if (QFileInfo::exists(path))
            throw korvat::Error(QStringLiteral("berkas itu sudah ada"));
        db.copyTo(temp);
        // Unlike a rename over, this fails when the name was taken meanwhile.
        if (!QFile::rename(temp, path))
            throw korvat::Error(QStringLiteral("berkas tidak dapat diberi nama itu"));
    } catch (const std::exception &e) {
        removeQuietly(temp);
        throw korvat::Error(QStringLiteral("Salinan data sekarang \"%1\" tidak dapat dibuat, "
                                           "pemulihan dibatalkan: %2")
                                .arg(QFileInfo(path).fileName(), QString::fromUtf8(e.what())));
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
        const QStringList lacking = missingColumns(*db);
        if (!lacking.isEmpty())
            throw korvat::Error(QStringLiteral("Berkas \"%1\" tidak dapat dipulihkan: %2")
                                    .arg(name, lacking.join(QStringLiteral("; "))));
        const int version = db->schemaVersion();
        if (version > Schema::kVersion)
            throw korvat::Error(QStringLiteral("Berkas \"%1\" dibuat oleh KORVAT yang lebih baru "
                                               "(versi data %2)")
                                    .arg(name)
                                    .arg(version));
        if (!db->integrityOk())
            throw korvat::Error(
                QStringLiteral("Berkas \"%1\" rusak (pemeriksaan integritas gagal)").arg(name));
        {
            // The price range the entry dialog and the import keep; a price
            // below zero may come from older data and stays readable.
            auto st = db->prepare("select noaset from aset where harga > ? limit 1");
            st->bindDouble(1, double(Formats::kHargaMaks));
            if (st->step()) {
                int length = 0;
                const char *noaset = st->columnText(0, &length);
                throw korvat::Error(QStringLiteral("Berkas \"%1\" tidak dapat dipulihkan: harga "
                                                   "aset nomor %2 di atas %3")
                                        .arg(name, QString::fromUtf8(noaset, length),
                                             Formats::nilai(double(Formats::kHargaMaks))));
            }
        }
        info.jumlahAset = countAset(*db);
        info.perubahanTerakhir = Riwayat::newest(*db);
    } catch (const korvat::DatabaseError &e) {
        // The engine's text already says what the file is not.
        throw korvat::Error(QStringLiteral("Berkas \"%1\" tidak dapat dipulihkan: %2")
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

bool restore(TdmAset &dm, const QString &path, const QString &safetyCopy, const Progress &progress)
{
    periksa(path);
    if (sameFile(path, safetyCopy))
        throw korvat::Error(
            QStringLiteral("Berkas cadangan \"%1\" akan tertimpa oleh salinan data sekarang")
                .arg(QFileInfo(path).fileName()));
    dm.quAset.Close();
    korvat::Engine &db = dm.database();
    if (db.readOnly())
        throw korvat::Error(dm.DBCon.ReadOnlyReason());
    writeSafetyCopy(db, safetyCopy);
    // The restored register is built from our own tables in a file of its
    // own, with the backup's rows and the history entry, so the open
    // database changes in one copy that holds both and nothing of the
    // backup's schema.
    // A server register has no folder of its own: its staging file goes to
    // the temporary folder.
    const QString staging = AtomicFile::tempNameBeside(
        db.isServer() ? QDir::temp().filePath(QStringLiteral("dataast.sdb")) : db.location());
    bool cancelled = false;
    bool replaced = false;
    try {
        {
            const auto stage = openFile(staging, false);
            // Closed before stage: the last connection on a WAL file tidies
            // its side files away, which a read-only one cannot.
            const auto source = openFile(path, true);
            // A scratch file: the copy into the register is the write that
            // counts, and a failure throws this file away.
            stage->exec("PRAGMA journal_mode = OFF");
            stage->exec("PRAGMA synchronous = OFF");
            {
                // Outside the transaction, as the engine wants it.
                auto attach = stage->prepare("ATTACH ? AS cadangan");
                const QByteArray file = QFile::encodeName(path);
                attach->bindText(1, sql(file));
                attach->step();
            }
            korvat::Transaction trx(*stage);
            cancelled = !copyData(*source, *stage, progress);
            if (!cancelled) {
                Riwayat::record(*stage, 0, Riwayat::PulihCadangan, {}, QFileInfo(path).fileName());
                // Other programs on the file notice the restore by it.
                dm.bumpGeneration(*stage);
                trx.commit();
            }
        }
        if (cancelled) {
            removeQuietly(staging);
            QFile::remove(safetyCopy);
            return false;
        }
        replaced = true;
        db.replaceWith(staging);
        removeQuietly(staging);
    } catch (const std::exception &e) {
        removeQuietly(staging);
        // The register is as it was; its copy would only be a stray file.
        if (!replaced)
            QFile::remove(safetyCopy);
        throw korvat::Error(QStringLiteral("Pemulihan dari \"%1\" gagal: %2")
                                .arg(QFileInfo(path).fileName(), QString::fromUtf8(e.what())));
    }
    return true;
}

} // namespace Cadangan
