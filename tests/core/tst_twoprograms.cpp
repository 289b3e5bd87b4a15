/*
 * Runs this program's data module against rival processes launched from RIVAL_HELPER and checks
 * that concurrent edits, deletes, adds, restores and program claims are noticed rather than
 * silently overwritten. startRival launches the helper and waits for its "siap" line. finish sends
 * the go-ahead, closes stdin and collects the exit code and output, and runRival does both steps.
 * seed builds four rows in a fresh work folder. column reads one value back through SQL quote() so
 * that text, empty text and NULL stay distinguishable. Most tests seed, read through TdmAset, let
 * a rival act, then write and inspect what is stored.
 */
#include "core/cadangan.h"
#include "core/datamodule.h"
#include "core/pengaturan.h"
#include "dbfixture.h"

#include <QProcess>
#include <QTest>

#include <memory>

// Two KORVATs on one register: a rival process writes between this
// program's read and its write, and nothing is overwritten unseen.
class TestTwoPrograms : public QObject
{
    Q_OBJECT

    // A rival program, started and waiting after its read.
    static std::unique_ptr<QProcess> startRival(const QStringList &args)
    {
        // Any failure returns nullptr: not started within 10 s, no full line within 10 s, or a
        // first line other than "siap".
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(RIVAL_HELPER), args);
        if (!p->waitForStarted(10000))
            return nullptr;
        // Data may arrive in pieces, so the wait repeats until a complete line is buffered.
        while (!p->canReadLine())
            if (!p->waitForReadyRead(10000))
                return nullptr;
        if (p->readLine().trimmed() != "siap")
            return nullptr;
        return p;
    }

    // Lets it write; its exit code, and its output in out.
    static int finish(QProcess &p, QByteArray *out = nullptr)
    {
        // The newline is the rival's signal to perform its write, and closing the channel gives it
        // end of input.
        p.write("\n");
        p.closeWriteChannel();
        // A rival that does not exit within 30 s yields -1, which fails every comparison with 0.
        if (!p.waitForFinished(30000))
            return -1;
        if (out)
            *out = p.readAllStandardOutput();
        const QByteArray err = p.readAllStandardError();
        // Anything the rival printed to stderr is passed on through qInfo so that a failing run
        // can be diagnosed.
        if (!err.isEmpty())
            qInfo("rival: %s", err.constData());
        return p.exitCode();
    }

    static int runRival(const QStringList &args)
    {
        auto p = startRival(args);
        // A rival that could not be started also gives -1.
        return p ? finish(*p) : -1;
    }

    static QString column(const char *name, qint64 noidx)
    {
        auto raw = openRaw();
        // quote() returns a SQL literal: 'Rival' keeps its quotes, an empty string reads as '',
        // and NULL reads as NULL, while a missing row gives "(none)".
        SQLite::Statement st(raw,
                             std::string("select quote(") + name + ") from aset where noidx = ?");
        st.bind(1, static_cast<int64_t>(noidx));
        return st.executeStep() ? QString::fromStdString(st.getColumn(0).getString())
                                : QStringLiteral("(none)");
    }

    static void seed()
    {
        auto raw = openRaw();
        createAsetTable(raw);
        addRow(raw, 1, "Budi", "A-1", 2458484.5, "Meja", 1250000, "S-1", "catatan", "1");
        addRow(raw, 2, "Sari", "A-2", 2458485.5, "Kursi", 350000, "S-2", "", "1");
        // Keys 3 and 4 are the rows the data table describes as foreign bytes and NULLs; only key
        // 4 passes true.
        addForeignRow(raw, 3, "A-3");
        addForeignRow(raw, 4, "A-4", true);
    }

    static void open(TdmAset &dm)
    {
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm.DBCon.Open();
    }

private slots:
    void writeAfterRivalChange_data()
    {
        // Besides "edit" and "delete", "edit2" makes the rival edit key noidx+1 instead of the row
        // this program read.
        QTest::addColumn<QString>("rival"); // what the rival does first, "" nothing
        QTest::addColumn<QString>("own");   // "edit" or "delete"
        QTest::addColumn<qint64>("noidx");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("keterangan"); // stored afterwards
        QTest::addColumn<QString>("status");
        // Trace: the rival sets row 1's keterangan to 'Rival', the own edit is refused, so 'Rival'
        // stays and status is still '1'.
        QTest::newRow("same field edited in both") << "edit"
                                                   << "edit" << qint64(1) << true << "'Rival'"
                                                   << "'1'";
        // The rival's delete leaves status '0', and the refused edit leaves row 1's original
        // 'catatan' in place.
        QTest::newRow("edit after rival deleted") << "delete"
                                                  << "edit" << qint64(1) << true << "'catatan'"
                                                  << "'0'";
        QTest::newRow("delete after rival edited") << "edit"
                                                   << "delete" << qint64(2) << true << "'Rival'"
                                                   << "'1'";
        // Row 2 was seeded with an empty keterangan, which quote() shows as ''.
        QTest::newRow("delete after rival deleted") << "delete"
                                                    << "delete" << qint64(2) << true << "''"
                                                    << "'0'";
        // Rows the program would not write itself read back as they are stored.
        QTest::newRow("foreign bytes, nothing elsewhere")
            << ""
            << "edit" << qint64(3) << false << "'Saya'"
            << "'1'";
        // With no rival, the own delete goes through: status becomes '0' and keterangan keeps its
        // NULL.
        QTest::newRow("NULLs, nothing elsewhere") << ""
                                                  << "delete" << qint64(4) << false << "NULL"
                                                  << "'0'";
        // The rival changes key 2, so the own edit of key 1 is not refused and stores 'Saya'.
        QTest::newRow("rival edited another asset") << "edit2"
                                                    << "edit" << qint64(1) << false << "'Saya'"
                                                    << "'1'";
    }

    void writeAfterRivalChange()
    {
        QFETCH(QString, rival);
        QFETCH(QString, own);
        QFETCH(qint64, noidx);
        QFETCH(bool, refused);
        QFETCH(QString, keterangan);
        QFETCH(QString, status);
        WorkFolder work;
        seed();
        TdmAset dm;
        open(dm);
        AsetVersi dibaca;
        // dibaca records the row as it was read here, and it is the baseline passed to the later
        // UpdateAset or DeleteAset.
        dm.ReadAset(noidx, UnreadableDate::Invalid, &dibaca);
        // harga is never changed by either side, so it must match this value in every case.
        const QString before = column("harga", noidx);

        if (rival == QLatin1String("edit2"))
            QCOMPARE(runRival({"edit", work.path(), QString::number(noidx + 1), "Rival"}), 0);
        else if (!rival.isEmpty())
            QCOMPARE(runRival({rival, work.path(), QString::number(noidx), "Rival"}), 0);

        QString message;
        try {
            if (own == QLatin1String("edit")) {
                AsetChanges changes;
                changes.keterangan = QStringLiteral("Saya");
                // Only keterangan is set, so refusal comes from the stored row differing from
                // dibaca, not from a clash in harga.
                dm.UpdateAset(noidx, changes, dibaca);
            } else {
                dm.DeleteAset(noidx, dibaca);
            }
        } catch (const AsetBerubah &e) {
            // A row-level change must be reported as Baris, not as a restore.
            QCOMPARE(e.sebab(), AsetBerubah::Baris);
            message = e.message();
        }
        // An empty message means no AsetBerubah was thrown, i.e. the write went through.
        QCOMPARE(!message.isEmpty(), refused);
        if (refused) {
            // Says when and by what, and what to do.
            QVERIFY2(message.contains(QLatin1String("di tempat lain (")), qPrintable(message));
            // The expected word depends on whether the rival edited or deleted.
            QVERIFY2(message.contains(rival == QLatin1String("edit") ? "Ubah" : "Hapus"),
                     qPrintable(message));
            QVERIFY2(message.contains(QLatin1String("periksa data terbaru")), qPrintable(message));
        }
        QCOMPARE(column("keterangan", noidx), keterangan);
        QCOMPARE(column("status", noidx), status);
        QCOMPARE(column("harga", noidx), before);
    }

    void twoAddsWithTheSameProposedKey_data()
    {
        QTest::addColumn<QString>("first"); // asset number the clerk leaves or types
        QTest::addColumn<QString>("second");
        // "-" leaves the proposed asset number in place; any other value is typed over it.
        QTest::newRow("proposed numbers kept") << "-"
                                               << "-";
        QTest::newRow("numbers typed") << "B-1"
                                       << "B-2";
        QTest::newRow("one kept, one typed") << "-"
                                             << "B-2";
    }

    void twoAddsWithTheSameProposedKey()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        WorkFolder work;
        seed();
        // Both helpers have read and proposed a key before either is told to write.
        auto a = startRival({"add", work.path(), first});
        auto b = startRival({"add", work.path(), second});
        QVERIFY(a && b);
        // Both proposed key 5; both save at once.
        a->write("\n");
        b->write("\n");
        QByteArray outA, outB;
        QCOMPARE(finish(*a, &outA), 0);
        QCOMPARE(finish(*b, &outB), 0);
        // Each helper's stored key is taken as the last space-separated word of its output.
        const qint64 keyA = outA.trimmed().split(' ').last().toLongLong();
        const qint64 keyB = outB.trimmed().split(' ').last().toLongLong();
        // The seed holds keys 1 to 4, so the two adds must end up at 5 and 6, in either order,
        // with none lost or shared.
        QCOMPARE(QSet<qint64>({keyA, keyB}), QSet<qint64>({5, 6}));
        // A number kept as proposed follows the key; a typed one stays.
        auto expected = [](const QString &typed, qint64 key) {
            // For example, "-" saved under key 6 expects '6', while a typed "B-2" expects 'B-2'
            // whatever the key.
            return "'" + (typed == QLatin1String("-") ? QString::number(key) : typed) + "'";
        };
        QCOMPARE(column("noaset", keyA), expected(first, keyA));
        QCOMPARE(column("noaset", keyB), expected(second, keyB));
        auto raw = openRaw();
        // 4 seeded rows plus 2 adds gives 6 rows, and riwayat must hold exactly two 'tambah'
        // entries.
        QCOMPARE(raw.execAndGet("select count(*) from aset").getInt(), 6);
        QCOMPARE(raw.execAndGet("select count(*) from riwayat where aksi = 'tambah'").getInt(), 2);
    }

    void addWhoseNumberFollowsIntoATakenNumber()
    {
        WorkFolder work;
        seed();
        {
            auto raw = openRaw();
            // Key 5 is taken and holds asset number "6", so a number that follows the next free
            // key (6) collides.
            addRow(raw, 5, "Ani", "6", 2458484.5, "Rak", 1, "S-5", "", "1");
        }
        // Proposed 5 before the rival took it; 6 is taken as an asset number.
        TdmAset dm;
        open(dm);
        AsetRecord r{4, "Saya", "4", QDate(2024, 1, 1), "Meja", 1, "S", "", "1"};
        try {
            // With true the number follows the key, so this insert must be refused before anything
            // is written.
            dm.InsertAset(r, true);
            QFAIL("a second asset number 6 was written");
        } catch (const korvat::Error &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Ada nomor aset yang sama, silahkan berikan nomor lain"));
        }
        QCOMPARE(column("noidx", 6), QStringLiteral("(none)"));
        // A typed number stays as typed under the next free key.
        r.noaset = QStringLiteral("C-1");
        // With false the typed number is kept, and the next free key, 6, is returned.
        QCOMPARE(dm.InsertAset(r, false), qint64(6));
        QCOMPARE(column("noaset", 6), QStringLiteral("'C-1'"));
    }

    void restoreInRivalThenEdit()
    {
        WorkFolder work;
        seed();
        // A backup whose key 2 is another asset.
        {
            // The backup's key 2 holds a different asset with its own keterangan.
            auto raw = openRaw(work.path("cadangan.sdb"));
            createAsetTable(raw);
            addRow(raw, 1, "Budi", "A-1", 2458484.5, "Meja", 1250000, "S-1", "catatan", "1");
            addRow(raw, 2, "Dewi", "P-9", 2458490.5, "Papan tulis", 90000, "S-9", "lama", "1");
        }
        TdmAset dm;
        open(dm);
        AsetVersi dibaca;
        QCOMPARE(dm.ReadAset(2, UnreadableDate::Invalid, &dibaca).namaaset,
                 QStringLiteral("Kursi"));

        // The rival restores the backup over the register, keeping the replaced file as
        // sebelum.sdb.
        QCOMPARE(
            runRival({"restore", work.path(), work.path("cadangan.sdb"), work.path("sebelum.sdb")}),
            0);

        AsetChanges changes;
        changes.keterangan = QStringLiteral("Saya");
        // Two attempts show that the refusal does not clear itself after the first throw while
        // dibaca still predates the restore.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                dm.UpdateAset(2, changes, dibaca);
                QFAIL("an edit read before the restore was written");
            } catch (const AsetBerubah &e) {
                QCOMPARE(e.sebab(), AsetBerubah::Pemulihan);
                QVERIFY2(e.message().contains(QLatin1String("dipulihkan dari cadangan")),
                         qPrintable(e.message()));
            }
        }
        // The backup's values are still in place, so neither attempt wrote anything.
        QCOMPARE(column("keterangan", 2), QStringLiteral("'lama'"));
        QCOMPARE(column("namaaset", 2), QStringLiteral("'Papan tulis'"));

        // A fresh read after the reload writes as usual.
        dm.ReadAset(2, UnreadableDate::Invalid, &dibaca);
        dm.UpdateAset(2, changes, dibaca);
        QCOMPARE(column("keterangan", 2), QStringLiteral("'Saya'"));
    }

    void everyWriteNoticesARivalRestoreOnce_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("add") << "add";
        QTest::newRow("setting") << "setting";
    }

    void everyWriteNoticesARivalRestoreOnce()
    {
        QFETCH(QString, write);
        WorkFolder work;
        seed();
        TdmAset dm;
        open(dm);
        // The backup is taken through this program's own module; the restore itself happens in the
        // rival.
        Cadangan::backup(dm, work.path("cadangan.sdb"));
        QCOMPARE(
            runRival({"restore", work.path(), work.path("cadangan.sdb"), work.path("sebelum.sdb")}),
            0);
        auto doWrite = [&] {
            if (write == QLatin1String("add"))
                dm.InsertAset({5, "Saya", "A-5", QDate(2024, 1, 1), "Rak", 1, "S-5", "", "1"});
            else
                Pengaturan::save(dm, QStringLiteral("coba"), QStringLiteral("1"));
        };
        // The first write of either kind after the rival's restore must throw.
        QVERIFY_THROWS_EXCEPTION(AsetBerubah, doWrite());
        // The refused add wrote no row.
        QCOMPARE(column("noidx", 5), QStringLiteral("(none)"));
        // Repeating the same write now succeeds, so the restore is reported once, not on every
        // write.
        doWrite();
        QCOMPARE(Pengaturan::read(dm, QStringLiteral("coba"), QStringLiteral("1")),
                 QStringLiteral("1"));
    }

    // The first program on a file claims it; a second one only reads it,
    // and says why; the claim ends with the program, also when it is
    // killed, so the next program writes again.
    void secondProgramOnlyReads()
    {
        WorkFolder work;
        seed();
        auto first = startRival(
            {QStringLiteral("klaim"), QStringLiteral("dataast.sdb"), QStringLiteral("-")});
        QVERIFY(first);
        {
            TdmAset dm;
            // Only connections with KlaimProgram set take part in the claim.
            dm.DBCon.KlaimProgram = true;
            open(dm);
            QVERIFY(dm.DBCon.ClaimedElsewhere());
            QVERIFY2(dm.DBCon.ReadOnlyReason().contains(QStringLiteral("dibuka oleh KORVAT lain")),
                     qPrintable(dm.DBCon.ReadOnlyReason()));
            // Reads still work on a connection that lost the claim.
            QCOMPARE(dm.ReadAset(1).namaaset, QStringLiteral("Meja"));
            try {
                dm.DeleteAset(1);
                QFAIL("a second program wrote");
            } catch (const korvat::Error &e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("KORVAT lain")),
                         e.what());
            }
            // Connections without the claim (one program's own) still write.
            TdmAset own;
            open(own);
            QVERIFY(own.DBCon.ReadOnlyReason().isEmpty());
        }
        // The claim must end even though the holder is killed rather than closed normally.
        first->kill();
        QVERIFY(first->waitForFinished(10000));
        TdmAset dm;
        dm.DBCon.KlaimProgram = true;
        open(dm);
        QVERIFY(!dm.DBCon.ClaimedElsewhere());
        QVERIFY(dm.DBCon.ReadOnlyReason().isEmpty());
        dm.DeleteAset(1);
        // Deleting sets status '0' instead of removing the row.
        QCOMPARE(column("status", 1), QStringLiteral("'0'"));
        // Held now by this one: a rival started after it only reads.
        QProcess second;
        second.start(QStringLiteral(RIVAL_HELPER),
                     {QStringLiteral("klaim"), QStringLiteral("dataast.sdb"), QStringLiteral("-")});
        QVERIFY(second.waitForStarted(10000));
        while (!second.canReadLine())
            QVERIFY(second.waitForReadyRead(10000));
        // "baca" is the helper's report that it may only read, because this program now holds the
        // claim.
        QCOMPARE(second.readLine().trimmed(), QByteArray("baca"));
        QCOMPARE(finish(second), 0);
        // Closing the table ends this program's claim before the last helper runs.
        dm.CloseTable();
        QVERIFY(runRival({QStringLiteral("klaim"), QStringLiteral("dataast.sdb"),
                          QStringLiteral("-")}) == 0);
    }

    void ownRestoreIsNoRivalOne()
    {
        WorkFolder work;
        seed();
        TdmAset dm;
        open(dm);
        Cadangan::backup(dm, work.path("cadangan.sdb"));
        // The restore runs through this module itself, so the insert that follows must not be
        // refused.
        Cadangan::restore(dm, work.path("cadangan.sdb"), work.path("sebelum.sdb"));
        dm.InsertAset({5, "Saya", "A-5", QDate(2024, 1, 1), "Rak", 1, "S-5", "", "1"});
        // A second program opened now knows the new generation too.
        TdmAset other;
        open(other);
        AsetVersi dibaca;
        // A connection opened after the restore reads and deletes without any refusal.
        other.ReadAset(5, UnreadableDate::Invalid, &dibaca);
        other.DeleteAset(5, dibaca);
        QCOMPARE(column("status", 5), QStringLiteral("'0'"));
    }
};

// Runs all the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestTwoPrograms)
#include "tst_twoprograms.moc"
