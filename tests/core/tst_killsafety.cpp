/*
 * Runs an external helper, KILL_HELPER, that does an import, a backup or a restore on copies of
 * template files, and checks that killing it at any moment leaves the watched file in its state
 * before or after. One full run gives the after state and the time a run takes. kRuns further runs
 * are each killed after a random delay of up to 1.2 times that time. state() sums up a file as row
 * count, key sum, total number length and history count, or as absent, corrupt or unreadable, so
 * two files compare as plain strings.
 */
#include "dbfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

// A write killed (SIGKILL) at any point leaves the database as before or as
// after, and a backup file complete or absent.
class TestKillSafety : public QObject
{
    Q_OBJECT

    static constexpr int kBaseRows = 2000;
    // Both the backup and the import hold this many rows, so each run lasts long enough for kills
    // to land during the write.
    static constexpr int kFileRows = 40000;
    static constexpr int kRuns = 30;

    // Built once in initTestCase and copied into a fresh directory for every run.
    QTemporaryDir m_templates;

    QString tpl(const char *name) const { return m_templates.filePath(QLatin1String(name)); }

    static void fill(const QString &path, int rows, int firstKey, const char *prefix)
    {
        auto db = openRaw(path);
        createAsetTable(db);
        // All rows go in one transaction; otherwise each insert would commit on its own.
        db.exec("begin");
        SQLite::Statement st(db, "insert into aset values (?, 'Budi', ?, 2458484.5, 'Meja', "
                                 "1250000, ?, 'catatan', '1')");
        for (int i = 0; i < rows; ++i) {
            const std::string no = prefix + std::to_string(firstKey + i);
            // The statement is reset before it is bound and run again.
            st.reset();
            st.bind(1, firstKey + i);
            st.bind(2, no);
            st.bind(3, "S" + no);
            st.exec();
        }
        db.exec("commit");
    }

    // What a reader sees of the register: its rows and history, or why it is broken.
    static QString state(const QString &path)
    {
        if (!QFile::exists(path))
            return QStringLiteral("absent");
        try {
            auto db = openRaw(path);
            // integrity_check returns the single row "ok" only when the file has no damage it
            // detects.
            if (db.execAndGet("PRAGMA integrity_check").getString() != "ok")
                return QStringLiteral("corrupt");
            // For the template register this reads "2000/2001000/8893": 2000 rows, keys 1 to 2000
            // summing to 2001000, and "A1" to "A2000" totalling 8893 characters.
            const QString aset = QString::fromStdString(
                db.execAndGet("select count(*) || '/' || coalesce(sum(noidx), 0) || '/' || "
                              "coalesce(sum(length(noaset)), 0) from aset")
                    .getString());
            const int history = db.tableExists("riwayat")
                                    ? db.execAndGet("select count(*) from riwayat").getInt()
                                    : 0;
            return aset + QStringLiteral(" riwayat ") + QString::number(history);
        } catch (const std::exception &e) {
            return QStringLiteral("unreadable: ") + QString::fromUtf8(e.what());
        }
    }

    // A restore also gets the path for the copy of the register it saves first.
    static QStringList arguments(const QString &mode, const QString &dir)
    {
        if (mode == QLatin1String("import"))
            return {mode, dir + "/dataast.sdb", dir + "/impor.csv"};
        if (mode == QLatin1String("backup"))
            return {mode, dir + "/dataast.sdb", dir + "/cadangan.sdb"};
        return {mode, dir + "/dataast.sdb", dir + "/cadangan.sdb", dir + "/sebelum.sdb"};
    }

    void prepare(const QString &dir) const
    {
        // Every run starts from unchanged copies of all three templates.
        QVERIFY(QFile::copy(tpl("dataast.sdb"), dir + "/dataast.sdb"));
        QVERIFY(QFile::copy(tpl("impor.csv"), dir + "/impor.csv"));
        QVERIFY(QFile::copy(tpl("cadangan.sdb"), dir + "/cadangan.sdb"));
    }

private slots:
    void initTestCase()
    {
        fill(tpl("dataast.sdb"), kBaseRows, 1, "A");
        fill(tpl("cadangan.sdb"), kFileRows, 1, "B");
        QFile csv(tpl("impor.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // CRLF line ends, and a quoted remark containing a newline, so every record spans two
        // lines.
        csv.write("No. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;Keterangan\r\n");
        // arg fills both %1 places, giving numbers like C5 and serials like SC5.
        for (int i = 0; i < kFileRows; ++i)
            csv.write(QStringLiteral("C%1;Budi;01/01/2019;Meja;1.250.000;SC%1;\"baris\nkedua\"\r\n")
                          .arg(i)
                          .toUtf8());
    }

    void killedWriteLeavesBeforeOrAfter_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("import") << "import";
        QTest::newRow("backup") << "backup";
        QTest::newRow("restore") << "restore";
    }
    void killedWriteLeavesBeforeOrAfter()
    {
        QFETCH(QString, mode);
        // The file a run must leave before or after, and the states of both.
        const bool backup = mode == QLatin1String("backup");
        // A backup is judged by the file it writes; an import or restore by the register.
        const QString watched =
            backup ? QStringLiteral("cadangan.sdb") : QStringLiteral("dataast.sdb");

        // A full run shows the state after and how long a run takes.
        QTemporaryDir full;
        prepare(full.path());
        // The backup must create its file, so its before state is "absent".
        if (backup)
            QFile::remove(full.path() + "/cadangan.sdb");
        const QString before =
            backup ? QStringLiteral("absent") : state(full.path() + "/dataast.sdb");
        QElapsedTimer clock;
        clock.start();
        QProcess child;
        child.start(QStringLiteral(KILL_HELPER), arguments(mode, full.path()));
        QVERIFY(child.waitForFinished(120000));
        // At least 1 ms, so the random bound below is never zero.
        const qint64 runMs = qMax<qint64>(clock.elapsed(), 1);
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        const QString after = state(full.path() + u'/' + watched);
        // The run must change the watched file, or the kills could not tell before from after.
        QVERIFY(before != after);
        // A finished backup must describe the same register as its source.
        if (backup)
            QCOMPARE(after, state(full.path() + "/dataast.sdb"));

        // The seed appears in failures and in the summary, so a run of delays can be repeated.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int sawBefore = 0, sawAfter = 0;
        for (int run = 0; run < kRuns; ++run) {
            QTemporaryDir dir;
            prepare(dir.path());
            if (backup)
                QFile::remove(dir.path() + "/cadangan.sdb");
            QProcess victim;
            victim.start(QStringLiteral(KILL_HELPER), arguments(mode, dir.path()));
            QVERIFY(victim.waitForStarted());
            // Delays reach 20% past a full run, so some kills land after the helper has finished.
            QThread::msleep(random.bounded(quint32(runMs + runMs / 5)));
            victim.kill(); // SIGKILL
            victim.waitForFinished();
            const QString now = state(dir.path() + u'/' + watched);
            QVERIFY2(now == before || now == after,
                     qPrintable(QStringLiteral("run %1 (seed %2): %3, expected %4 or %5")
                                    .arg(run)
                                    .arg(seed)
                                    .arg(now, before, after)));
            // The restore's copy of the old register must also be either absent or complete.
            if (mode == QLatin1String("restore")) {
                const QString copy = state(dir.path() + "/sebelum.sdb");
                QVERIFY2(copy == QLatin1String("absent") || copy == before, qPrintable(copy));
            }
            (now == before ? sawBefore : sawAfter)++;
        }
        // Reports how many kills left each state, which shows whether both ends were reached.
        qInfo("%s: run of %lld ms, %d runs left it before, %d after (seed %u)", qPrintable(mode),
              runMs, sawBefore, sawAfter, seed);
    }
};

QTEST_GUILESS_MAIN(TestKillSafety)
#include "tst_killsafety.moc"
