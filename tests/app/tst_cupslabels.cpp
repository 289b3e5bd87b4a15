// Labels through a real CUPS scheduler: a raw queue whose socket device is a
// listener of this test, so the bytes that would reach the printer are seen.

#include "app/formcetbar.h"
#include "core/datamodule.h"
#include "core/escpos.h"
#include "cupsqueue.h"
#include "dialogrecorder.h"
#include "labelgrid.h"
#include "rawprint/rawprinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// Runs label printing end to end through a real CUPS scheduler, with the test's own Listener
// standing in for the printer behind a raw queue. initTestCase makes that queue once and points
// PRINTER and LPDEST at it, and every test builds a fresh TFormCetBar over the shared LabelGrid
// and LabelPrinter. Each test answers the form's dialogs through a DialogRecorder, triggers a
// print run, then checks the bytes the listener received and the jobs CUPS lists for the queue.
// cleanupTestCase deletes the queue, but only if initTestCase got far enough to create it.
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
    void chosenPrinterOverDefault();

private:
    QLineEdit *edit(const char *name) const { return form->findChild<QLineEdit *>(name); }
    // Prints the run of the whole grid from row 1; the texts of any error boxes.
    QStringList printRun();

    Listener listener;
    QString queue;
    bool queueMade = false;
    TdmAset dmAset; // never opened: no label printer is kept
    std::unique_ptr<LabelPrinter> labelPrinter;
    std::unique_ptr<TFormCetBar> form;
    std::unique_ptr<DialogRecorder> seam;
    LabelGrid grid;
};

void TestCupsLabels::initTestCase()
{
    QString status;
    // lpstat -r must both succeed and report a running scheduler; otherwise the whole case is
    // skipped rather than failed, since nothing below can work without cupsd.
    if (!tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &status) ||
        !status.contains(QLatin1String("scheduler is running")))
        QSKIP(qPrintable(QStringLiteral("No CUPS scheduler is reachable (start cupsd): ") +
                         status.trimmed()));

    QVERIFY(listener.listen());
    // The process id makes the queue name unique per run, so parallel or leftover runs never share
    // a queue or its job list.
    queue = QStringLiteral("korvat_label_%1").arg(QCoreApplication::applicationPid());
    QString out;
    QVERIFY2(addRawQueue(queue, listener.port(), &out), qPrintable(out));
    queueMade = true;

    // The test's own default printer, as a user's environment would give it.
    qputenv("PRINTER", queue.toUtf8());
    qputenv("LPDEST", queue.toUtf8());
}

void TestCupsLabels::cleanupTestCase()
{
    // Guards against deleting a queue that initTestCase never created, e.g. after a skip or a
    // failed listen().
    if (queueMade) {
        QString out;
        QVERIFY2(tool(QStringLiteral("lpadmin"), {"-x", queue}, &out), qPrintable(out));
    }
}

void TestCupsLabels::init()
{
    // Clears the backend and printer name left by an earlier test, so each test starts from the
    // same printer state.
    Printer().setBackend(nullptr);
    Printer().setPrinterName({});
    listener.reset();
    // The form is handed *labelPrinter, so labelPrinter must exist before the form is built.
    labelPrinter = std::make_unique<LabelPrinter>(dmAset);
    form = std::make_unique<TFormCetBar>(grid, *labelPrinter);
    grid = LabelGrid();
}

void TestCupsLabels::cleanup()
{
    // Teardown order is the reverse of init(): the form goes before the LabelPrinter it was built
    // on, so it never outlives it.
    seam.reset();
    form.reset();
    labelPrinter.reset();
    // Restores the queue as the default because refused() and chosenPrinterOverDefault() point
    // PRINTER and LPDEST elsewhere.
    qputenv("PRINTER", queue.toUtf8());
    qputenv("LPDEST", queue.toUtf8());
}

QStringList TestCupsLabels::printRun()
{
    // Raw jobs go to the system spooler, which init() put back.
    seam = std::make_unique<DialogRecorder>();
    // Answers every dialog, including the count box, with OK and the number of assets, so a run
    // from row 1 covers the whole grid; three assets give the reply "3".
    seam->reply = [this](const Dialogs::Request &) {
        return Dialogs::Reply{true, QString::number(grid.assets.size())};
    };
    grid.current = 1;
    // If prepareRun() refuses, no run is started and only the error boxes it raised are returned.
    if (form->prepareRun())
        form->bbtnCetakUrutClick();
    QStringList errors;
    // Only Error boxes count; the count prompt and any other kinds are ignored.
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
    QTest::newRow("Code 128 with titles") << 2 << "code128" << "80" << "3" << "2" << true;
    QTest::newRow("QR Code, module size 5") << 3 << "qr" << "80" << "5" << "1" << true;
    // clang-format on
}

void TestCupsLabels::labelRun()
{
    // tipe is the combo index; each row pairs it with the symbology that EscPos::label must be
    // given to produce the same bytes.
    QFETCH(int, tipe);
    QFETCH(QString, symbology);
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QString, spacing);
    QFETCH(bool, automatic);

    grid.assets = {{"100010", "Kursi Kantor"},
                   {"100011", QStringLiteral("Méja Rapat*")},
                   {"4006381333931", "Lemari"}};
    form->findChild<QComboBox *>("cbxtipe")->setCurrentIndex(tipe);
    edit("edtinggi")->setText(height);
    edit("edLebar")->setText(width);
    edit("edSpasi")->setText(spacing);
    form->findChild<QCheckBox *>("cbxJudulOtomatis")->setChecked(automatic);
    // An empty first title leaves the titles to the automatic checkbox: item names when checked,
    // none when not.
    edit("edJudul1")->clear();

    // Jobs already on the queue from earlier rows are counted so only this run's jobs are checked
    // below.
    const int jobsBefore = int(jobsOf(queue).size());
    QCOMPARE(printRun(), QStringList());

    // Each label arrives as its own connection, so three closed connections mean three jobs were
    // delivered; CUPS may take a while, hence the long polling timeout in milliseconds.
    QTRY_COMPARE_WITH_TIMEOUT(listener.closed, 3, 120000);
    QCOMPARE(listener.received.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const Asset &a = grid.assets[i];
        // Without automatic titles the expected label is built with an empty title, matching the
        // cleared edJudul1.
        const QByteArray expected =
            EscPos::label(automatic ? a.nama : QString(), symbology, a.kode, height, width, spacing)
                .join();
        QCOMPARE(listener.received[i], expected);
    }
    // Fixed byte strings for the first asset pin the output independently of EscPos::label, which
    // also builds the expected value above and so could not catch its own changes.
    if (tipe == 0) {
        QCOMPARE(listener.received[0],
                 QByteArray::fromHex("1b6101 4b7572736920 4b616e746f72 0d0a 1b6100 1b6101 1d6850"
                                     "1d7750 1d4832 1d6b04 313030303130 00 0a 1b6100"));
    } else if (tipe == 2) {
        QCOMPARE(listener.received[0],
                 QByteArray::fromHex("1b6101 4b7572736920 4b616e746f72 0d0a 1b6100 1b6101 1d6850"
                                     "1d7703 1d4832 1d6b49 08 7b42 313030303130 0a 1b6100"
                                     "0d0a 0d0a"));
    } else if (tipe == 3) {
        QCOMPARE(listener.received[0],
                 QByteArray::fromHex("1b6101 4b7572736920 4b616e746f72 0d0a 1b6100 1b6101"
                                     "1d286b 0400 314132 00 1d286b 0300 3143 05"
                                     "1d286b 0300 314531 1d286b 0900 315030 313030303130"
                                     "1d286b 0300 315130 0a 313030303130 0d0a 1b6100"));
    }

    const QList<QueueJob> jobs = jobsOf(queue);
    // Exactly one spooled job per asset, each titled CetBar and sent in raw format so CUPS passes
    // the bytes through unchanged.
    QCOMPARE(jobs.size(), jobsBefore + 3);
    for (const QueueJob &job : jobs.mid(jobsBefore)) {
        QCOMPARE(job.title, QStringLiteral("CetBar"));
        QCOMPARE(job.format, QStringLiteral(CUPS_FORMAT_RAW));
    }
}

void TestCupsLabels::refused_data()
{
    // clang-format off
    QTest::addColumn<QString>("labelPrinter");
    QTest::addColumn<QString>("defaultPrinter");
    QTest::addColumn<QString>("queueCommand");
    QTest::addColumn<QString>("warning");

    const QString missing = QStringLiteral("korvat_missing_%1").arg(QCoreApplication::applicationPid());
    // Recomputed the same way as in initTestCase, because data functions build rows before the
    // test body and the row text must name the real queue.
    const QString queue = QStringLiteral("korvat_label_%1").arg(QCoreApplication::applicationPid());
    QTest::newRow("chosen printer vanished")
        << missing << "" << ""
        << QStringLiteral("Printer label \"%1\" tidak ditemukan. ").arg(missing);
    QTest::newRow("default names no queue")
        << "" << missing << "" << QStringLiteral("Printer bawaan sistem tidak ditemukan. ");
    QTest::newRow("queue not accepting jobs")
        << "" << "" << "cupsreject"
        << QStringLiteral("Printer label \"%1\" tidak menerima pekerjaan cetak. Tidak ada label "
                          "yang dikirim.").arg(queue);
    QTest::newRow("chosen queue stopped")
        << queue << "" << "cupsdisable"
        << QStringLiteral("Printer label \"%1\" sedang dihentikan. Tidak ada label yang "
                          "dikirim.").arg(queue);
    // clang-format on
}

void TestCupsLabels::refused()
{
    QFETCH(QString, labelPrinter);
    QFETCH(QString, defaultPrinter);
    QFETCH(QString, queueCommand);
    QFETCH(QString, warning);

    // An empty default leaves PRINTER and LPDEST pointing at the test queue; cleanup() puts them
    // back either way.
    if (!defaultPrinter.isEmpty()) {
        qputenv("PRINTER", defaultPrinter.toUtf8());
        qputenv("LPDEST", defaultPrinter.toUtf8());
    }
    QString out;
    // cupsreject or cupsdisable is run on the test queue to make it refuse jobs for this row.
    if (!queueCommand.isEmpty())
        QVERIFY2(tool(queueCommand, {queue}, &out), qPrintable(out));

    grid.assets = {{"100010", "Kursi Kantor"}, {"100011", "Meja"}};
    const int jobsBefore = int(jobsOf(queue).size());
    QList<Dialogs::Request> boxes;
    seam = std::make_unique<DialogRecorder>();
    seam->reply = [this, &boxes](const Dialogs::Request &r) {
        boxes << r;
        return Dialogs::Reply{true, QString::number(grid.assets.size())};
    };
    grid.current = 1;
    QVERIFY(form->prepareRun());
    // An empty name here defers to the default printer, as the "default names no queue" row
    // expects its warning to be about the system default.
    form->setLabelPrinter({labelPrinter, 58});
    form->bbtnCetakUrutClick();
    // The queue is reaccepted or reenabled before any check below, so a failing comparison cannot
    // leave it unusable for later tests.
    if (queueCommand == QLatin1String("cupsreject"))
        QVERIFY2(tool(QStringLiteral("cupsaccept"), {queue}, &out), qPrintable(out));
    if (queueCommand == QLatin1String("cupsdisable"))
        QVERIFY2(tool(QStringLiteral("cupsenable"), {queue}, &out), qPrintable(out));

    // The count box, then one warning naming the printer; nothing spooled.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].kind, Dialogs::Kind::Warning);
    // Only the start is compared, so the warning may carry further text after the expected
    // sentence.
    QVERIFY2(boxes[1].text.startsWith(warning), qPrintable(boxes[1].text));
    QVERIFY(!Printer().printing());
    // The job count must not change: a refused run spools nothing.
    QCOMPARE(jobsOf(queue).size(), jobsBefore);
}

void TestCupsLabels::chosenPrinterOverDefault()
{
    // The user's default names no queue; the chosen label printer gets the run.
    const QString missing = QStringLiteral("korvat_missing_%1").arg(QCoreApplication::applicationPid());
    qputenv("PRINTER", missing.toUtf8());
    qputenv("LPDEST", missing.toUtf8());
    // Index 2 selects the same symbology as the Code 128 row of labelRun; the first code carries a
    // brace, and the check below looks for its expected bytes.
    grid.assets = {{"A-1{", "Meja"}, {"A-2", "Kursi"}};
    form->findChild<QComboBox *>("cbxtipe")->setCurrentIndex(2);
    QStringList errors;
    seam = std::make_unique<DialogRecorder>();
    seam->reply = [this, &errors](const Dialogs::Request &r) {
        // Every box other than the count prompt counts as an error, so warnings about the missing
        // default would fail the test too.
        if (r.kind != Dialogs::Kind::Input)
            errors << r.text;
        return Dialogs::Reply{true, QString::number(grid.assets.size())};
    };
    grid.current = 1;
    QVERIFY(form->prepareRun());
    form->setLabelPrinter({queue, 80});
    form->bbtnCetakUrutClick();
    QCOMPARE(errors, QStringList());
    // Two assets give two connections to the listener, proving the run went to the chosen queue
    // despite the missing default.
    QTRY_COMPARE_WITH_TIMEOUT(listener.closed, 2, 120000);
    QVERIFY2(listener.received[0].contains(QByteArray::fromHex("1d6b49077b42412d317b7b")),
             listener.received[0].toHex(' ').constData());
}

QTEST_MAIN(TestCupsLabels)
#include "tst_cupslabels.moc"
