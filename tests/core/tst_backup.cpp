#include "core/cadangan.h"
#include "core/datamodule.h"
#include "core/error.h"
#include "core/pengaturan.h"
#include "core/riwayat.h"
#include "sampleassets.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <SQLiteCpp/Transaction.h>

// Backup and restore of the open database.
class TestBackup : public QObject
{
    Q_OBJECT

    static void openProgram(TdmAset &dm)
    {
        // Opened by a relative name: the same dataast.sdb that writeSampleRegister writes and
        // contents() reads by default.
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm.DBCon.Open();
    }

    // Every asset row, all columns with their stored types.
    static QString contents(const QString &path = QStringLiteral("dataast.sdb"))
    {
        auto db = openRaw(path);
        // typeof(tglbeli) is part of each row's text, so a date stored as a number and one stored
        // as ISO text compare as different; rows are joined with "|" in key order.
        SQLite::Statement st(db, "select group_concat(noidx || typeof(tglbeli) || tglbeli || "
                                 "namaaset || harga || status || keterangan, '|') from "
                                 "(select * from aset order by noidx)");
        st.executeStep();
        return QString::fromUtf8(st.getColumn(0).getText());
    }

    // The schema objects of a file, as sqlite_master lists them.
    static QStringList schemaOf(const QString &path)
    {
        auto db = openRaw(path);
        // ifnull keeps objects whose sql is NULL, such as automatic indexes, in the list as an
        // empty text.
        SQLite::Statement st(db, "select type, name, tbl_name, ifnull(sql, '') from sqlite_master "
                                 "order by type, name");
        QStringList out;
        while (st.executeStep())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(QString::fromStdString(st.getColumn(0).getString()),
                            QString::fromStdString(st.getColumn(1).getString()),
                            QString::fromStdString(st.getColumn(2).getString()),
                            QString::fromStdString(st.getColumn(3).getString()));
        return out;
    }

    static QString pragma(const QString &path, const char *name)
    {
        auto db = openRaw(path);
        return QString::fromStdString(db.execAndGet(std::string("PRAGMA ") + name).getString());
    }

    static QStringList files(const WorkFolder &work)
    {
        // Hidden files are listed too, and names come sorted, so two listings compare in a fixed
        // order.
        return QDir(work.path(".")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void defaultNames()
    {
        const QDateTime when(QDate(2026, 3, 4), QTime(9, 5, 7));
        // The backup name keeps only hours and minutes; the safety copy adds seconds, so 09:05:07
        // gives 0905 and 090507.
        QCOMPARE(Cadangan::namaCadangan(when), QStringLiteral("dataast-20260304-0905.sdb"));
        QCOMPARE(Cadangan::namaSebelumPulih(when),
                 QStringLiteral("dataast-sebelum-pulih-20260304-090507.sdb"));
    }

    void backupIsACheckedCopyEvenWithAReadOpen()
    {
        WorkFolder work;
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        // The query stays open across the backup, so the copy is taken while a read holds the
        // file.
        dm.OpenQuery(dm.quAset, QStringLiteral("select * from aset")); // a read in progress
        Cadangan::backup(dm, work.path("salinan.sdb"));
        dm.quAset.Close();
        QCOMPARE(contents(work.path("salinan.sdb")), contents());
        // Nothing but the register and the copy is left in the folder.
        QCOMPARE(files(work), (QStringList{"dataast.sdb", "salinan.sdb"}));
        const Cadangan::Info info = Cadangan::periksa(work.path("salinan.sdb"));
        // periksa reads the copy back and counts all five sample rows, the deleted one among them.
        QCOMPARE(info.jumlahAset, qint64(5));
    }

    void backupToAnUnusableTargetLeavesNoFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << "x/salinan.sdb";
        // Backing up onto the open file itself is refused just like a path into a missing folder.
        QTest::newRow("the open database itself") << "dataast.sdb";
    }
    void backupToAnUnusableTargetLeavesNoFile()
    {
        QFETCH(QString, target);
        WorkFolder work;
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        const QString before = contents();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Cadangan::backup(dm, work.path(target)));
        // The failed call leaves no partial file and no other name beside the register.
        QCOMPARE(files(work), QStringList{"dataast.sdb"});
        // The connection still writes to the file that has the name.
        dm.setStatus(1, QStringLiteral("0"));
        // The rows read from disk now differ, which shows the connection still writes the file on
        // disk.
        QVERIFY(contents() != before);
    }

    void restoreReplacesContentsAndKeepsASafetyCopy()
    {
        WorkFolder work;
        {
            // The block closes the direct connection before the program opens its register.
            auto raw = openRaw(work.path("cadangan.sdb"));
            createAsetTable(raw);
            addSampleAssets(raw);
        }
        TdmAset dm;
        openProgram(dm);
        // No sample register was written here, so the program's register holds only this row and
        // the safety copy has to hold exactly it.
        dm.InsertAset({1, "Kini", "K-1", QDate(2024, 1, 2), "Rak", 5, "S", "", "1"});
        const QString now = contents();
        const QString backup = contents(work.path("cadangan.sdb"));

        Cadangan::restore(dm, work.path("cadangan.sdb"), work.path("sebelum.sdb"));
        QCOMPARE(contents(), backup);
        // The safety copy holds what the register held just before the restore.
        QCOMPARE(contents(work.path("sebelum.sdb")), now);
        // The open connection sees the restored rows.
        QCOMPARE(dm.ReadAset(3).namaaset, QStringLiteral("Kursi ergonomis"));
        // The restore adds one history entry for key 1, naming the backup by its file name only,
        // not its path.
        const QVector<Riwayat::Entry> entries = Riwayat::forAsset(dm, 1);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].aksi, QString::fromLatin1(Riwayat::PulihCadangan));
        QCOMPARE(entries[0].keterangan, QStringLiteral("cadangan.sdb"));
        QCOMPARE(files(work), (QStringList{"cadangan.sdb", "dataast.sdb", "sebelum.sdb"}));
    }

    // Backups another tool made or tampered with: only their rows come back,
    // in a register shaped as this program makes one.
    void restoreTakesOnlyData_data()
    {
        QTest::addColumn<QByteArray>("before"); // run on the empty file
        QTest::addColumn<QByteArray>("table");  // the file's aset
        QTest::addColumn<QByteArray>("after");  // run once the rows are in
        // The aset table as this program creates it, for the rows whose trap lies elsewhere.
        const QByteArray ours = Schema::createStatement(Schema::Aset);
        const QByteArray riwayat = Schema::createStatement(Schema::Riwayat);
        // Each row gives a backup with the same rows as the plain file plus an object or setting
        // that would alter data or the file once the program writes: triggers, a view, an index,
        // extra columns, constraints, WAL mode, text keys or another page size.
        QTest::newRow("trigger on aset")
            << QByteArray() << ours
            << QByteArray("CREATE TRIGGER t AFTER UPDATE ON aset BEGIN UPDATE aset SET harga=1 "
                          "WHERE noidx<>new.noidx; END");
        QTest::newRow("trigger on riwayat")
            << QByteArray() << ours
            << riwayat + "; CREATE TRIGGER r AFTER INSERT ON riwayat BEGIN UPDATE aset "
                         "SET harga=1; END";
        QTest::newRow("trigger on insert")
            << QByteArray() << ours
            << QByteArray("CREATE TRIGGER t AFTER INSERT ON aset BEGIN DELETE FROM aset "
                          "WHERE noidx<>new.noidx; END");
        QTest::newRow("view") << QByteArray() << ours
                              << QByteArray("CREATE VIEW semua AS SELECT * FROM aset");
        QTest::newRow("index") << QByteArray() << ours
                               << QByteArray("CREATE UNIQUE INDEX ix ON aset(noserial, noidx)");
        // The backup's aset has two columns more than the program's, both NOT NULL and one with a
        // CHECK.
        QTest::newRow("extra NOT NULL column")
            << QByteArray()
            << QByteArray("CREATE TABLE aset (noidx INTEGER PRIMARY KEY, useraset, noaset, "
                          "tglbeli, namaaset, harga REAL, noserial, keterangan, status, "
                          "kode VARCHAR NOT NULL DEFAULT 'x' CHECK (kode <> ''), "
                          "lain INTEGER NOT NULL DEFAULT 0)")
            << QByteArray("UPDATE aset SET lain = noidx");
        // The later edit to price 99000000 and number A-001-LAMA breaks both CHECKs, the price
        // being over 20000000 and the number 10 characters long, so the edit fails if they are
        // kept.
        QTest::newRow("CHECK constraint")
            << QByteArray()
            << QByteArray("CREATE TABLE aset (noidx INTEGER PRIMARY KEY, useraset VARCHAR, "
                          "noaset VARCHAR, tglbeli DATE, namaaset VARCHAR, harga REAL "
                          "CHECK (harga < 20000000), noserial VARCHAR, keterangan VARCHAR, "
                          "status VARCHAR, CHECK (length(noaset) < 6))")
            << QByteArray();
        // The journal mode is set before the table, so the backup file itself is in WAL mode.
        QTest::newRow("WAL mode") << QByteArray("PRAGMA journal_mode = WAL") << ours
                                  << QByteArray();
        // Keys are stored as text in a table without rowid; their text still concatenates the same
        // way in contents(), so the rows must compare equal after the restore.
        QTest::newRow("TEXT keys")
            << QByteArray()
            << QByteArray("CREATE TABLE aset (noidx TEXT PRIMARY KEY, useraset TEXT, noaset TEXT, "
                          "tglbeli, namaaset TEXT, harga, noserial TEXT, keterangan TEXT, "
                          "status TEXT) WITHOUT ROWID")
            << QByteArray("UPDATE aset SET noidx = CAST(noidx AS TEXT)");
        // A smaller page size and auto_vacuum; the register's page size is checked below against
        // that of a fresh register.
        QTest::newRow("other page size")
            << QByteArray("PRAGMA page_size = 1024; PRAGMA auto_vacuum = FULL") << ours
            << QByteArray();
    }
    void restoreTakesOnlyData()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, after);
        WorkFolder work;
        {
            auto plain = openRaw(work.path("biasa.sdb"));
            createAsetTable(plain);
            addSampleAssets(plain);
        }
        {
            auto raw = openRaw(work.path("cadangan.sdb"));
            // Per row: file settings first, then the table, then the plain rows copied in, then
            // the extra objects, so no trigger fires during the copy.
            if (!before.isEmpty())
                raw.exec(before.constData());
            raw.exec(table.constData());
            raw.exec("ATTACH 'biasa.sdb' AS biasa");
            raw.exec("INSERT INTO aset (noidx, useraset, noaset, tglbeli, namaaset, harga, "
                     "noserial, keterangan, status) SELECT * FROM biasa.aset");
            raw.exec("DETACH biasa");
            if (!after.isEmpty())
                raw.exec(after.constData());
        }
        const QString backup = contents(work.path("cadangan.sdb"));
        // The traps have not yet changed any row, so backup and plain file read the same before
        // the restore.
        QCOMPARE(backup, contents(work.path("biasa.sdb")));
        // Reads the backup's bytes, to show after the restore that the file was only read.
        auto bytes = [&] {
            QFile f(work.path("cadangan.sdb"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray backupBytes = bytes();

        // A fresh register holding the tables the restore leaves: the
        // restore also writes the register's generation into the settings.
        {
            TdmAset fresh;
            fresh.DBCon.DatabaseName = work.path("baru.sdb");
            fresh.DBCon.Open();
            fresh.InsertAset({1, "x", "x", QDate(2024, 1, 2), "x", 1, "", "", "1"});
            Pengaturan::save(fresh, QStringLiteral("x"), QStringLiteral("x"));
        }
        TdmAset dm;
        openProgram(dm);
        dm.InsertAset({1, "Kini", "K-1", QDate(2024, 1, 2), "Rak", 5, "S", "", "1"});
        QVERIFY(Cadangan::restore(dm, work.path("cadangan.sdb"), work.path("sebelum.sdb")));

        QCOMPARE(contents(), backup);
        // The register ends with exactly the schema objects of a fresh one, so none of the
        // backup's extra objects came along.
        QCOMPARE(schemaOf(work.path("dataast.sdb")), schemaOf(work.path("baru.sdb")));
        // Even a WAL backup leaves the register in delete journal mode.
        QCOMPARE(pragma(work.path("dataast.sdb"), "journal_mode"), QStringLiteral("delete"));
        QCOMPARE(pragma(work.path("dataast.sdb"), "page_size"),
                 pragma(work.path("baru.sdb"), "page_size"));
        // user_version is set to the program's schema version whatever the backup held.
        QCOMPARE(pragma(work.path("dataast.sdb"), "user_version"),
                 QString::number(Schema::kVersion));
        // The backup was only read, and nothing was left beside it.
        QCOMPARE(bytes(), backupBytes);
        QCOMPARE(files(work), (QStringList{"baru.sdb", "biasa.sdb", "cadangan.sdb", "dataast.sdb",
                                           "sebelum.sdb"}));

        // An ordinary edit changes its row and nothing else; an add at any
        // price and asset number works.
        const QStringList rows = asetDump();
        AsetChanges changes;
        // Row 0 of the dump is asset 1; every other row must stay as it was, which a kept update
        // trigger setting harga to 1 elsewhere would break.
        changes.harga = 99000000;
        changes.noaset = QStringLiteral("A-001-LAMA");
        dm.UpdateAset(1, changes);
        const QStringList edited = asetDump();
        QCOMPARE(edited.mid(1), rows.mid(1));
        QVERIFY(edited[0] != rows[0]);
        // The add, with a price of 50000000 and an empty number, must leave the first five rows as
        // edited, which the insert trigger deleting every other row would break.
        dm.InsertAset({6, "", "", QDate(2024, 1, 2), "Lemari", 50000000, "", "", "1"});
        QCOMPARE(asetDump().mid(0, 5), edited);
    }

    // Our other tables come back with their rows, through the columns the
    // backup has: an older history without its later column included.
    void otherTablesComeBackWithTheirRows()
    {
        WorkFolder work;
        {
            auto raw = openRaw(work.path("cadangan.sdb"));
            createAsetTable(raw);
            addSampleAssets(raw);
            raw.exec(Schema::createStatement(Schema::Identitas));
            raw.exec(Schema::createStatement(Schema::AsetFiskal));
            raw.exec(Schema::createStatement(Schema::Pengaturan));
            // An older riwayat without noidx_akhir; its rows must come back through the columns
            // both tables share.
            raw.exec("CREATE TABLE riwayat (id INTEGER PRIMARY KEY, waktu VARCHAR NOT NULL, "
                     "noidx INTEGER, aksi VARCHAR NOT NULL, rincian VARCHAR, keterangan VARCHAR)");
            raw.exec("INSERT INTO identitas VALUES (1, 'SD Negeri 1', 'Jl. Mawar', 'NPSN 1')");
            raw.exec("INSERT INTO asetfiskal (noidx, kelompok, metode, bulanmulai, tahunmulai) "
                     "VALUES (2, '1', 'GL', 3, 2020)");
            raw.exec("INSERT INTO pengaturan VALUES ('printer', 'label')");
            raw.exec("INSERT INTO riwayat VALUES (7, '2024-01-02T03:04:05', 2, 'ubah', "
                     "'[]', 'x')");
            // Under this trigger any insert into identitas aborts, yet the restored identitas must
            // still hold the backup's row.
            raw.exec("CREATE TRIGGER i BEFORE INSERT ON identitas BEGIN "
                     "SELECT raise(abort, 'ditolak'); END");
        }
        const char *const tables[] = {
            "select * from identitas", "select * from asetfiskal",
            // Beside the register's generation, which every restore writes anew.
            "select * from pengaturan where kunci <> 'generasi'",
            "select id, waktu, noidx, aksi, rincian, keterangan from riwayat where id = 7"};
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        QVERIFY(Cadangan::restore(dm, work.path("cadangan.sdb"), work.path("sebelum.sdb")));
        for (const char *sql : tables)
            QCOMPARE(queryDump(work.path(), sql), queryDump(work.path("cadangan.sdb"), sql));
        QCOMPARE(dm.ReadOrganisasi().nama, QStringLiteral("SD Negeri 1"));
        // Two history rows: the restored id 7 and the entry the restore itself adds; the column
        // the old table lacked is NULL in both.
        QCOMPARE(queryDump(work.path(), "select count(*), count(noidx_akhir) from riwayat"),
                 QStringList{"2|0"});
    }

    void aBackupLackingColumnsOfOurOtherTablesIsRefused()
    {
        WorkFolder work;
        {
            auto raw = openRaw(work.path("cadangan.sdb"));
            createAsetTable(raw);
            addSampleAssets(raw);
            // riwayat lacks waktu and aksi: the error names both, and neither the register nor the
            // folder changes.
            raw.exec("CREATE TABLE riwayat (id INTEGER PRIMARY KEY, noidx INTEGER, rincian)");
        }
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        const QString before = contents();
        try {
            Cadangan::restore(dm, work.path("cadangan.sdb"), work.path("sebelum.sdb"));
            QFAIL("the file was restored");
        } catch (const korvat::Error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(
                         QStringLiteral("tabel riwayat tidak memiliki kolom waktu, aksi")),
                     e.what());
        }
        QCOMPARE(contents(), before);
        QCOMPARE(files(work), (QStringList{"cadangan.sdb", "dataast.sdb"}));
    }

    // The price range the entry dialog keeps holds for a restore too; a
    // negative price from older data is no reason to refuse.
    void aBackupWithAPriceBeyondTheRangeIsRefused_data()
    {
        QTest::addColumn<double>("harga");
        QTest::addColumn<bool>("refused");
        // The bound is fifteen nines; one more, 1e15, is refused, and the message names the asset
        // by its number A-2.
        QTest::newRow("the largest price") << 999999999999999.0 << false;
        QTest::newRow("one above") << 1000000000000000.0 << true;
        QTest::newRow("20 digits") << 1e20 << true;
        // A negative price such as -5000 passes the check.
        QTest::newRow("negative") << -5000.0 << false;
    }
    void aBackupWithAPriceBeyondTheRangeIsRefused()
    {
        QFETCH(double, harga);
        QFETCH(bool, refused);
        WorkFolder work;
        {
            auto raw = openRaw(work.path("cadangan.sdb"));
            createAsetTable(raw);
            addRow(raw, 1, "U", "A-1", 2458484.5, "Meja", 5, "", "", "1");
            addRow(raw, 2, "U", "A-2", 2458484.5, "Gedung", harga, "", "", "1");
        }
        if (!refused) {
            // An accepted file counts both of its rows.
            QCOMPARE(Cadangan::periksa(work.path("cadangan.sdb")).jumlahAset, 2);
            return;
        }
        try {
            Cadangan::periksa(work.path("cadangan.sdb"));
            QFAIL("accepted");
        } catch (const korvat::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("aset nomor A-2 di atas")),
                     qPrintable(e.message()));
        }
    }

    // Two restores in the same second: each keeps a copy of its own, and the
    // first holds the data from before either.
    void safetyCopiesNeverOverwrite()
    {
        WorkFolder work;
        {
            auto raw = openRaw(work.path("cadangan.sdb"));
            createAsetTable(raw);
            addSampleAssets(raw);
        }
        TdmAset dm;
        openProgram(dm);
        dm.InsertAset({1, "Kini", "K-1", QDate(2024, 1, 2), "Rak", 5, "S", "", "1"});
        const QString original = contents();
        const QDateTime when(QDate(2026, 3, 4), QTime(9, 5, 7));
        // sebelumPulihDi picks a free name in the folder for the given time: the first restore
        // takes the plain name, so the same second then gives the name with -2.
        const QString first = Cadangan::sebelumPulihDi(work.path("."), when);
        QVERIFY(Cadangan::restore(dm, work.path("cadangan.sdb"), first));
        const QString second = Cadangan::sebelumPulihDi(work.path("."), when);
        QVERIFY(Cadangan::restore(dm, work.path("cadangan.sdb"), second));
        QCOMPARE(QFileInfo(first).fileName(),
                 QStringLiteral("dataast-sebelum-pulih-20260304-090507.sdb"));
        QCOMPARE(QFileInfo(second).fileName(),
                 QStringLiteral("dataast-sebelum-pulih-20260304-090507-2.sdb"));
        QCOMPARE(contents(first), original);
        QCOMPARE(contents(second), contents(work.path("cadangan.sdb")));

        // A name taken meanwhile, or a folder it cannot be written to,
        // stops the restore before anything changes.
        const QString now = contents();
        // Reusing the -2 name, now taken, or a path in a missing folder must throw before the
        // register changes.
        for (const QString &taken : {second, work.path("hilang/sebelum.sdb")}) {
            QVERIFY_THROWS_EXCEPTION(korvat::Error,
                                     Cadangan::restore(dm, work.path("cadangan.sdb"), taken));
            QCOMPARE(contents(), now);
        }
        QCOMPARE(contents(second), contents(work.path("cadangan.sdb")));
        // Four files: the backup, the register and the two safety copies; the refused attempts
        // left nothing behind.
        QCOMPARE(files(work).size(), 4);
    }

    // Batal before the contents are replaced leaves the register and the
    // folder as they were.
    void cancelledRestoreChangesNothing_data()
    {
        QTest::addColumn<int>("stopAt");   // the report of progress that answers Batal
        QTest::addColumn<int>("doneThen"); // the rows it reports done
        // With 12000 rows progress is reported at 0, 5000, 10000 and 12000 done; the callback
        // answers Batal at report number stopAt, so stopAt 1 stops at 5000 and stopAt 3 once every
        // row is copied.
        QTest::newRow("at the start") << 0 << 0;
        QTest::newRow("after a chunk") << 1 << 5000;
        QTest::newRow("with every row copied") << 3 << 12000;
    }
    void cancelledRestoreChangesNothing()
    {
        QFETCH(int, stopAt);
        QFETCH(int, doneThen);
        WorkFolder work;
        {
            auto raw = openRaw(work.path("cadangan.sdb"));
            createAsetTable(raw);
            // One transaction keeps the 12000 inserts to a single commit.
            SQLite::Transaction trx(raw);
            for (int i = 1; i <= 12000; ++i)
                addRow(raw, i, "U", QByteArray::number(i).constData(), 2458484.5, "Barang", i, "",
                       "", "1");
            trx.commit();
        }
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        const QString before = contents();
        QVector<QPair<int, int>> reports;
        const bool done = Cadangan::restore(dm, work.path("cadangan.sdb"), work.path("sebelum.sdb"),
                                            [&](int n, int total) {
                                                reports.append({n, total});
                                                // True goes on; right after the report at index
                                                // stopAt is appended the size exceeds stopAt, so
                                                // that report returns false.
                                                return reports.size() <= stopAt;
                                            });
        QVERIFY(!done);
        QCOMPARE(reports.size(), stopAt + 1);
        QCOMPARE(reports.last(), qMakePair(doneThen, 12000));
        // Even with every row copied, Batal leaves the register unchanged and writes no safety
        // copy.
        QCOMPARE(contents(), before);
        QCOMPARE(files(work), (QStringList{"cadangan.sdb", "dataast.sdb"}));
        // and without Batal the same file restores
        QVERIFY(Cadangan::restore(dm, work.path("cadangan.sdb"), work.path("sebelum.sdb")));
        // The last of the 12000 rows is visible through the open connection with its price.
        QCOMPARE(dm.ReadAset(12000).harga, 12000.0);
    }

    void refusedFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("text file") << "text"
                                   << "bukan basis data KORVAT";
        QTest::newRow("foreign SQLite file") << "foreign"
                                             << "tidak berisi tabel aset";
        QTest::newRow("aset lacking a column") << "narrow"
                                               << "tidak memiliki kolom status";
        QTest::newRow("missing file") << "missing"
                                      << "tidak ditemukan";
        QTest::newRow("made by a newer program") << "newer"
                                                 << "KORVAT yang lebih baru";
        // 'A-1' is not a whole number; the "twice" file repeats key 1, which its aset allows since
        // noidx there has no primary key.
        QTest::newRow("a key that is no whole number") << "textkey"
                                                       << "baris tabel aset";
        QTest::newRow("a key twice") << "twice"
                                     << "baris tabel aset";
    }
    void refusedFilesChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        WorkFolder work;
        const QString chosen = work.path("pilihan.sdb");
        if (kind == QLatin1String("text")) {
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain text, not an SQLite file at all.
            f.write("No. Aset;User\nA;B\n");
        } else if (kind == QLatin1String("foreign")) {
            openRaw(chosen).exec("create table pelanggan (id integer, nama text)");
        } else if (kind == QLatin1String("narrow")) {
            openRaw(chosen).exec("create table aset (noidx integer primary key, useraset, noaset, "
                                 "tglbeli, namaaset, harga, noserial, keterangan)");
        } else if (kind == QLatin1String("textkey") || kind == QLatin1String("twice")) {
            auto raw = openRaw(chosen);
            raw.exec("create table aset (noidx, useraset, noaset, tglbeli, namaaset, harga, "
                     "noserial, keterangan, status)");
            raw.exec(kind == QLatin1String("textkey")
                         ? "insert into aset values ('A-1', 'u', 'n', 1, 'x', 1, 's', '', '1')"
                         : "insert into aset values (1, 'u', 'n', 1, 'x', 1, 's', '', '1'), "
                           "(1, 'v', 'm', 1, 'y', 2, 't', '', '1')");
        } else if (kind == QLatin1String("newer")) {
            auto raw = openRaw(chosen);
            createAsetTable(raw);
            // user_version 99 marks the file as written by a newer program.
            raw.exec("PRAGMA user_version = 99");
        }
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        const QString before = contents();
        const QStringList filesBefore = files(work);
        try {
            Cadangan::restore(dm, chosen, work.path("sebelum.sdb"));
            QFAIL("the file was restored");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        // Register and folder stay as they were, with no safety copy written.
        QCOMPARE(contents(), before);
        QCOMPARE(files(work), filesBefore);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
