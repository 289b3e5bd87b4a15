// The Windows spooler unit at work: its 64-bit test program runs under Wine,
// whose spooler hands jobs to CUPS, and prints to a raw queue whose socket
// device is a listener of this test. The bytes must arrive unchanged.

#include "cupsqueue.h"
#include "core/escpos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {
// Debian keeps the loader off the PATH.
QString wineLoader()
{
    for (const QString &name : {QStringLiteral("wine64"), QStringLiteral("wine")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QStandardPaths::findExecutable(QStringLiteral("wine64"),
                                          {QStringLiteral("/usr/lib/wine")});
}

QString windowsProgram()
{
    return QStringLiteral(KORVAT_WINSPOOL_EXE);
}

// Why the test cannot run here, or an empty text.
QString missingTool()
{
    if (wineLoader().isEmpty())
        return QStringLiteral("Wine (Debian package wine64) is not installed");
    if (QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty())
        return QStringLiteral("the CUPS client tools are not installed");
    QString status;
    if (!tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &status) ||
        !status.contains(QLatin1String("scheduler is running")))
        return QStringLiteral("no CUPS scheduler is reachable (start cupsd): ") + status.trimmed();
    if (!QFile::exists(windowsProgram()) &&
        QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-g++")).isEmpty())
        return QStringLiteral("mingw-w64 is not installed");
    return {};
}

QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

QByteArray joined(const QList<QByteArray> &pieces)
{
    QByteArray all;
    for (const QByteArray &piece : pieces)
        all += piece;
    return all;
}
} // namespace

class TestWineSpooler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rawJob_data();
    void rawJob();

private:
    // Runs the Windows program with the printer name, the title and one
    // file per write; its exit code and what it wrote to stderr.
    int print(const QString &printer, const QString &defaultPrinter,
              const QList<QByteArray> &writes, QString *errors);

    Listener listener;
    QString queue;
    bool queueMade = false;
    QTemporaryDir work;
};

void TestWineSpooler::initTestCase()
{
    QVERIFY2(QFile::exists(windowsProgram()),
             qPrintable(windowsProgram() + QStringLiteral(" is missing: run mingw_spooler first")));
    QVERIFY(work.isValid());
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("prefix")));

    QVERIFY(listener.listen());
    queue = QStringLiteral("korvat_wine_%1").arg(QCoreApplication::applicationPid());
    QString out;
    QVERIFY2(addRawQueue(queue, listener.port(), &out), qPrintable(out));
    queueMade = true;
}

void TestWineSpooler::cleanupTestCase()
{
    // Wine's server outlives the program for a while; the prefix goes with
    // the temporary folder.
    const QString loader = wineLoader();
    QString server = QFileInfo(loader).dir().filePath(QStringLiteral("wineserver"));
    if (!QFileInfo(server).isExecutable())
        server = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
    if (!server.isEmpty()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WINEPREFIX"), work.filePath(QStringLiteral("prefix")));
        p.setProcessEnvironment(env);
        p.start(server, {QStringLiteral("-k")});
        p.waitForFinished(30000);
    }
    if (queueMade) {
        QString out;
        QVERIFY2(tool(QStringLiteral("lpadmin"), {"-x", queue}, &out), qPrintable(out));
    }
}

int TestWineSpooler::print(const QString &printer, const QString &defaultPrinter,
                           const QList<QByteArray> &writes, QString *errors)
{
    QStringList args{windowsProgram(), printer, QStringLiteral("CetBar")};
    for (qsizetype i = 0; i < writes.size(); ++i) {
        // Relative names: Wine sees the working folder as a drive path.
        const QString name = QStringLiteral("write%1.bin").arg(i);
        QFile file(work.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(writes[i]) != writes[i].size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        args << name;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), work.filePath(QStringLiteral("prefix")));
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No Mono or Gecko installers, and no windows while the prefix is made.
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The user's default printer as CUPS gives it to Wine.
    env.insert(QStringLiteral("PRINTER"), defaultPrinter);
    env.insert(QStringLiteral("LPDEST"), defaultPrinter);

    QProcess wine;
    wine.setProcessEnvironment(env);
    wine.setWorkingDirectory(work.path());
    wine.start(wineLoader(), args);
    // The first run also makes the prefix.
    if (!wine.waitForFinished(180000)) {
        wine.kill();
        wine.waitForFinished();
        *errors = QStringLiteral("wine did not finish: ") + wine.errorString();
        return -1;
    }
    *errors = QString::fromUtf8(wine.readAllStandardError());
    return wine.exitStatus() == QProcess::NormalExit ? wine.exitCode() : -1;
}

void TestWineSpooler::rawJob_data()
{
    // clang-format off
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("byDefault");
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QString>("error");

    const QList<QByteArray> label = EscPos::label(QStringLiteral("Méja Rapat*"), "code39",
                                                  "100011", "80", "80", "3");
    const QString missing = QStringLiteral("korvat_missing_%1").arg(QCoreApplication::applicationPid());
    QTest::newRow("label to the named queue")
        << "" << false << label << "";
    QTest::newRow("label to the default printer")
        << "" << true << label << "";
    QTest::newRow("every byte value in one write")
        << "" << false << QList<QByteArray>{everyByte()} << "";
    QTest::newRow("unknown printer refused at the start")
        << missing << false << label
        << QStringLiteral("Printer \"%1\" tidak dapat dibuka: ").arg(missing);
    // clang-format on
}

void TestWineSpooler::rawJob()
{
    QFETCH(QString, printer);
    QFETCH(bool, byDefault);
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QString, error);

    if (printer.isEmpty() && !byDefault)
        printer = queue;
    // A default printer that is not the queue shows the name was used.
    const QString defaultPrinter = byDefault ? queue : QStringLiteral("korvat_elsewhere");

    listener.reset();
    const int jobsBefore = int(jobsOf(queue).size());
    QString errors;
    const int code = print(printer, defaultPrinter, writes, &errors);

    if (!error.isEmpty()) {
        QCOMPARE(code, 1);
        QVERIFY2(errors.startsWith(error), qPrintable(errors));
        // The system's own reason follows ours.
        QVERIFY2(errors.trimmed().size() > error.size(), qPrintable(errors));
        QCOMPARE(jobsOf(queue).size(), jobsBefore);
        return;
    }

    QVERIFY2(code == 0, qPrintable(QStringLiteral("exit code %1: %2").arg(code).arg(errors)));
    QTRY_COMPARE_WITH_TIMEOUT(listener.closed, 1, 60000);
    QCOMPARE(listener.received.size(), 1);
    QCOMPARE(listener.received[0], joined(writes));

    const QList<QueueJob> jobs = jobsOf(queue);
    QCOMPARE(jobs.size(), jobsBefore + 1);
    QCOMPARE(jobs.last().title, QStringLiteral("CetBar"));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // CTest's skip code: only a missing tool makes the run impossible.
    const QString missing = missingTool();
    if (!missing.isEmpty()) {
        std::printf("SKIP: %s\n", qPrintable(missing));
        return 77;
    }
    TestWineSpooler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winespooler.moc"
