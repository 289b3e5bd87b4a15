// Labels of the Windows build through the Windows spooler, byte for byte: the
// cross-built program winlabel.exe (tests/windows) prints a label run under
// Wine, whose spooler hands each job to a CUPS raw queue whose socket device
// is a listener of this test; what arrives must be the Linux build's stream
// for the same labels, job for job.

#include "app/formcetbar.h"
#include "app/labelprinter.h"
#include "capturebackend.h"
#include "core/datamodule.h"
#include "core/escpos.h"
#include "cupsqueue.h"
#include "labelrun.h"
#include "rawprint/rawprinter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {
QString windowsBuild()
{
    return QStringLiteral(KORVAT_WINDOWS_BUILD);
}

// Why the test cannot run here, or an empty text.
QString missingPart()
{
    if (!QFileInfo::exists(windowsBuild() + QStringLiteral("/wine-run")) ||
        !QFileInfo::exists(windowsBuild() + QStringLiteral("/winlabel.exe")))
        return QStringLiteral("the Windows build with its tests is missing in %1: run "
                              "scripts/build-windows.sh --tests first")
            .arg(windowsBuild());
    QString status;
    if (!tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &status) ||
        !status.contains(QLatin1String("scheduler is running")))
        return QStringLiteral("no CUPS scheduler is reachable (start cupsd): ") + status.trimmed();
    return {};
}
} // namespace

class TestWineLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { Printer().setBackend(nullptr); }

    void printerListFromSpooler();
    void sameBytesAsLinux_data();
    void sameBytesAsLinux();

private:
    // Runs winlabel.exe under Wine; its exit code, stdout and stderr.
    int runWindows(const QStringList &args, QByteArray *out, QString *errors);

    // The Linux build's jobs for the run, as the spooler would get them.
    QList<QByteArray> linuxStream(const LabelRunSettings &s);

    Listener listener;
    QString queue;
    bool queueMade = false;
    QTemporaryDir work;
};

void TestWineLabel::initTestCase()
{
    QVERIFY(work.isValid());
    QVERIFY(listener.listen());
    queue = QStringLiteral("korvat_winlabel_%1").arg(QCoreApplication::applicationPid());
    QString out;
    QVERIFY2(addRawQueue(queue, listener.port(), &out), qPrintable(out));
    queueMade = true;
}

void TestWineLabel::cleanupTestCase()
{
    QProcess stop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), work.filePath(QStringLiteral("prefix")));
    stop.setProcessEnvironment(env);
    stop.start(windowsBuild() + QStringLiteral("/wine-run"), {QStringLiteral("--stop")});
    stop.waitForFinished(30000);
    if (queueMade) {
        QString out;
        QVERIFY2(tool(QStringLiteral("lpadmin"), {"-x", queue}, &out), qPrintable(out));
    }
}

QList<QByteArray> TestWineLabel::linuxStream(const LabelRunSettings &s)
{
    TdmAset dmAset;
    LabelPrinter labelPrinter(dmAset);
    labelPrinter.setChoice(LabelPrinterChoice{queue, 58});
    LabelGrid grid;
    grid.assets = labelRunAssets();
    TFormCetBar form(grid, labelPrinter);
    CaptureBackend *capture = captureRawJobs();
    const QStringList errors = printLabelRun(form, grid, s);
    if (!errors.isEmpty())
        qWarning("%s", qPrintable(errors.join(QLatin1Char('\n'))));
    QList<QByteArray> jobs;
    for (const CaptureBackend::Job &job : capture->jobs)
        jobs << job.bytes();
    return jobs;
}

int TestWineLabel::runWindows(const QStringList &args, QByteArray *out, QString *errors)
{
    QProcess wine;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), work.filePath(QStringLiteral("prefix")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The user's default printer as CUPS gives it to Wine.
    env.insert(QStringLiteral("PRINTER"), queue);
    env.insert(QStringLiteral("LPDEST"), queue);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    wine.setProcessEnvironment(env);
    wine.start(windowsBuild() + QStringLiteral("/wine-run"),
               QStringList{windowsBuild() + QStringLiteral("/winlabel.exe")} + args);
    // The first run also makes the prefix.
    if (!wine.waitForFinished(300000)) {
        wine.kill();
        wine.waitForFinished();
        *errors = QStringLiteral("wine did not finish");
        return -1;
    }
    *out = wine.readAllStandardOutput();
    *errors = QString::fromUtf8(wine.readAllStandardError());
    return wine.exitStatus() == QProcess::NormalExit ? wine.exitCode() : -1;
}

void TestWineLabel::printerListFromSpooler()
{
    // What the label printer dialog offers on Windows: the spooler's
    // printers, among them the CUPS queue Wine's spooler took over.
    QByteArray out;
    QString errors;
    QCOMPARE(runWindows({QStringLiteral("--printers")}, &out, &errors), 0);
    const QStringList lines =
        QString::fromUtf8(out).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(queue + QStringLiteral(" *")),
             qPrintable(QString::fromUtf8(out) + errors));
}

void TestWineLabel::sameBytesAsLinux_data()
{
    QTest::addColumn<int>("tipe");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("spacing");
    QTest::addColumn<bool>("automatic");

    QTest::newRow("Code 39 with titles") << 0 << "80"
                                         << "80"
                                         << "1" << true;
    QTest::newRow("EAN-13 without titles, spacing 3") << 1 << "100"
                                                      << "0"
                                                      << "3" << false;
    QTest::newRow("QR Code, module size 5") << 3 << "80"
                                            << "5"
                                            << "1" << true;
}

void TestWineLabel::sameBytesAsLinux()
{
    LabelRunSettings s;
    QFETCH(int, tipe);
    s.tipe = tipe;
    QFETCH(QString, height);
    s.height = height;
    QFETCH(QString, width);
    s.width = width;
    QFETCH(QString, spacing);
    s.spacing = spacing;
    QFETCH(bool, automatic);
    s.automatic = automatic;

    const QList<QByteArray> expected = linuxStream(s);
    QCOMPARE(expected.size(), labelRunAssets().size());

    listener.reset();
    const qsizetype jobsBefore = jobsOf(queue).size();
    QByteArray out;
    QString errors;
    const int code = runWindows({queue, QString::number(s.tipe), s.height, s.width, s.spacing,
                                 s.automatic ? QStringLiteral("1") : QStringLiteral("0")},
                                &out, &errors);
    QVERIFY2(code == 0, qPrintable(QStringLiteral("exit code %1: %2").arg(code).arg(errors)));

    QTRY_COMPARE_WITH_TIMEOUT(listener.closed, int(expected.size()), 120000);
    QCOMPARE(listener.received, expected);
    const QList<QueueJob> jobs = jobsOf(queue);
    QCOMPARE(jobs.size(), jobsBefore + expected.size());
    // Wine's spooler hands a RAW job to CUPS as application/octet-stream,
    // which a queue without a model passes on as it is (the bytes above).
    for (const QueueJob &job : jobs.mid(jobsBefore))
        QCOMPARE(job.title, QStringLiteral("CetBar"));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // CTest's skip code: only a missing part makes the run impossible.
    const QString missing = missingPart();
    if (!missing.isEmpty()) {
        std::printf("SKIP: %s\n", qPrintable(missing));
        return 77;
    }
    TestWineLabel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winelabel.moc"
