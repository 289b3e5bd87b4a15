/*
 * Checks that leftover temporary files are removed when the register opens only if their name and
 * age mark them as abandoned, and that a failed atomic write leaves nothing behind. initTestCase
 * runs a short-lived process and keeps its pid, so names can point at a process that has ended.
 * The data-driven test writes one file with a chosen name and age into a fresh work folder, opens
 * the register through TdmAset, and checks whether the file is still there. The second test makes
 * AtomicFile::Writer fail and checks its error text and the folder contents.
 */
#include "core/atomicfile.h"
#include "core/datamodule.h"
#include "dbfixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

// Our temporary files: none stays behind a write that failed, and those a
// killed backup or restore left beside the register go when the register is
// opened next; nothing else does.
class TestTempFiles : public QObject
{
    Q_OBJECT

    qint64 m_deadPid = 0;

private slots:
    void initTestCase()
    {
        QProcess gone;
#ifdef Q_OS_WIN
        // The command exits at once, so the recorded pid belongs to a process that has already
        // ended by the time any row uses it.
        gone.start(QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("exit")});
#else
        gone.start(QStringLiteral("true"), {});
#endif
        QVERIFY(gone.waitForStarted());
        // Read before waitForFinished, because QProcess reports 0 as the id once no process is
        // running.
        m_deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
    }

    void staleTemporaryFilesGoAtOpen_data()
    {
        // %1 stands for a process that has ended, %2 for this test's own.
        // Files were last written an hour ago unless said otherwise.
        QTest::addColumn<QString>("name");
        // Seconds subtracted from now for the file's modification time: 3600 puts it an hour back,
        // and 0 makes it look freshly written.
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("removed");
        QTest::newRow("restore's staging copy") << ".dataast.sdb.%1-1.tmp" << 3600 << true;
        QTest::newRow("its journal") << ".dataast.sdb.%1-1.tmp-journal" << 3600 << true;
        QTest::newRow("a backup's copy") << ".cadangan.sdb.%1-4.tmp" << 3600 << true;
        QTest::newRow("an export's file") << ".aset.csv.%1-2.tmp" << 3600 << true;
        // The test's own pid stands for a live process, so this file must stay even though it is
        // an hour old.
        QTest::newRow("of a running process") << ".dataast.sdb.%2-3.tmp" << 3600 << false;
        // Another computer's process on a shared folder is not seen here.
        QTest::newRow("still being written") << ".dataast.sdb.%1-5.tmp" << 0 << false;
        QTest::newRow("someone else's .tmp") << "catatan.tmp" << 3600 << false;
        // These three rows break the naming pattern (no pid-counter part, a non-numeric pid, a
        // suffix after .tmp), so age alone must not get them removed.
        QTest::newRow("hidden, no process") << ".dataast.sdb.tmp" << 3600 << false;
        QTest::newRow("not a number") << ".dataast.sdb.abc-1.tmp" << 3600 << false;
        QTest::newRow("other ending") << ".dataast.sdb.%1-1.tmp.bak" << 3600 << false;
    }

    void staleTemporaryFilesGoAtOpen()
    {
        QFETCH(QString, name);
        QFETCH(int, age);
        QFETCH(bool, removed);
        WorkFolder work;
        {
            // The block closes the raw connection before TdmAset opens the same file.
            auto raw = openRaw();
            createAsetTable(raw);
        }
        // %1 becomes the ended process's pid and %2 this process's pid, so a row expecting removal
        // names a finished owner.
        const QString path =
            work.path(QString(name)
                          .replace(QLatin1String("%1"), QString::number(m_deadPid))
                          .replace(QLatin1String("%2"),
                                   QString::number(QCoreApplication::applicationPid())));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(64 * 1024, 'x'));
            QVERIFY(f.flush());
            // The time is set on the open handle after flush, so the write cannot move it forward
            // again.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-age),
                                  QFileDevice::FileModificationTime));
        }
        TdmAset dm;
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm.DBCon.Open();
        // When removed is true the file must be gone after the open; when it is false the file
        // must still exist.
        QCOMPARE(!QFile::exists(path), removed);
        QVERIFY(QFile::exists(work.path()));
    }

    void unusableTargetLeavesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "tidak/ada.csv" << "folder tidak ditemukan";
        QTest::newRow("a folder has the name") << "folder" << "nama itu dipakai sebuah folder";
    }

    void unusableTargetLeavesNothing()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        WorkFolder work;
        // The subfolder gives the "folder" row a name that is already taken by a directory.
        QVERIFY(QDir(work.path(".")).mkdir(QStringLiteral("folder")));
        const QString path = work.path(target);
        try {
            AtomicFile::Writer file(path);
            file.write(QByteArray("isi\r\n"));
            file.commit();
            // Reached only if commit succeeded, which is itself a failure here.
            QFAIL("written");
        } catch (const AtomicFile::Failure &e) {
            QCOMPARE(e.reason(), reason);
            // The full message must embed both the target path and the same reason text.
            QCOMPARE(e.message(),
                     QStringLiteral("Berkas \"%1\" tidak dapat ditulis: %2").arg(path, reason));
        }
        // The listing includes hidden entries, so a dot-named temporary left by the writer would
        // show up beside "folder".
        QCOMPARE(QDir(work.path(".")).entryList(QDir::AllEntries | QDir::Hidden |
                                                QDir::NoDotAndDotDot),
                 QStringList{"folder"});
    }
};

QTEST_GUILESS_MAIN(TestTempFiles)
#include "tst_tempfiles.moc"
