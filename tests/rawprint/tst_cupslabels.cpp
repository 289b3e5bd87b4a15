// Labels through a real CUPS scheduler: a raw queue whose socket device is a
// listener of this test, so the bytes that would reach the printer are seen.

#include "app/printbarcode.h"
#include "core/escpos.h"
#include "dialogrecorder.h"
#include "labelgrid.h"
#include "rawprint/rawprinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cups/cups.h>

namespace {
// Stands in for the printer: one connection per job, kept in arrival order.
class Listener : public QObject
{
public:
    // One entry per accepted connection, and its index is fixed when the connection is accepted,
    // so late bytes of an earlier job still land in that job's entry.
    QList<QByteArray> received;
    // Counts connections that have disconnected; the test waits on this count.
    int closed = 0;

    bool listen()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can cover several pending connections, so the loop takes
            // them all.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                const qsizetype index = received.size();
                received.append(QByteArray());
                connect(socket, &QTcpSocket::readyRead, this,
                        [this, socket, index] { received[index] += socket->readAll(); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket, index] {
                    // Bytes still buffered at disconnect are read before the connection is counted
                    // as closed.
                    received[index] += socket->readAll();
                    ++closed;
                    socket->deleteLater();
                });
            }
        });
        // Port 0 lets the system choose a free port on the loopback address only.
        return server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server.serverPort(); }
    void reset()
    {
        received.clear();
        closed = 0;
    }

private:
    QTcpServer server;
};

// Runs a CUPS command line tool; the combined output, or an error text.
bool tool(const QString &program, const QStringList &args, QString *output = nullptr)
{
    QProcess p;
    // Stderr is merged into the output, so a failing tool's message reaches the caller; the call
    // is true only for a normal exit with code 0.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        if (output)
            *output = program + QStringLiteral(": ") + p.errorString();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct QueueJob
{
    QString title;
    QString format;
};

// Zero asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes completed ones; when the
// call fails n is not positive, so the list comes back empty.
QList<QueueJob> jobsOf(const QString &queue)
{
    cups_job_t *jobs = nullptr;
    const int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<QueueJob> out;
    for (int i = 0; i < n; ++i)
        out.append({QString::fromUtf8(jobs[i].title), QString::fromUtf8(jobs[i].format)});
    cupsFreeJobs(n, jobs);
    return out;
}
} // namespace

class TestCupsLabels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void labelRun_data();
    void labelRun();
    void refused_data();
    void refused();

private:
    // Finds a line edit of the form by object name; it is null if there is none.
    QLineEdit *edit(const char *name) const { return form->findChild<QLineEdit *>(name); }
    // Prints the run of the whole grid from row 1; the texts of any error boxes.
    QStringList printRun();

    // Lives for the whole test case, because the queue's device URI holds its port.
    Listener listener;
    QString queue;
    // Set only after lpadmin has made the queue, so cleanupTestCase removes only a queue this run
    // created.
    bool queueMade = false;
    std::unique_ptr<TFormCetBar> form;
    std::unique_ptr<DialogRecorder> seam;
    LabelGrid grid;
};

// The whole case is skipped unless lpstat -r reports that the scheduler is running.
void TestCupsLabels::initTestCase()
{
    QString status;
    if (!tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &status) ||
        !status.contains(QLatin1String("scheduler is running")))
        QSKIP(qPrintable(QStringLiteral("No CUPS scheduler is reachable (start cupsd): ") +
                         status.trimmed()));

    QVERIFY(listener.listen());
    // The process id keeps the queues of concurrent runs apart.
    queue = QStringLiteral("korvat_label_%1").arg(QCoreApplication::applicationPid());
    // waiteof=false lets the socket backend close the connection once the data are sent, which is
    // what the listener counts as a finished job.
    const QString uri = QStringLiteral("socket://127.0.0.1:%1/?waiteof=false").arg(listener.port());
    QString out;
    // No -m: a raw queue, the data go to the device untouched.
    QVERIFY2(tool(QStringLiteral("lpadmin"),
                  {"-p", queue, "-E", "-v", uri, "-o", "printer-error-policy=abort-job"}, &out),
             qPrintable(out));
    queueMade = true;

    // The test's own default printer, as a user's environment would give it.
    qputenv("PRINTER", queue.toUtf8());
    qputenv("LPDEST", queue.toUtf8());
}

void TestCupsLabels::cleanupTestCase()
{
    if (queueMade) {
        QString out;
        QVERIFY2(tool(QStringLiteral("lpadmin"), {"-x", queue}, &out), qPrintable(out));
    }
}

void TestCupsLabels::init()
{
    // Clears the back end and the printer name that earlier tests set on the shared printer.
    Printer().setBackend(nullptr);
    Printer().setPrinterName({});
    listener.reset();
    form = std::make_unique<TFormCetBar>();
    // A new, empty grid is given to each new form.
    grid = LabelGrid();
    form->setGrid(&grid);
}

void TestCupsLabels::cleanup()
{
    seam.reset();
    form.reset();
    // Restores the test's default printer after refused rows change it.
    qputenv("PRINTER", queue.toUtf8());
    qputenv("LPDEST", queue.toUtf8());
}

QStringList TestCupsLabels::printRun()
{
    // Raw jobs go to the system spooler: the seam has no back end of its own.
    seam = std::make_unique<DialogRecorder>();
    seam->reply = [this](const Dialogs::Request &) {
        return Dialogs::Reply{true, QString::number(grid.assets.size())};
    };
    grid.current = 1;
    // bbtnCetakUrutClick runs only if prepareRun succeeds.
    if (form->prepareRun())
        form->bbtnCetakUrutClick();
    QStringList errors;
    // Only Error dialogs count; other requests were already answered by the reply above.
    for (const Dialogs::Request &r : seam->requests)
        if (r.kind == Dialogs::Kind::Error)
            errors << r.text;
    return errors;
}

void TestCupsLabels::labelRun_data()
{
    // clang-format off
    QTest::addColumn<int>("tipe");
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("spacing");
    QTest::addColumn<bool>("automatic");

    QTest::newRow("defaults, titles from the item names")
        << 0 << "code39" << "80" << "80" << "1" << true;
    QTest::newRow("EAN13 without title, width 0, spacing 3")
        << 1 << "ean13" << "100" << "0" << "3" << false;
    // clang-format on
}

void TestCupsLabels::labelRun()
{
    QFETCH(int, tipe);
    QFETCH(QString, symbology);
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QString, spacing);
    QFETCH(bool, automatic);

    // Three labels: one name has an accent and an asterisk, and the last code has 13 digits.
    grid.assets = {{"100010", "Kursi Kantor"},
                   {"100011", QStringLiteral("Méja Rapat*")},
                   {"4006381333931", "Lemari"}};
    form->findChild<QComboBox *>("cbxtipe")->setCurrentIndex(tipe);
    edit("edtinggi")->setText(height);
    edit("edLebar")->setText(width);
    edit("edSpasi")->setText(spacing);
    form->findChild<QCheckBox *>("cbxJudulOtomatis")->setChecked(automatic);
    // The title field is emptied, so with automatic titles off no title is expected.
    edit("edJudul1")->clear();

    // The queue keeps completed jobs, so only jobs added after this count are checked.
    const int jobsBefore = int(jobsOf(queue).size());
    QCOMPARE(printRun(), QStringList());

    // Waits up to 120 seconds for three disconnects, one connection per label.
    QTRY_COMPARE_WITH_TIMEOUT(listener.closed, 3, 120000);
    QCOMPARE(listener.received.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const Asset &a = grid.assets[i];
        // The expected bytes come from the same encoder with the same fields; the title is blank
        // when titles are not automatic.
        const QByteArray expected =
            EscPos::label(automatic ? a.nama : QString(), symbology, a.kode, height, width, spacing)
                .join();
        QCOMPARE(listener.received[i], expected);
    }
    // For the first row the first label is also pinned to fixed bytes, so a change in
    // EscPos::label that both sides share is still caught.
    if (tipe == 0) {
        QCOMPARE(listener.received[0],
                 QByteArray::fromHex("1b6101 4b7572736920 4b616e746f72 0d0a 1b6100 1b6101 1d6850"
                                     "1d7750 1d4832 1d6b04 313030303130 00 0a 1b6100"));
    }

    const QList<QueueJob> jobs = jobsOf(queue);
    // Each label is its own spooled job, titled CetBar and sent in raw format.
    QCOMPARE(jobs.size(), jobsBefore + 3);
    for (const QueueJob &job : jobs.mid(jobsBefore)) {
        QCOMPARE(job.title, QStringLiteral("CetBar"));
        QCOMPARE(job.format, QStringLiteral(CUPS_FORMAT_RAW));
    }
}

void TestCupsLabels::refused_data()
{
    // clang-format off
    QTest::addColumn<QString>("printerName");
    QTest::addColumn<QString>("defaultPrinter");
    QTest::addColumn<bool>("rejecting");
    QTest::addColumn<QString>("error");

    // A queue name with the process id, which this test never creates.
    const QString missing = QStringLiteral("korvat_missing_%1").arg(QCoreApplication::applicationPid());
    QTest::newRow("unknown queue chosen")
        << missing << "" << false << QStringLiteral("Printer \"%1\" tidak ditemukan: ").arg(missing);
    QTest::newRow("default names no queue")
        << "" << missing << false << QStringLiteral("Printer bawaan tidak ditemukan: ");
    // cupsreject makes the test's own queue refuse new jobs.
    QTest::newRow("queue not accepting jobs")
        << "" << "" << true << QStringLiteral("menolak pekerjaan cetak: ");
    // clang-format on
}

void TestCupsLabels::refused()
{
    QFETCH(QString, printerName);
    QFETCH(QString, defaultPrinter);
    QFETCH(bool, rejecting);
    QFETCH(QString, error);

    Printer().setPrinterName(printerName);
    // PRINTER and LPDEST are overridden only when the row names a default; cleanup puts them back.
    if (!defaultPrinter.isEmpty()) {
        qputenv("PRINTER", defaultPrinter.toUtf8());
        qputenv("LPDEST", defaultPrinter.toUtf8());
    }
    QString out;
    if (rejecting)
        QVERIFY2(tool(QStringLiteral("cupsreject"), {queue}, &out), qPrintable(out));

    grid.assets = {{"100010", "Kursi Kantor"}, {"100011", "Meja"}};
    const int jobsBefore = int(jobsOf(queue).size());
    const QStringList errors = printRun();
    // Accepting again before any check runs keeps a failing check from leaving the queue rejecting
    // for later tests.
    if (rejecting)
        QVERIFY2(tool(QStringLiteral("cupsaccept"), {queue}, &out), qPrintable(out));

    // One error, at the first label; the run goes no further.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(error), qPrintable(errors[0]));
    // The spooler's own words follow ours.
    QVERIFY2(!errors[0].endsWith(QLatin1String(": ")), qPrintable(errors[0]));
    // The failed run leaves no job open on the shared printer.
    QVERIFY(!Printer().printing());
    // Nothing from the refused run reached the queue.
    QCOMPARE(jobsOf(queue).size(), jobsBefore);
}

QTEST_MAIN(TestCupsLabels)
#include "tst_cupslabels.moc"
