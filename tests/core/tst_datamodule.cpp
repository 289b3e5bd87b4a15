/*
 * Tests TdmAset against a real SQLite file. Each test builds dataast.sdb inside a fresh
 * WorkFolder, often seeds it through a raw connection from openRaw with createAsetTable and
 * addRow, then opens the module by setting DBCon.DatabaseName before DBCon.Open. The cases cover
 * how opening treats missing, foreign, incomplete and trigger-bearing files, and how stored dates
 * of several forms read back. They also cover which columns each write changes, key proposals, and
 * duplicate checks. A second raw connection that writes immediately confirms that no read, write
 * or failure leaves a lock or open transaction behind.
 */
#include "core/datamodule.h"
#include "core/error.h"
#include "core/fiskalstore.h"
#include "core/pengaturan.h"
#include "dbfixture.h"

#include <QFile>
#include <QTest>

#include <functional>

// Each slot with a _data twin runs once per row added there, and QFETCH reads that row's columns
// by name.
class TestDataModule : public QObject
{
    Q_OBJECT

    static void open(TdmAset &dm)
    {
        // The name is relative, so the module opens the same file that work.path() with no name
        // points at, which the foreign-file test depends on.
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm.DBCon.Open();
    }

    // dataast.sdb with table aset and one asset whose tglbeli is stored so.
    static void writeOneAsset(const QVariant &tglbeli)
    {
        auto raw = openRaw();
        createAsetTable(raw);
        // Only tglbeli varies, and every other column holds fixed filler, so a read succeeds or
        // fails on the date alone.
        addRow(raw, 1, "u", "n", tglbeli, "x", 1, "s", "", "1");
    }

    // The message of the error that opening throws; empty when it opens.
    static QString openError(TdmAset &dm)
    {
        // Only exceptions derived from std::exception become a message here; anything else still
        // propagates out of the test.
        try {
            open(dm);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

private slots:
    void missingFileIsCreatedWithTable()
    {
        WorkFolder work;
        TdmAset dm;
        open(dm);
        dm.OpenQuery(dm.quAset, QStringLiteral("select * from aset"));
        QVERIFY(dm.quAset.IsEmpty());
        // Opening a file that does not exist must create it with an empty aset table, and
        // CloseTable must also drop the connection.
        dm.CloseTable();
        QVERIFY(!dm.DBCon.Connected());

        auto raw = openRaw();
        SQLite::Statement info(raw, "select type from pragma_table_info('aset') where pk = 1");
        QVERIFY(info.executeStep());
        QCOMPARE(QString::fromStdString(info.getColumn(0).getString()), QStringLiteral("INTEGER"));
    }

    void existingFileWithoutTableGetsIt()
    {
        WorkFolder work;
        // A valid SQLite file holding only an unrelated table, which opening must accept and
        // extend with aset.
        openRaw().exec("create table other (x)");
        TdmAset dm;
        open(dm);
        // count(*) yields one row even on an empty table, so a non-empty result shows the table
        // now exists.
        dm.OpenQuery(dm.quAset, QStringLiteral("select count(*) from aset"));
        QVERIFY(!dm.quAset.IsEmpty());
    }

    void foreignFileIsRefusedAndKept()
    {
        WorkFolder work;
        // A 33-byte line repeated 200 times gives 6,600 bytes of plain text with no database
        // header.
        const QByteArray content = QByteArray("not a database at all, only text\n").repeated(200);
        {
            QFile f(work.path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TdmAset dm;
        const QString message = openError(dm);
        // The refusal must name the file, and afterwards the content must come back byte for byte,
        // so a refused file is neither rewritten nor turned into a database.
        QVERIFY2(message.contains(QStringLiteral("dataast.sdb")), qPrintable(message));
        QVERIFY(!dm.DBCon.Connected());
        QFile f(work.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    void tableMissingColumnsIsRefused()
    {
        WorkFolder work;
        // aset exists but has only two columns, and the error must name at least useraset and
        // status, two of the columns absent here.
        openRaw().exec("create table aset (noidx INTEGER PRIMARY KEY, noaset VARCHAR)");
        TdmAset dm;
        const QString message = openError(dm);
        QVERIFY2(message.contains(QStringLiteral("useraset")) &&
                     message.contains(QStringLiteral("status")),
                 qPrintable(message));
    }

    // A register holding another program's triggers or views is only read:
    // opening writes nothing, every write is refused with the reason, and
    // none of its triggers runs.
    void fileWithTriggersOrViewsOpensReadOnly_data()
    {
        // Each row's SQL runs after the two seed rows: a trigger that would rewrite harga on other
        // rows, riwayat plus a trigger on it, and a view.
        QTest::addColumn<QByteArray>("sql");
        QTest::newRow("trigger on aset")
            << QByteArray("CREATE TRIGGER t AFTER UPDATE ON aset BEGIN UPDATE aset SET harga=1 "
                          "WHERE noidx<>new.noidx; END");
        QTest::newRow("trigger on riwayat")
            << (QByteArray(Schema::createStatement(Schema::Riwayat)) +
                "; CREATE TRIGGER r BEFORE INSERT ON riwayat BEGIN UPDATE aset SET harga=1; END");
        QTest::newRow("view") << QByteArray("CREATE VIEW daftar AS SELECT * FROM aset");
    }
    void fileWithTriggersOrViewsOpensReadOnly()
    {
        QFETCH(QByteArray, sql);
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            // Julian day 2458484.5 is 2019-01-01, as dateForms checks.
            addRow(raw, 1, "u", "A-1", 2458484.5, "Meja", 100, "s", "", "1");
            addRow(raw, 2, "u", "A-2", 2458484.5, "Kursi", 200, "s", "", "1");
            raw.exec(sql.constData());
        }
        // A whole-file snapshot: equality after CloseTable shows that opening, the refused writes
        // and closing changed nothing on disk.
        auto bytes = [&] {
            QFile f(work.path());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        TdmAset dm;
        open(dm);
        // ForeignObjects must report the extra object, and reads must still return the seeded
        // harga.
        QVERIFY(dm.DBCon.ForeignObjects());
        QCOMPARE(dm.ReadAset(2).harga, 200.0);

        AsetChanges changes;
        changes.namaaset = QStringLiteral("Meja besar");
        // One write of each kind, and every one must throw korvat::Error whose message says the
        // file is open for reading only; QFAIL catches any that returns.
        const std::function<void()> writes[] = {
            [&] { dm.UpdateAset(1, changes); },
            [&] {
                dm.InsertAset({3, "u", "A-3", QDate(2024, 1, 2), "Rak", 5, "", "", "1"});
            },
            [&] { dm.DeleteAset(1); },
            [&] {
                dm.SaveOrganisasi({"Sekolah", "Jalan", ""});
            },
        };
        for (const auto &write : writes) {
            try {
                write();
                QFAIL("a write went through");
            } catch (const korvat::Error &e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(
                             QStringLiteral("hanya dibuka untuk dibaca")),
                         e.what());
            }
        }
        dm.CloseTable();
        QCOMPARE(bytes(), before);
    }

    void dateForms_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("read");
        // Julian values read back as the calendar day, dropping the .25 time of day. 43466 counts
        // days from 1899-12-30, the day NULL reads as, and lands on 2019-01-01. ISO text with a
        // time keeps only the date.
        QTest::newRow("Julian day number") << QVariant(2458484.5) << QDate(2019, 1, 1);
        QTest::newRow("Julian day with time of day") << QVariant(2458484.75) << QDate(2019, 1, 1);
        QTest::newRow("small day count") << QVariant(43466.0) << QDate(2019, 1, 1);
        QTest::newRow("ISO text") << QVariant(QStringLiteral("2020-05-17")) << QDate(2020, 5, 17);
        QTest::newRow("ISO text with time")
            << QVariant(QStringLiteral("2020-05-17 10:00:00")) << QDate(2020, 5, 17);
        QTest::newRow("NULL") << QVariant() << QDate(1899, 12, 30);
    }
    void dateForms()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDate, read);
        WorkFolder work;
        writeOneAsset(stored);
        TdmAset dm;
        open(dm);
        QCOMPARE(dm.ReadAset(1).tglbeli, read);
    }

    void unreadableDateThrows()
    {
        WorkFolder work;
        writeOneAsset(QStringLiteral("kemarin"));
        TdmAset dm;
        open(dm);
        // Text that cannot be read as a date makes ReadAset throw rather than fall back to a
        // default.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dm.ReadAset(1));
    }

    void unreadableDateForms_data()
    {
        QTest::addColumn<QVariant>("stored");
        // Another text layout, an impossible day, and numbers too large or too small to be a day
        // all count as unreadable, unlike NULL.
        QTest::newRow("words") << QVariant(QStringLiteral("kemarin"));
        QTest::newRow("a date in another form") << QVariant(QStringLiteral("17/05/2020"));
        QTest::newRow("no such day") << QVariant(QStringLiteral("2020-02-31"));
        QTest::newRow("number beyond year 9999") << QVariant(1e300);
        QTest::newRow("number before year 1") << QVariant(-1e300);
    }
    void unreadableDateForms()
    {
        QFETCH(QVariant, stored);
        WorkFolder work;
        writeOneAsset(stored);
        TdmAset dm;
        open(dm);
        dm.OpenQuery(dm.quAset, QStringLiteral("select tglbeli from aset"));
        // The two readers fail differently on the same cell: TryDate returns an invalid QDate,
        // while AsDate throws.
        QVERIFY(!dm.quAset.TryDate(0).isValid());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dm.quAset.AsDate(0));
        dm.quAset.Close();
        // A read that fails on the date leaves no lock behind.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dm.ReadAset(1));
        // ReadAset must close quAset on its way out, so the other connection below can write
        // without waiting.
        QVERIFY(!dm.quAset.Active());
        auto other = openRaw(); // waits for no lock
        other.exec("update aset set harga = 2");
    }

    void writesTouchOnlyTheirColumns_data()
    {
        // nulls selects a seed row with NULL cells; changed lists the columns whose stored form
        // may differ after the write.
        QTest::addColumn<bool>("nulls");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("delete changes the status alone")
            << false << "delete" << QStringList{"status"};
        QTest::newRow("delete keeps the NULLs") << true << "delete" << QStringList{"status"};
        QTest::newRow("edit of the name") << false << "name" << QStringList{"namaaset"};
        QTest::newRow("edit of date and price")
            << false << "date and price" << QStringList{"tglbeli", "harga"};
        QTest::newRow("edit of the name keeps the NULLs")
            << true << "name" << QStringList{"namaaset"};
        QTest::newRow("edit that changes nothing") << false << "nothing" << QStringList{};
    }
    void writesTouchOnlyTheirColumns()
    {
        QFETCH(bool, nulls);
        QFETCH(QString, write);
        QFETCH(QStringList, changed);
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            addForeignRow(raw, 1, "A-1", nulls);
        }
        // storedBytes captures each column's stored form before and after the write.
        // changedColumns must return exactly the expected list, so an empty edit writes nothing
        // and delete touches only status.
        const QStringList before = storedBytes(1);
        TdmAset dm;
        open(dm);
        AsetChanges changes;
        if (write == QLatin1String("delete")) {
            dm.DeleteAset(1);
        } else {
            if (write == QLatin1String("name"))
                changes.namaaset = QStringLiteral("Kursi");
            if (write == QLatin1String("date and price")) {
                changes.tglbeli = QDate(2019, 1, 1);
                changes.harga = 5;
            }
            dm.UpdateAset(1, changes);
        }
        const QStringList after = storedBytes(1);
        QCOMPARE(changedColumns(before, after), changed);
        if (write == QLatin1String("delete"))
            QCOMPARE(after[8], QStringLiteral("status text 30"));
        if (write == QLatin1String("date and price"))
            QCOMPARE(dm.ReadAset(1).tglbeli, QDate(2019, 1, 1));
    }

    void writesOfAMissingRowFail()
    {
        WorkFolder work;
        TdmAset dm;
        open(dm);
        AsetChanges changes;
        changes.namaaset = QStringLiteral("x");
        // Neither write treats a key that matches no row as success; both throw.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dm.UpdateAset(5, changes));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dm.DeleteAset(5));
    }

    void nextKey_data()
    {
        QTest::addColumn<qint64>("largest"); // 0: empty table
        QTest::addColumn<qint64>("next");    // 0: refused
        QTest::newRow("empty table") << qint64(0) << qint64(1);
        QTest::newRow("after the largest key") << qint64(41) << qint64(42);
        // One below the qint64 maximum still has a successor. At the maximum itself, NextNoIdx
        // must throw with a message quoting that key.
        QTest::newRow("the last key there is")
            << qint64(9223372036854775806) << qint64(9223372036854775807);
        QTest::newRow("no key after the largest integer")
            << qint64(9223372036854775807) << qint64(0);
    }
    void nextKey()
    {
        QFETCH(qint64, largest);
        QFETCH(qint64, next);
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            // With largest 0 no row is added, which gives the empty-table case.
            if (largest != 0)
                addRow(raw, largest, "u", "n", 2458484.5, "x", 1, "s", "", "1");
        }
        TdmAset dm;
        open(dm);
        if (next != 0) {
            QCOMPARE(dm.NextNoIdx(), next);
        } else {
            try {
                dm.NextNoIdx();
                QFAIL("a key past the largest integer was proposed");
            } catch (const std::runtime_error &e) {
                const QString message = QString::fromUtf8(e.what());
                QVERIFY2(message.contains(QStringLiteral("9223372036854775807")) &&
                             message.contains(QStringLiteral("tidak dapat ditambahkan")),
                         qPrintable(message));
            }
        }
        // Whether it answers or throws, NextNoIdx must leave quAset closed.
        QVERIFY(!dm.quAset.Active());
    }

    void takenNumbers()
    {
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            addRow(raw, 1, "u", "A-1", 2458484.5, "x", 1, "S-1", "", "1");
            addRow(raw, 2, "u", "A-2", 2458484.5, "x", 1, "S-2", "", "0");
        }
        TdmAset dm;
        open(dm);
        QVERIFY(dm.NoAsetTaken(QStringLiteral("A-2"), 1));  // deleted ones count
        QVERIFY(!dm.NoAsetTaken(QStringLiteral("A-2"), 2)); // its own row does not
        // Matching is case-sensitive, so a-2 is not taken by A-2.
        QVERIFY(!dm.NoAsetTaken(QStringLiteral("a-2"), 1));
        // NoSerialTaken applies the same rule to noserial, excluding the row whose key is the
        // second argument.
        QVERIFY(dm.NoSerialTaken(QStringLiteral("S-1"), 3));
        QVERIFY(!dm.NoSerialTaken(QStringLiteral("S-1"), 1));
        QVERIFY(!dm.quAset.Active());
    }

    void reopensAfterFailedOpen()
    {
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
        }
        TdmAset dm;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dm.DBCon.db()); // never opened
        // A zero busy timeout makes the locked open fail at once instead of waiting.
        dm.DBCon.BusyTimeoutMs = 0;
        auto other = openRaw();
        // An exclusive transaction on another connection keeps the module from opening the file.
        other.exec("begin exclusive");
        const QString failed = openError(dm);
        QVERIFY2(failed.contains(QStringLiteral("sedang dipakai program lain")),
                 qPrintable(failed));
        // Still locked: the next statement tries again and says why it failed.
        try {
            dm.OpenQuery(dm.quAset, QStringLiteral("select count(*) from aset"));
            QFAIL("opened a locked file");
        } catch (const std::exception &e) {
            QVERIFY2(
                QString::fromUtf8(e.what()).contains(QStringLiteral("sedang dipakai program lain")),
                e.what());
        }
        other.exec("rollback");
        // After the rollback, the same module connects on its next statement without another Open
        // call.
        dm.OpenQuery(dm.quAset, QStringLiteral("select count(*) as n from aset"));
        QCOMPARE(dm.quAset.AsInteger("n"), 0);
        QVERIFY(dm.DBCon.Connected());
    }

    void writesStoreTheValueForms()
    {
        WorkFolder work;
        TdmAset dm;
        open(dm);
        AsetRecord r;
        r.noidx = 7;
        // Leading and trailing spaces and a non-ASCII letter must be stored exactly as given.
        r.useraset = QStringLiteral(" Budi ");
        r.noaset = QStringLiteral("A-7");
        r.tglbeli = QDate(2019, 1, 1);
        r.namaaset = QStringLiteral("Kursi Ñ");
        r.harga = 1250000;
        r.noserial = QStringLiteral("S");
        r.keterangan = QString();
        r.status = QStringLiteral("1");
        dm.InsertAset(r);

        {
            auto raw = openRaw();
            // typeof shows the storage class. The key must be stored as integer, date and price as
            // real, and the date as Julian day 2458484.5 for 2019-01-01.
            SQLite::Statement st(raw,
                                 "select typeof(noidx), typeof(tglbeli), tglbeli, typeof(harga),"
                                 " useraset, namaaset, status from aset");
            QVERIFY(st.executeStep());
            QCOMPARE(st.getColumn(0).getString(), std::string("integer"));
            QCOMPARE(st.getColumn(1).getString(), std::string("real"));
            QCOMPARE(st.getColumn(2).getDouble(), 2458484.5);
            QCOMPARE(st.getColumn(3).getString(), std::string("real"));
            QCOMPARE(QString::fromStdString(st.getColumn(4).getString()), QStringLiteral(" Budi "));
            QCOMPARE(QString::fromStdString(st.getColumn(5).getString()),
                     QStringLiteral("Kursi Ñ"));
        }

        AsetChanges price;
        price.harga = 3;
        dm.UpdateAset(7, price);
        // A price-only update followed by setStatus must leave tglbeli untouched.
        dm.setStatus(7, QStringLiteral("0"));
        const AsetRecord back = dm.ReadAset(7);
        QCOMPARE(back.status, QStringLiteral("0"));
        QCOMPARE(back.harga, 3.0);
        QCOMPARE(back.tglbeli, QDate(2019, 1, 1));
    }

    void failedWriteLeavesNothing()
    {
        WorkFolder work;
        TdmAset dm;
        open(dm);
        AsetRecord r;
        r.noidx = 1;
        r.status = QStringLiteral("1");
        dm.InsertAset(r);
        // Same key again (another program took it since it was proposed):
        // the row takes the next free key.
        QCOMPARE(dm.InsertAset(r), qint64(2));
        AsetChanges price;
        price.harga = 3;
        // Key 99 does not exist, so the failed update must undo itself and the count stays at the
        // two inserted rows.
        QVERIFY_THROWS_EXCEPTION(std::exception, dm.UpdateAset(99, price));
        dm.OpenQuery(dm.quAset, QStringLiteral("select count(*) as n from aset"));
        QCOMPARE(dm.quAset.AsInteger("n"), 2);
        // The connection is usable after the failure, with no transaction left open.
        r.noidx = 3;
        dm.InsertAset(r);
    }

    // The list stays open on quAset after a load that stopped early; every
    // write still goes through and leaves no lock on the file behind.
    void writesWhileTheListIsOpen_data()
    {
        QTest::addColumn<QString>("write");
        // Six write paths, including settings through Pengaturan and fiscal data through
        // FiskalStore, each working on dm.
        for (const char *write : {"insert", "edit", "delete", "organisation", "setting", "fiscal"})
            QTest::newRow(write) << write;
    }
    void writesWhileTheListIsOpen()
    {
        QFETCH(QString, write);
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            // With 300 rows, the select * on quAset is still mid-read when the write runs.
            for (int i = 1; i <= 300; ++i)
                addRow(raw, i, "u", qPrintable(QStringLiteral("A-%1").arg(i)), 2458484.5, "x", 1,
                       "s", "", "1");
        }
        TdmAset dm;
        open(dm);
        dm.OpenQuery(dm.quAset, QStringLiteral("select * from aset"));
        QVERIFY(!dm.quAset.Eof()); // a read in progress
        if (write == QLatin1String("insert")) {
            AsetRecord r;
            r.noidx = 301;
            r.status = QStringLiteral("1");
            dm.InsertAset(r);
        } else if (write == QLatin1String("edit")) {
            AsetChanges changes;
            changes.namaaset = QStringLiteral("Meja");
            dm.UpdateAset(2, changes);
        } else if (write == QLatin1String("delete")) {
            dm.DeleteAset(2);
        } else if (write == QLatin1String("organisation")) {
            dm.SaveOrganisasi({QStringLiteral("PT Maju"), {}, {}});
        } else if (write == QLatin1String("setting")) {
            Pengaturan::save(dm, QStringLiteral("label.printer"), QStringLiteral("Termal"));
        } else {
            FiskalStore(dm).Simpan(
                2, {Fiskal::Kelompok::Kelompok1, Fiskal::Metode::GarisLurus, 1, 2019});
        }
        auto other = openRaw(); // no busy timeout: a held lock fails at once
        other.exec("update aset set harga = 2 where noidx = 1");
        // The list is loaded again after a write; it reads what was written.
        dm.OpenQuery(dm.quAset, QStringLiteral("select count(*) as n from aset"));
        // A write made during the open read must not be lost, so the fresh count includes the
        // inserted row.
        QCOMPARE(dm.quAset.AsInteger("n"), write == QLatin1String("insert") ? 301 : 300);
    }

    void badStatementThrows()
    {
        WorkFolder work;
        TdmAset dm;
        open(dm);
        // A statement on a missing table throws and must leave quAset inactive rather than half
        // open.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 dm.OpenQuery(dm.quAset, QStringLiteral("select * from nothing")));
        QVERIFY(!dm.quAset.Active());
    }

    void organisationDetails()
    {
        WorkFolder work;
        TdmAset dm;
        open(dm);
        // Before anything is saved, ReadOrganisasi returns empty fields instead of failing.
        QCOMPARE(dm.ReadOrganisasi().nama, QString());
        dm.SaveOrganisasi({QStringLiteral("PT Maju"), QStringLiteral("Jl. Merdeka 1"),
                           QStringLiteral("Bagian Umum")});
        // The second save replaces the first, including an empty keterangan that clears the
        // earlier value.
        dm.SaveOrganisasi({QStringLiteral("PT Maju Jaya"), QStringLiteral("Jl. Merdeka 2"), {}});
        dm.CloseTable();
        // A fresh module reads what the closed one saved, so the details are kept in the file
        // itself.
        TdmAset again;
        open(again);
        const OrgDetails d = again.ReadOrganisasi();
        QCOMPARE(d.nama, QStringLiteral("PT Maju Jaya"));
        QCOMPARE(d.alamat, QStringLiteral("Jl. Merdeka 2"));
        QCOMPARE(d.keterangan, QString());
    }
};

// QTEST_GUILESS_MAIN supplies main without a GUI application, and the moc include provides the
// slot metadata QTest runs from.
QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
