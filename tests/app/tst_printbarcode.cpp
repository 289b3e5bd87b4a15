/*
 * Qt Test cases for the barcode label dialog TFormCetBar, which is built on a LabelGrid of test
 * assets and a LabelPrinter over a TdmAset that is never opened. init clears QSettings, rebuilds
 * the form and grid, installs a capturing raw print backend, and routes every dialog request into
 * boxes, answering input requests with inputReply. A case fills the form with prepareSingle (one
 * label for grid.current) or prepareRun (asks for a count and prints a range), then presses
 * bbtnCetakUrutClick; the captured jobs' writes are compared with EscPos::label for the same
 * fields. Other cases check the designed layout, count validation, title choice, symbologies,
 * printer checks before a run, progress and cancelling, and the preview.
 */
#include "app/formcetbar.h"
#include "capturebackend.h"
#include "core/datamodule.h"
#include "core/escpos.h"
#include "dialogrecorder.h"
#include "labelgrid.h"
#include "rawprint/rawprinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {
QList<Asset> threeAssets()
{
    // The star on the second name marks it as a deleted asset, the way the main grid shows deleted
    // rows.
    return {{"100010", "Kursi Kantor"}, {"100011", "Meja Rapat*"}, {"100012", "Lemari"}};
}
} // namespace

class TestPrintBarcode : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void dialogFrame();
    void noDataRows();
    void singleLabel();
    void countBox_data();
    void countBox();
    void run();
    void workedExampleThroughDialog();
    void titleSource_data();
    void titleSource();
    void symbology_data();
    void symbology();
    void emptySpacingBecomesZero();
    void runStopsAtFailingLabel_data();
    void runStopsAtFailingLabel();
    void settingsKept();
    void longTextsShownWhole();
    void typing_data();
    void typing();
    void printerBeforeRun_data();
    void printerBeforeRun();
    void noPrinterInstalled_data();
    void noPrinterInstalled();
    void longRunCancelled();
    void shortRunWithoutProgress();
    void tooLongCodeStopsBeforeSending();
    void previewFollowsFields();

private:
    // Looks the edit up by object name on each call, so it returns null when no child has that
    // name.
    QLineEdit *edit(const char *name) const { return form->findChild<QLineEdit *>(name); }
    QComboBox *tipe() const { return form->findChild<QComboBox *>("cbxtipe"); }
    QCheckBox *otomatis() const { return form->findChild<QCheckBox *>("cbxJudulOtomatis"); }

    TdmAset dmAset; // never opened: no label printer is kept
    // Built before the form, which takes it, and destroyed after the form in cleanup.
    std::unique_ptr<LabelPrinter> labelPrinter;
    std::unique_ptr<TFormCetBar> form;
    // grid.current is a grid row counted from 1, so asset i is row i + 1.
    LabelGrid grid;
    CaptureBackend *capture = nullptr; // owned by the shared printer
    std::unique_ptr<DialogRecorder> seam;
    // Every dialog request in the order it was made; boxes[0] is the first box the case caused.
    QList<Dialogs::Request> boxes;
    // Answer for Input requests only; init resets it to a cancelled reply with empty text.
    Dialogs::Reply inputReply;
};

void TestPrintBarcode::init()
{
    // Cleared first so the form is built with its designed values.
    QSettings().clear(); // the designed choices, not those of an earlier case
    labelPrinter = std::make_unique<LabelPrinter>(dmAset);
    form = std::make_unique<TFormCetBar>(grid, *labelPrinter);
    // Reset after the form is built, with three assets for every case.
    grid = LabelGrid();
    grid.assets = threeAssets();

    capture = captureRawJobs();

    boxes.clear();
    inputReply = Dialogs::Reply{false, {}};
    seam = std::make_unique<DialogRecorder>();
    // Every kind except Input gets a default reply.
    seam->reply = [this](const Dialogs::Request &r) {
        boxes << r;
        return r.kind == Dialogs::Kind::Input ? inputReply : Dialogs::Reply{};
    };
}

void TestPrintBarcode::cleanup()
{
    // Reverse of creation: the recorder and the form go before the LabelPrinter the form was
    // given, and the backend is detached last.
    seam.reset();
    form.reset();
    labelPrinter.reset();
    Printer().setBackend(nullptr);
}

void TestPrintBarcode::layout_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");

    QTest::newRow("edkode") << "edkode" << QRect(67, 48, 104, 23) << "100010" << 13;
    // 32767 is QLineEdit's default maximum length, so edkode2 has no limit of its own.
    QTest::newRow("edkode2") << "edkode2" << QRect(200, 48, 104, 23) << "edkode2" << 32767;
    QTest::newRow("edtinggi") << "edtinggi" << QRect(67, 80, 104, 23) << "80" << 3;
    QTest::newRow("edLebar") << "edLebar" << QRect(67, 104, 104, 23) << "80" << 3;
    QTest::newRow("edSpasi") << "edSpasi" << QRect(67, 128, 104, 23) << "1" << 3;
    QTest::newRow("edJudul1") << "edJudul1" << QRect(67, 152, 237, 23) << "SORANE SOFTWARE" << 35;
    // clang-format on
}

void TestPrintBarcode::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, maxLength);

    QLineEdit *e = edit(qPrintable(name));
    QVERIFY(e);
    QCOMPARE(e->geometry(), geometry);
    QCOMPARE(e->text(), text);
    QCOMPARE(e->maxLength(), maxLength);
}

void TestPrintBarcode::dialogFrame()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Cetak Barcode"));
    // Grown for the printer line and the preview, still of a fixed size; the
    // added controls stay clear of the original 330 x 269 area's controls.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    // Equal minimum and maximum sizes make the dialog fixed in size.
    QVERIFY(form->minimumWidth() >= 330 && form->minimumHeight() >= 269);
    // The top strip holding the designed controls; the added labels must stay below it.
    const QRect controls(0, 0, 330, 240);
    for (const char *added : {"lbPrinterLabel", "lbPratinjau", "lbPetunjuk"}) {
        const QWidget *w = form->findChild<QWidget *>(added);
        QVERIFY2(w, added);
        QVERIFY2(!w->geometry().intersects(controls), added);
        QVERIFY2(QRect(QPoint(0, 0), form->minimumSize()).contains(w->geometry()), added);
    }
    // No minimise or maximise buttons on a fixed dialog.
    QVERIFY(!(form->windowFlags() & Qt::WindowMinMaxButtonsHint));

    QCOMPARE(tipe()->geometry(), QRect(67, 20, 237, 23));
    QCOMPARE(tipe()->count(), 4);
    QCOMPARE(tipe()->itemText(0), QStringLiteral("Code 39"));
    QCOMPARE(tipe()->itemText(1), QStringLiteral("EAN13"));
    QCOMPARE(tipe()->itemText(2), QStringLiteral("Code 128"));
    QCOMPARE(tipe()->itemText(3), QStringLiteral("QR Code"));
    QCOMPARE(tipe()->currentIndex(), 0);
    QVERIFY(!tipe()->isEditable());

    QCOMPARE(otomatis()->geometry().topLeft(), QPoint(67, 177));
    QCOMPARE(otomatis()->height(), 19);
    // As designed, or wider where its text needs it, never cut.
    QVERIFY(otomatis()->width() >= 184);
    // The checkbox may grow past 184 pixels so its text is never cut.
    QVERIFY(otomatis()->width() >= otomatis()->sizeHint().width());
    QVERIFY(otomatis()->isChecked());
    auto *cetak = form->findChild<QPushButton *>("bbtnCetakUrut");
    QVERIFY(cetak);
    QCOMPARE(cetak->geometry(), QRect(67, 208, 75, 30));
    QCOMPARE(cetak->text(), QStringLiteral("&Cetak"));

    QVERIFY(edit("edkode")->isReadOnly());
    QVERIFY(edit("edkode2")->isReadOnly());
    QVERIFY(edit("edRecGrid")->isHidden());
    QCOMPARE(edit("edRecGrid")->text(), QStringLiteral("edRecGrid"));
}

void TestPrintBarcode::noDataRows()
{
    // With no assets, both prepare calls fail silently and leave the designed field texts.
    grid.assets.clear();
    grid.current = 0;
    QVERIFY(!form->prepareSingle());
    QVERIFY(!form->prepareRun());
    QVERIFY(boxes.isEmpty());
    QCOMPARE(edit("edkode")->text(), QStringLiteral("100010"));
}

void TestPrintBarcode::singleLabel()
{
    // Row 2 is the second asset, code 100011.
    grid.current = 2;
    QVERIFY(form->prepareSingle());
    QCOMPARE(edit("edkode")->text(), QStringLiteral("100011"));
    // A single label keeps edkode2 hidden but still sets it to the same code.
    QVERIFY(edit("edkode2")->isHidden());
    QCOMPARE(edit("edkode2")->text(), QStringLiteral("100011"));
    // The count field holds 1 for a single label.
    QCOMPARE(edit("edRecGrid")->text(), QStringLiteral("1"));
    QCOMPARE(edit("edJudul1")->text(), QStringLiteral("Meja Rapat*"));
    QVERIFY(boxes.isEmpty());

    form->bbtnCetakUrutClick();
    QVERIFY(boxes.isEmpty());
    QCOMPARE(capture->jobs.size(), 1);
    const CaptureBackend::Job &job = capture->jobs[0];
    QCOMPARE(job.title, QStringLiteral("CetBar"));
    // An empty printer name means the system default printer.
    QCOMPARE(job.printer, QString()); // the default printer
    QVERIFY(job.finished);
    // Designed values: Code 39, height 80, width 80, spacing 1.
    QCOMPARE(job.writes, EscPos::label("Meja Rapat*", "code39", "100011", "80", "80", "1"));
    // After the job the shared printer stays in raw mode but is no longer printing.
    QVERIFY(Printer().rawMode());
    QVERIFY(!Printer().printing());
}

void TestPrintBarcode::countBox_data()
{
    // clang-format off
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("kode2");
    QTest::addColumn<QString>("count");

    // Cancelling the count box still opens the form for one label.
    QTest::newRow("cancel means one label") << 1 << false << "7" << true << false << "100010" << "1";
    QTest::newRow("one") << 1 << true << "1" << true << false << "100010" << "1";
    // From row 1 a count of 3 ends exactly on row 3, so kode2 is 100012.
    QTest::newRow("exactly to the last row") << 1 << true << "3" << true << false << "100012" << "3";
    QTest::newRow("last row, one") << 3 << true << "1" << true << false << "100012" << "1";
    // From row 3 a count of 2 would need a row 4, so a warning is shown and the form does not
    // open.
    QTest::newRow("last row, two") << 3 << true << "2" << false << true << "" << "";
    QTest::newRow("past the last row") << 1 << true << "4" << false << true << "" << "";
    // From row 2 the count plus the start would overflow int; it is still caught as too many.
    QTest::newRow("count that would wrap") << 2 << true << "2147483647" << false << true << ""
                                           << "";
    // Letters, fractions, zero, negatives and empty text are refused without a warning box.
    QTest::newRow("letters") << 1 << true << "abc" << false << false << "" << "";
    QTest::newRow("fraction") << 1 << true << "1.5" << false << false << "" << "";
    QTest::newRow("zero") << 1 << true << "0" << false << false << "" << "";
    QTest::newRow("negative") << 1 << true << "-2" << false << false << "" << "";
    QTest::newRow("empty") << 1 << true << "" << false << false << "" << "";
    // clang-format on
}

void TestPrintBarcode::countBox()
{
    QFETCH(int, current);
    QFETCH(bool, ok);
    QFETCH(QString, answer);
    QFETCH(bool, opens);
    QFETCH(bool, warned);
    QFETCH(QString, kode2);
    QFETCH(QString, count);

    grid.current = current;
    inputReply = Dialogs::Reply{ok, answer};
    QCOMPARE(form->prepareRun(), opens);

    // The count box is asked in every case, whatever follows it.
    QVERIFY(!boxes.isEmpty());
    const Dialogs::Request &ask = boxes[0];
    QCOMPARE(ask.kind, Dialogs::Kind::Input);
    QCOMPARE(ask.caption, QStringLiteral("Jumlah Label"));
    QCOMPARE(ask.text,
             QStringLiteral("Masukkan jumlah label aset yang akan dicetak setelah aset terpilih"));
    QCOMPARE(ask.defaultText, QStringLiteral("1"));

    if (warned) {
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].kind, Dialogs::Kind::Warning);
        QCOMPARE(boxes[1].text, QStringLiteral("Silahkan masukkan jumlah yang sesuai."));
    } else {
        QCOMPARE(boxes.size(), 1);
    }

    if (opens) {
        // edkode and the title come from the starting row, and edkode2 from the last row of the
        // run.
        QCOMPARE(edit("edkode")->text(), grid.Cells(3, current));
        QVERIFY(!edit("edkode2")->isHidden());
        QCOMPARE(edit("edkode2")->text(), kode2);
        QCOMPARE(edit("edRecGrid")->text(), count);
        QCOMPARE(edit("edJudul1")->text(), grid.Cells(5, current));
    } else {
        // Nothing changes when the dialog does not open.
        QCOMPARE(edit("edkode")->text(), QStringLiteral("100010"));
        QCOMPARE(edit("edkode2")->text(), QStringLiteral("edkode2"));
        QCOMPARE(edit("edRecGrid")->text(), QStringLiteral("edRecGrid"));
        QCOMPARE(edit("edJudul1")->text(), QStringLiteral("SORANE SOFTWARE"));
    }
}

void TestPrintBarcode::run()
{
    // A fourth asset lets a run of 3 start at row 2 and cover assets 1 to 3.
    grid.assets << Asset{"100013", "Rak"};
    grid.current = 2;
    inputReply = Dialogs::Reply{true, "3"};
    QVERIFY(form->prepareRun());
    form->bbtnCetakUrutClick();

    QCOMPARE(capture->jobs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Job i prints asset i + 1, since the run starts at row 2.
        const Asset &a = grid.assets[i + 1];
        QCOMPARE(capture->jobs[i].title, QStringLiteral("CetBar"));
        QVERIFY(capture->jobs[i].finished);
        QCOMPARE(capture->jobs[i].writes, EscPos::label(a.nama, "code39", a.kode, "80", "80", "1"));
    }
    // The title field is left with the last row's item name.
    QCOMPARE(edit("edJudul1")->text(), QStringLiteral("Rak"));

    // Pressing again prints the same run again.
    form->bbtnCetakUrutClick();
    QCOMPARE(capture->jobs.size(), 6);
    QCOMPARE(capture->jobs[3].writes, capture->jobs[0].writes);
    // Reprinting does not ask for the count again.
    QCOMPARE(boxes.size(), 1); // the count box only
}

void TestPrintBarcode::workedExampleThroughDialog()
{
    QVERIFY(form->prepareSingle());
    form->bbtnCetakUrutClick();
    QCOMPARE(capture->jobs.size(), 1);
    // One label with the designed fields takes 12 separate writes.
    QCOMPARE(capture->jobs[0].writes.size(), 12);
    QCOMPARE(capture->jobs[0].bytes(),
             QByteArray::fromHex("1b6101 4b7572736920 4b616e746f72 0d0a 1b6100"
                                 "1b6101 1d6850 1d7750 1d4832 1d6b04 313030303130 00 0a 1b6100"));
}

void TestPrintBarcode::titleSource_data()
{
    // clang-format off
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QString>("title");

    // With the box checked the item name replaces even a title typed after opening.
    QTest::newRow("item name replaces the typed title") << true << "Milik Kantor" << "Lemari"
                                                        << "Lemari";
    QTest::newRow("deleted asset keeps its star") << true << "" << "Lemari*" << "Lemari*";
    // An empty item name gives no title line, whatever was typed.
    QTest::newRow("empty item name gives no title line") << true << "Milik Kantor" << "" << "";
    QTest::newRow("box cleared keeps the typed title") << false << "Milik Kantor" << "Lemari"
                                                       << "Milik Kantor";
    QTest::newRow("box cleared and title emptied") << false << "" << "Lemari" << "";
    // clang-format on
}

void TestPrintBarcode::titleSource()
{
    QFETCH(bool, automatic);
    QFETCH(QString, typed);
    QFETCH(QString, nama);
    QFETCH(QString, title);

    grid.assets[0].nama = nama;
    otomatis()->setChecked(automatic);
    QVERIFY(form->prepareSingle());
    // Typed after prepareSingle, so the form's own fill cannot overwrite it.
    edit("edJudul1")->setText(typed); // typed after opening
    form->bbtnCetakUrutClick();

    QCOMPARE(capture->jobs.size(), 1);
    QCOMPARE(capture->jobs[0].writes, EscPos::label(title, "code39", "100010", "80", "80", "1"));
    // With no title line the label's first write is the barcode block's start, not title text.
    if (title.isEmpty())
        QCOMPARE(capture->jobs[0].writes.constFirst(), QByteArray("\x1b\x61\x01\x1d\x68", 3));
}

void TestPrintBarcode::symbology_data()
{
    // clang-format off
    QTest::addColumn<int>("item");
    QTest::addColumn<QByteArray>("gsk");
    QTest::addColumn<QByteArray>("next");

    // Each row gives the marker write expected for one item and the write expected right after it.
    QTest::newRow("Code 39") << 0 << QByteArray("\x1d\x6b\x04") << QByteArray("100010");
    QTest::newRow("EAN13") << 1 << QByteArray("\x1d\x6b\x02") << QByteArray("100010");
    // For Code 128 and QR Code the marker write already carries more data, so next is a later
    // write.
    QTest::newRow("Code 128") << 2 << QByteArray::fromHex("1d6b49087b42313030303130")
                              << QByteArray("\n");
    QTest::newRow("QR Code") << 3 << QByteArray::fromHex("1d286b0900315030313030303130")
                             << QByteArray::fromHex("1d286b0300315130");
    // clang-format on
}

void TestPrintBarcode::symbology()
{
    QFETCH(int, item);
    QFETCH(QByteArray, gsk);
    QFETCH(QByteArray, next);

    QCOMPARE(tipe()->count(), 4);
    QCOMPARE(tipe()->itemText(2), QStringLiteral("Code 128"));
    QCOMPARE(tipe()->itemText(3), QStringLiteral("QR Code"));
    tipe()->setCurrentIndex(item);
    QVERIFY(form->prepareSingle());
    form->bbtnCetakUrutClick();
    QCOMPARE(capture->jobs.size(), 1);
    const QList<QByteArray> &w = capture->jobs[0].writes;
    const qsizetype at = w.indexOf(gsk);
    // Greater than zero: the title and settings writes come before the marker.
    QVERIFY(at > 0);
    QCOMPARE(w.value(at + 1), next);
}

void TestPrintBarcode::emptySpacingBecomesZero()
{
    edit("edSpasi")->clear();
    QVERIFY(form->prepareSingle());
    form->bbtnCetakUrutClick();
    // An empty spacing field is written back as 0 when the button is pressed.
    QCOMPARE(edit("edSpasi")->text(), QStringLiteral("0"));
    QCOMPARE(capture->jobs[0].writes.constLast(), QByteArray("\x1b\x61\x00", 3));
}

void TestPrintBarcode::runStopsAtFailingLabel_data()
{
    // clang-format off
    QTest::addColumn<QString>("height");
    // Index of the first job the spooler refuses, counted from 0; -1 refuses none.
    QTest::addColumn<int>("refuseFrom");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("failingRow");
    QTest::addColumn<QString>("error");

    // An empty height fails validation before any job is spooled, on the first row.
    QTest::newRow("empty height spools nothing")
        << "" << -1 << 0 << 1 << "Tinggi \"\" bukan bilangan bulat yang sah.";
    // Refusing job 1 leaves one spooled job and stops at row 2, the second label.
    QTest::newRow("spooler refuses the second job")
        << "80" << 1 << 1 << 2 << "Printer menolak pekerjaan cetak: tiruan";
    QTest::newRow("spooler refuses the first job")
        << "80" << 0 << 0 << 1 << "Printer menolak pekerjaan cetak: tiruan";
    // clang-format on
}

void TestPrintBarcode::runStopsAtFailingLabel()
{
    QFETCH(QString, height);
    QFETCH(int, refuseFrom);
    QFETCH(int, jobs);
    QFETCH(int, failingRow);
    QFETCH(QString, error);

    edit("edtinggi")->setText(height);
    edit("edSpasi")->clear();
    capture->refuseFrom = refuseFrom;
    inputReply = Dialogs::Reply{true, "3"};
    QVERIFY(form->prepareRun());
    form->bbtnCetakUrutClick();

    QCOMPARE(capture->jobs.size(), jobs);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].kind, Dialogs::Kind::Error);
    QCOMPARE(boxes[1].text, error);
    // The printer is left idle after the error.
    QVERIFY(!Printer().printing());
    if (height.isEmpty()) {
        // The run ended before the spacing step.
        QCOMPARE(edit("edSpasi")->text(), QString());
    }
    // Fields stay as they were when the error struck.
    QCOMPARE(edit("edJudul1")->text(), grid.Cells(5, failingRow));
}

void TestPrintBarcode::settingsKept()
{
    QVERIFY(form->prepareSingle());
    tipe()->setCurrentIndex(1);
    // Values typed into the form stay across hiding and reopening it.
    edit("edtinggi")->setText("120");
    edit("edLebar")->setText("3");
    edit("edSpasi")->setText("2");
    otomatis()->setChecked(false);
    edit("edJudul1")->setText("Inventaris");
    form->hide();

    grid.current = 3;
    inputReply = Dialogs::Reply{true, "1"};
    QVERIFY(form->prepareRun());
    QCOMPARE(tipe()->currentIndex(), 1);
    QCOMPARE(edit("edtinggi")->text(), QStringLiteral("120"));
    QCOMPARE(edit("edLebar")->text(), QStringLiteral("3"));
    QCOMPARE(edit("edSpasi")->text(), QStringLiteral("2"));
    QVERIFY(!otomatis()->isChecked());
    QCOMPARE(edit("edJudul1")->text(), QStringLiteral("Inventaris"));
    // prepareRun still refreshes the code from row 3 while keeping the typed settings.
    QCOMPARE(edit("edkode")->text(), QStringLiteral("100012"));
    QVERIFY(!edit("edkode2")->isHidden());

    // The next single label hides the second code again.
    QVERIFY(form->prepareSingle());
    QVERIFY(edit("edkode2")->isHidden());
}

void TestPrintBarcode::longTextsShownWhole()
{
    // Longer than edkode's 13 and the title's 35 characters.
    const QString kode = QStringLiteral("ASET-2024-000000000123");
    const QString nama = QStringLiteral("Lemari arsip besi empat laci warna abu-abu tua");
    grid.assets[0] = {kode, nama};
    QVERIFY(form->prepareSingle());
    QCOMPARE(edit("edkode")->text(), kode);
    QCOMPARE(edit("edJudul1")->text(), nama);
    form->bbtnCetakUrutClick();
    // Both long texts reach the printer uncut.
    QCOMPARE(capture->jobs[0].writes, EscPos::label(nama, "code39", kode, "80", "80", "1"));

    // Typing is limited again once a short text is back.
    grid.assets[0].nama = QStringLiteral("Kursi");
    QVERIFY(form->prepareSingle());
    // The 35 limit returns once the text fits again.
    QCOMPARE(edit("edJudul1")->maxLength(), 35);
}

void TestPrintBarcode::typing_data()
{
    // clang-format off
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    QTest::newRow("digits") << "120" << "120";
    // The three number fields accept digits only, and at most three.
    QTest::newRow("letters are dropped") << "1a2b" << "12";
    QTest::newRow("three digits at most") << "12345" << "123";
    // \b is sent as a backspace key, removing the 2.
    QTest::newRow("backspace edits") << "12\b7" << "17";
    QTest::newRow("only letters") << "abc" << "";
    // clang-format on
}

void TestPrintBarcode::typing()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);

    for (const char *name : {"edtinggi", "edLebar", "edSpasi"}) {
        QLineEdit *e = edit(name);
        e->clear();
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), text);
    }
}

void TestPrintBarcode::printerBeforeRun_data()
{
    // clang-format off
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QList<PrinterInfo>>("spooler");
    // Empty means no warning is expected and the run prints.
    QTest::addColumn<QString>("warning"); // empty: the run prints

    const PrinterInfo kantor{"Kantor", "", true, false, true};
    const PrinterInfo label{"Label58", "", false, false, true};
    PrinterInfo stopped = label;
    stopped.stopped = true;
    PrinterInfo refusing = label;
    refusing.accepting = false;
    // The closing sentence shared by both not-found warnings.
    const QString none = QStringLiteral(" Pilih printer lain lewat menu Cetak, \"Pilih Printer Label...\". Tidak ada label yang dicetak.");

    QTest::newRow("chosen printer present") << "Label58" << QList<PrinterInfo>{kantor, label} << "";
    QTest::newRow("default printer") << "" << QList<PrinterInfo>{kantor, label} << "";
    QTest::newRow("chosen printer vanished")
        << "Label58" << QList<PrinterInfo>{kantor}
        << QStringLiteral("Printer label \"Label58\" tidak ditemukan.") + none;
    QTest::newRow("no default printer")
        << "" << QList<PrinterInfo>{label}
        << QStringLiteral("Printer bawaan sistem tidak ditemukan.") + none;
    // A stopped printer and one not accepting jobs get their own wording without the
    // choose-another sentence.
    QTest::newRow("stopped")
        << "Label58" << QList<PrinterInfo>{kantor, stopped}
        << "Printer label \"Label58\" sedang dihentikan. Tidak ada label yang dikirim.";
    QTest::newRow("not accepting jobs")
        << "Label58" << QList<PrinterInfo>{kantor, refusing}
        << "Printer label \"Label58\" tidak menerima pekerjaan cetak. Tidak ada label yang dikirim.";
    // clang-format on
}

void TestPrintBarcode::printerBeforeRun()
{
    QFETCH(QString, chosen);
    QFETCH(QList<PrinterInfo>, spooler);
    QFETCH(QString, warning);

    capture->printerList = spooler;
    inputReply = Dialogs::Reply{true, "3"};
    QVERIFY(form->prepareRun());
    // Set after prepareRun, so the run uses this choice.
    form->setLabelPrinter({chosen, 58});
    form->bbtnCetakUrutClick();

    // The spooler is asked once for the whole run.
    QCOMPARE(capture->runs, QStringList{chosen});
    // The run is closed once even when a warning stops it.
    QCOMPARE(capture->runsEnded, 1);
    if (warning.isEmpty()) {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(capture->jobs.size(), 3);
        for (const CaptureBackend::Job &job : capture->jobs)
            QCOMPARE(job.printer, chosen);
    } else {
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].kind, Dialogs::Kind::Warning);
        QCOMPARE(boxes[1].text, warning);
        QCOMPARE(capture->jobs.size(), 0);
    }
}

void TestPrintBarcode::noPrinterInstalled_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("default printer") << "";
    QTest::newRow("a printer chosen earlier") << "Label58";
}

void TestPrintBarcode::noPrinterInstalled()
{
    QFETCH(QString, chosen);
    // The spooler reports no printers at all.
    capture->noneInstalled = true;
    QVERIFY(form->prepareSingle());
    form->setLabelPrinter({chosen, 58});
    form->bbtnCetakUrutClick();

    // Not "choose another printer": there is none to choose.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(boxes[0].text,
             QStringLiteral("Belum ada printer yang terpasang di komputer ini. Pasang printer "
                            "label lewat pengaturan printer sistem, lalu pilih lewat menu Cetak, "
                            "\"Pilih Printer Label...\". Tidak ada label yang dicetak."));
    QCOMPARE(capture->jobs.size(), 0);
    // The run is still closed after the warning.
    QCOMPARE(capture->runsEnded, 1);
}

void TestPrintBarcode::longRunCancelled()
{
    // Five more assets make eight, so a count of 8 from row 1 reaches the last.
    for (int i = 3; i < 8; ++i)
        grid.assets << Asset{QStringLiteral("1000%1").arg(10 + i), QStringLiteral("Rak %1").arg(i)};
    bool progressShown = false;
    // Called before each job with its index counted from 0.
    capture->beforeJob = [this, &progressShown](int index) {
        auto *progress = form->findChild<QProgressDialog *>("dlgProgresLabel");
        progressShown = progressShown || (progress && progress->isVisible());
        // The user presses Batal while the third label goes out.
        if (index == 2 && progress)
            progress->cancel();
    };
    inputReply = Dialogs::Reply{true, "8"};
    QVERIFY(form->prepareRun());
    form->bbtnCetakUrutClick();

    // A run of eight shows the progress dialog.
    QVERIFY(progressShown);
    // The label in progress is finished; no later one is started.
    QCOMPARE(capture->jobs.size(), 3);
    // The label that was going out when Batal was pressed still finishes.
    QVERIFY(capture->jobs[2].finished);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].kind, Dialogs::Kind::Information);
    // The message counts the three printed labels and names the first and last codes.
    QCOMPARE(boxes[1].text, QStringLiteral("Pencetakan label dibatalkan. Sudah dicetak 3 label: "
                                           "100010 s/d 100012."));
    QCOMPARE(capture->runsEnded, 1);
}

void TestPrintBarcode::shortRunWithoutProgress()
{
    bool progressSeen = false;
    capture->beforeJob = [this, &progressSeen](int) {
        // Only the existence of the progress dialog is checked, not its visibility.
        progressSeen = progressSeen || form->findChild<QProgressDialog *>("dlgProgresLabel");
    };
    inputReply = Dialogs::Reply{true, "3"};
    QVERIFY(form->prepareRun());
    form->bbtnCetakUrutClick();
    QCOMPARE(capture->jobs.size(), 3);
    // A run of three creates no progress dialog.
    QVERIFY(!progressSeen);
}

void TestPrintBarcode::tooLongCodeStopsBeforeSending()
{
    // 254 characters, one letter then 253 nines.
    const QString tooLong = QStringLiteral("A") + QString(253, QLatin1Char('9'));
    grid.assets[1].kode = tooLong;
    // Item 2 selects Code 128.
    tipe()->setCurrentIndex(2);
    inputReply = Dialogs::Reply{true, "3"};
    QVERIFY(form->prepareRun());
    form->bbtnCetakUrutClick();

    // No job at all, not even the valid first label: the whole run is checked before anything is
    // sent.
    QCOMPARE(capture->jobs.size(), 0);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].kind, Dialogs::Kind::Error);
    QVERIFY2(boxes[1].text.startsWith(QStringLiteral("Nomor aset \"%1\" terlalu panjang untuk Code "
                                                     "128: 254 byte")
                                          .arg(tooLong)),
             qPrintable(boxes[1].text));
}

void TestPrintBarcode::previewFollowsFields()
{
    QVERIFY(form->prepareSingle());
    auto *line = form->findChild<QLabel *>("lbPrinterLabel");
    QCOMPARE(line->text(), QStringLiteral("Printer label: Printer bawaan sistem, kertas 58 mm"));
    // The preview is 8 pixels wide per millimetre of paper: 58 mm gives 464.
    QCOMPARE(form->previewImage().width(), 58 * 8);
    // The default width 80 is outside what printers take.
    QCOMPARE(form->previewHints().size(), 1);
    // The designed width 80 gets a hint of its own.
    QVERIFY(form->previewHints()[0].startsWith("Lebar 80 di luar 2-6"));

    edit("edLebar")->setText("2");
    QCOMPARE(form->previewHints(), QStringList());
    const int height80 = form->previewImage().height();
    edit("edtinggi")->setText("120");
    // Raising the height from 80 to 120 adds 40 pixel rows to the preview.
    QCOMPARE(form->previewImage().height(), height80 + 40);

    tipe()->setCurrentIndex(1);
    QCOMPARE(form->previewHints().size(), 1);
    // EAN13 gets a hint because the codes are six digits, not 12 or 13.
    QVERIFY(form->previewHints()[0].startsWith("EAN13 memerlukan 12 atau 13 angka"));
    // The hint label shows all hints joined by line breaks.
    QCOMPARE(form->findChild<QLabel *>("lbPetunjuk")->text(), form->previewHints().join("\n"));

    tipe()->setCurrentIndex(2);
    QCOMPARE(form->previewHints(), QStringList());

    // What the print button would say, with no picture.
    edit("edtinggi")->clear();
    QCOMPARE(form->previewHints(), QStringList{"Tinggi \"\" bukan bilangan bulat yang sah."});
    // An invalid height gives the print button's error as the hint and no picture.
    QVERIFY(form->previewImage().isNull());

    form->setLabelPrinter({"Label80", 80});
    edit("edtinggi")->setText("80");
    // 80 mm paper gives an 80 * 8 = 640 pixel wide preview, and the printer line follows the new
    // choice.
    QCOMPARE(form->previewImage().width(), 80 * 8);
    QCOMPARE(line->text(), QStringLiteral("Printer label: Label80, kertas 80 mm"));
}

QTEST_MAIN(TestPrintBarcode)
#include "tst_printbarcode.moc"
