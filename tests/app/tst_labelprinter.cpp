/*
 * Qt Test cases for how the label printer choice is kept: each case gets a fresh work folder with
 * two asset rows, installs a capturing spooler that reports a given printer list, starts the
 * program, and answers the label printer dialog through choose. An accepted choice must create the
 * settings table, show in the label dialog and come back after a restart. A restart whose printer
 * is gone must warn and spool nothing. Cancelling must store nothing and print on the default
 * printer, and printing a report on another printer must not move labels there. cleanup clears the
 * shared printer's backend and name so no later case inherits them.
 */
#include "app/formprinterlabel.h"
#include "capturebackend.h"
#include "fixture.h"
#include "modaldialog.h"
#include "rawprint/rawprinter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {
// In the dialog listing, kKantor appears as the system default entry and again with its
// description, while kLabel, with an empty description, is listed by queue name alone.
const PrinterInfo kKantor{"Kantor", "Printer kantor A4", true, false, true};
const PrinterInfo kLabel{"Label58", "", false, false, true};

// Picks a printer (by queue name, empty for the default) and a paper width.
void choose(const QString &printer, int paperMm, bool ok, QStringList *listed = nullptr)
{
    // Must be called before the action that opens the dialog is triggered; the lambda receives the
    // open dialog and closes it by clicking a button.
    whenModal<TFormPrinterLabel>([=](TFormPrinterLabel *d) {
        auto *list = d->findChild<QComboBox *>("cbxPrinter");
        // The entries are collected before the selection changes, in the order the combo box shows
        // them.
        if (listed)
            for (int i = 0; i < list->count(); ++i)
                *listed << list->itemText(i);
        list->setCurrentIndex(list->findData(printer));
        // Only 80 selects the second paper item; every other width, 58 included, selects the
        // first.
        d->findChild<QComboBox *>("cbxLebarKertas")->setCurrentIndex(paperMm == 80 ? 1 : 0);
        auto *buttons = d->findChild<QDialogButtonBox *>("buttonBox");
        // Ok keeps the selection and Cancel discards it; either click closes the modal dialog so
        // the triggering action returns.
        buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
}

bool settingsTableExists()
{
    // The table appears only after an accepted choice is saved, so a fresh start or a cancelled
    // dialog leaves it absent.
    return openRaw().tableExists("pengaturan");
}
} // namespace

class TestLabelPrinter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keptAcrossRestart_data();
    void keptAcrossRestart();
    void cancelKeepsNothing();
    void reportPrinterLeavesLabelPrinter();

private:
    CaptureBackend *installSpooler(const QList<PrinterInfo> &printers);
    // Prints the selected asset's label from the label dialog.
    void printSelected();

    // Recreated in init and dropped last in cleanup, after the printer state that refers to it is
    // cleared.
    std::unique_ptr<WorkFolder> work;
    // The shared printer's spooler in each test; the printer owns it.
    CaptureBackend *capture = nullptr;
};

void TestLabelPrinter::init()
{
    work = std::make_unique<WorkFolder>();
    auto raw = openRaw();
    createAsetTable(raw);
    addRow(raw, 1, "Budi", "100010", 2458484.5, "Kursi", 100000, "S1", "", "1");
    addRow(raw, 2, "Ani", "100011", 2458484.5, "Meja", 200000, "S2", "", "1");
}

void TestLabelPrinter::cleanup()
{
    Printer().setBackend(nullptr);
    Printer().setPrinterName({});
    work.reset();
}

CaptureBackend *TestLabelPrinter::installSpooler(const QList<PrinterInfo> &printers)
{
    capture = captureRawJobs();
    // The printers the spooler reports; the dialog listing and the check before printing both read
    // this list.
    capture->printerList = printers;
    return capture;
}

void TestLabelPrinter::printSelected()
{
    // Row 0 of the main grid holds the header texts, so row 1 is the first asset.
    FormMain->setRow(1);
    QVERIFY(FormCetBar->prepareSingle());
    FormCetBar->bbtnCetakUrutClick();
}

void TestLabelPrinter::keptAcrossRestart_data()
{
    QTest::addColumn<QList<PrinterInfo>>("afterRestart");
    QTest::addColumn<QString>("warning");

    QTest::newRow("printer still there") << QList<PrinterInfo>{kKantor, kLabel} << "";
    QTest::newRow("printer vanished")
        << QList<PrinterInfo>{kKantor} << "Printer label \"Label58\" tidak ditemukan.";
}

void TestLabelPrinter::keptAcrossRestart()
{
    QFETCH(QList<PrinterInfo>, afterRestart);
    QFETCH(QString, warning);

    {
        // The inner block ends the first program run before the second starts, so the second must
        // read the choice back from the settings table.
        installSpooler({kKantor, kLabel});
        DialogRecorder boxes;
        ProgramUnderTest app;
        QVERIFY(!settingsTableExists());
        QStringList listed;
        choose("Label58", 80, true, &listed);
        app.action("MenuPrinterLabel")->trigger();
        QCOMPARE(listed, (QStringList{"(Printer bawaan sistem: Kantor)",
                                      "Kantor - Printer kantor A4", "Label58"}));
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(FormCetBar->labelPrinter(), (LabelPrinterChoice{"Label58", 80}));
        // The label dialog names the new choice before it is opened again.
        QCOMPARE(FormCetBar->findChild<QLabel *>("lbPrinterLabel")->text(),
                 QStringLiteral("Printer label: Label58, kertas 80 mm"));
        QVERIFY(settingsTableExists());
    }

    installSpooler(afterRestart);
    DialogRecorder boxes;
    ProgramUnderTest app;
    printSelected();
    QCOMPARE(FormCetBar->labelPrinter(), (LabelPrinterChoice{"Label58", 80}));
    // The spooler is asked about the kept printer once per run, even when that printer is no
    // longer listed.
    QCOMPARE(capture->runs, QStringList{"Label58"});
    if (warning.isEmpty()) {
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(capture->jobs.size(), 1);
        QCOMPARE(capture->jobs[0].printer, QStringLiteral("Label58"));
    } else {
        // The missing printer gives exactly one warning box and no job is spooled.
        QCOMPARE(boxes.requests.size(), size_t(1));
        QCOMPARE(boxes.requests[0].kind, Dialogs::Kind::Warning);
        QVERIFY2(boxes.lastText().startsWith(warning), qPrintable(boxes.lastText()));
        QCOMPARE(capture->jobs.size(), 0);
        // The choice dialog still shows what was kept.
        QStringList listed;
        // Cancel is pressed here so the kept choice is only looked at, not replaced.
        choose("Label58", 80, false, &listed);
        app.action("MenuPrinterLabel")->trigger();
        // A kept printer that the spooler no longer lists is appended last with a marker.
        QCOMPARE(listed.constLast(), QStringLiteral("Label58 (tidak ditemukan)"));
    }
}

void TestLabelPrinter::cancelKeepsNothing()
{
    installSpooler({kKantor, kLabel});
    DialogRecorder boxes;
    ProgramUnderTest app;
    choose("Label58", 80, false);
    app.action("MenuPrinterLabel")->trigger();
    QVERIFY(!settingsTableExists());
    // With nothing saved the choice is the default printer (empty name) on 58 mm paper.
    QCOMPARE(FormCetBar->labelPrinter(), (LabelPrinterChoice{"", 58}));
    printSelected();
    QCOMPARE(capture->jobs.size(), 1);
    // An empty printer name on the job means the label went to the system default.
    QCOMPARE(capture->jobs[0].printer, QString());
}

void TestLabelPrinter::reportPrinterLeavesLabelPrinter()
{
    // The report template must be in the work folder for the report menu to build a report.
    QVERIFY(QFile::copy(QStringLiteral(KORVAT_TEMPLATE_DIR "/rptaset.lrf"),
                        work->path(QStringLiteral("rptaset.lrf"))));
    installSpooler({kKantor, kLabel});
    DialogRecorder boxes;
    ProgramUnderTest app;
    choose("Label58", 58, true);
    app.action("MenuPrinterLabel")->trigger();

    int reports = 0;
    // Counting shown reports proves the report path ran before the label is printed.
    boxes.onShow = [&reports](const QString &, const PreparedReport &) { ++reports; };
    app.action("MenuCetakDaftar")->trigger();
    QCOMPARE(reports, 1);
    // The office printer a report was printed on, as the raw printer once
    // heard of it.
    Printer().setPrinterName(QStringLiteral("Kantor"));

    printSelected();
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(capture->jobs.size(), 1);
    QCOMPARE(capture->jobs[0].printer, QStringLiteral("Label58"));
}

QTEST_MAIN(TestLabelPrinter)
#include "tst_labelprinter.moc"
