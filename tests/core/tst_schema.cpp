/*
 * Checks how the data module opens register files of every age: a missing file, one with only the
 * aset table, one with an older history table, the current schema, one marked by a newer program,
 * and plain text. Each row of openOrRefuse_data has its file built with raw SQLite calls and its
 * bytes recorded before TdmAset opens it. A refused file must report the expected text, leave the
 * connection closed, and keep its bytes unchanged with no journal left behind. An accepted file
 * must end with the listed tables and a user_version of Schema::kVersion.
 * failedUpgradeWritesNothing holds a reader's transaction open so the upgrade cannot commit, then
 * lets a later statement finish it.
 */
#include "core/datamodule.h"
#include "core/error.h"
#include "core/riwayat.h"
#include "core/schema.h"
#include "dbfixture.h"

#include <QFile>
#include <QTest>

// Files of every age a register may come in, opened by the data module.
class TestSchema : public QObject
{
    Q_OBJECT

    static QByteArray bytes(const QString &path)
    {
        // A file that cannot be opened yields a fixed marker instead of an empty array, so a
        // vanished file never compares equal to an empty one.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Reads the version mark through a separate raw connection, so it sees what was committed
    // rather than the module's own connection state.
    static int userVersion()
    {
        auto raw = openRaw();
        return raw.execAndGet("PRAGMA user_version").getInt();
    }

    // Sorted by name so the result compares directly with the alphabetical lists given in the data
    // rows.
    static QStringList tables()
    {
        auto raw = openRaw();
        SQLite::Statement st(raw, "select name from sqlite_master where type = 'table' "
                                  "order by name");
        QStringList out;
        while (st.executeStep())
            out << QString::fromStdString(st.getColumn(0).getString());
        return out;
    }

private slots:
    void openOrRefuse_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal"); // empty: opens
        QTest::addColumn<QStringList>("tablesAfter");
        // Opening a file that is not there creates one holding only the aset table.
        QTest::newRow("missing: made with aset") << "missing"
                                                 << "" << QStringList{"aset"};
        QTest::newRow("only aset, as the register has always made it") << "aset only"
                                                                       << "" << QStringList{"aset"};
        // The old history table is upgraded in place, and the identitas table that came with it is
        // kept.
        QTest::newRow("older program with a history before key ranges")
            << "old"
            << "" << QStringList{"aset", "identitas", "riwayat"};
        QTest::newRow("this version") << "current"
                                      << "" << QStringList{"aset", "riwayat"};
        // Marked one version above kVersion, so open must refuse and leave both tables as they
        // were.
        QTest::newRow("newer program")
            << "newer"
            << "KORVAT yang lebih baru" << QStringList{"aset", "riwayat"};
        // For text the refusal only has to name the database file, and the empty table list skips
        // the table check, since no tables can be listed.
        QTest::newRow("not a database") << "text"
                                        << "dataast.sdb" << QStringList{};
    }
    void openOrRefuse()
    {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        QFETCH(QStringList, tablesAfter);
        WorkFolder work;
        if (file == QLatin1String("text")) {
            QFile f(work.path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 300 copies of the line make a file of several kilobytes, so it is text with content,
            // not an empty file.
            f.write(QByteArray("no database, only text\n").repeated(300));
        } else if (file != QLatin1String("missing")) {
            auto raw = openRaw();
            createAsetTable(raw);
            addRow(raw, 1, "Budi", "A-1", 2458484.5, "Kursi", 1000, "S-1", "", "1");
            if (file == QLatin1String("old")) {
                // The history as the first programs with one made it.
                raw.exec("CREATE TABLE riwayat (id INTEGER PRIMARY KEY, waktu VARCHAR NOT NULL, "
                         "noidx INTEGER, aksi VARCHAR NOT NULL, rincian VARCHAR, "
                         "keterangan VARCHAR)");
                raw.exec("insert into riwayat (waktu, noidx, aksi) "
                         "values ('2024-01-02T03:04:05', 1, 'tambah')");
                raw.exec(Schema::createStatement(Schema::Identitas));
            }
            // Both rows get the current history table and a version mark. The bool adds 1 only for
            // newer, so with kVersion = 3 the current file is marked 3 and the newer one 4.
            if (file == QLatin1String("current") || file == QLatin1String("newer")) {
                raw.exec(Schema::createStatement(Schema::Riwayat));
                raw.exec(QStringLiteral("PRAGMA user_version = %1")
                             .arg(Schema::kVersion + (file == QLatin1String("newer")))
                             .toUtf8()
                             .constData());
            }
        }
        // Taken before the module touches the file, so any write during open or refusal shows up
        // as a difference.
        const QByteArray before = bytes(work.path());

        TdmAset dm;
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        try {
            dm.DBCon.Open();
            // Reached only when Open did not throw, which is a failure if this row expects a
            // refusal.
            QVERIFY2(refusal.isEmpty(), "opened a file it must refuse");
        } catch (const korvat::Error &e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            QVERIFY(!dm.DBCon.Connected());
            // Not a byte written, journal or not.
            QCOMPARE(bytes(work.path()), before);
            QVERIFY(!QFile::exists(work.path("dataast.sdb-journal")));
            // Skipped for the text file, which has no tables to list.
            if (!tablesAfter.isEmpty())
                QCOMPARE(tables(), tablesAfter);
            return;
        }
        QCOMPARE(tables(), tablesAfter);
        // Every accepted file ends at kVersion, so older files must have been upgraded and had
        // their mark written.
        QCOMPARE(userVersion(), Schema::kVersion);
        if (file == QLatin1String("current"))
            QCOMPARE(bytes(work.path()), before); // nothing to do, nothing written
        if (file == QLatin1String("missing"))
            return;

        // The register reads and writes as before, history included.
        QCOMPARE(dm.ReadAset(1).noaset, QStringLiteral("A-1"));
        dm.DeleteAset(1);
        QCOMPARE(dm.ReadAset(1).status, QStringLiteral("0"));
        const QVector<Riwayat::Entry> entries = Riwayat::forAsset(dm, 1);
        QCOMPARE(entries.value(0).aksi, QString::fromLatin1(Riwayat::Hapus));
        // The deletion comes first in the list and the row added in the old table second, so the
        // old entries survive the upgrade.
        if (file == QLatin1String("old")) {
            QCOMPARE(entries.size(), 2);
            QCOMPARE(entries[1].aksi, QString::fromLatin1(Riwayat::Tambah));
        }
    }

    void failedUpgradeWritesNothing()
    {
        // Another program reading the file keeps the upgrade from committing:
        // neither the new column nor the version mark may land alone.
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            // History in the old shape with no version mark, so the open must upgrade it.
            raw.exec("CREATE TABLE riwayat (id INTEGER PRIMARY KEY, waktu VARCHAR NOT NULL, "
                     "noidx INTEGER, aksi VARCHAR NOT NULL, rincian VARCHAR, keterangan VARCHAR)");
        }
        const QByteArray before = bytes(work.path());
        auto reader = openRaw();
        // The open read transaction holds a shared lock until rollback, so the upgrade can prepare
        // its changes but cannot commit them.
        reader.exec("begin");
        reader.execAndGet("select count(*) from aset");
        TdmAset dm;
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        // A zero busy timeout makes Open fail at once instead of waiting for the reader.
        dm.DBCon.BusyTimeoutMs = 0;
        QVERIFY_THROWS_EXCEPTION(korvat::Error, dm.DBCon.Open());
        QCOMPARE(bytes(work.path()), before);
        reader.exec("rollback");
        // Tried again by the next statement, now with the file to itself.
        QVERIFY(Riwayat::forAsset(dm, 1).isEmpty());
        QCOMPARE(userVersion(), Schema::kVersion);
    }
};

// A console main with no GUI, which these tests do not need.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
