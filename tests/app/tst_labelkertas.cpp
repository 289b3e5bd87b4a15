// Labels on A4 sheets, checked the way a user would: the sheets exported as
// PDF, rendered by pdftoppm and read back by zbarimg, label by label.

#include "app/formlabelkertas.h"
#include "core/labelsheet.h"
#include "fixture.h"
#include "modaldialog.h"
#include "report/reportoutput.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {
// Render resolution for pdftoppm, also used to turn slot millimetres into pixels: 200 / 25.4 ≈
// 7.87 px per mm, so a 10 mm offset becomes 79 px.
constexpr int kDpi = 200;

// Sets the sheet options once the dialog shows, then presses OK or Cancel.
void answerOptions(int position, bool qr, bool ok)
{
    // Registered before the action that opens the dialog and captures the answers by value, since
    // it runs later, when the modal appears; combo index 1 is chosen for QR and 0 otherwise.
    whenModal<TFormLabelKertas>([=](TFormLabelKertas *d) {
        d->findChild<QSpinBox *>("spnPosisi")->setValue(position);
        d->findChild<QComboBox *>("cbxSimbol")->setCurrentIndex(qr ? 1 : 0);
        d->findChild<QDialogButtonBox *>("buttonBox")
            ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
    });
}

// Runs a tool and returns its standard output as UTF-8. Gives false if the tool has not finished
// within 120000 ms or does not exit normally; out is written only once it has finished.
bool run(const QString &program, const QStringList &args, QString *out)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return false;
    *out = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit;
}
} // namespace

// init gives each test a fresh work folder, recorder and nine-asset database, and the reports the
// program asks to show are collected in shown through the recorder's onShow hook.
class TestLabelKertas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sheetsScan_data();
    void sheetsScan();
    void countQuestion_data();
    void countQuestion();
    void pagesOnDemand();

private:
    // Every label slot of every page, in run order from slot 0 of page 0:
    // the code zbarimg reads there, or empty.
    QStringList scanSlots(const PreparedReport &report, int slotCount);

    std::unique_ptr<WorkFolder> work;
    std::unique_ptr<DialogRecorder> dialogs;
    // Every prepared report the program asked to show, in order; cleared in init.
    QList<PreparedReport> shown;
    // Full tool paths, empty when the tool is not found, in which case sheetsScan skips.
    QString pdftoppm, zbarimg;
};

void TestLabelKertas::initTestCase()
{
    pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
}

void TestLabelKertas::init()
{
    work = std::make_unique<WorkFolder>();
    dialogs = std::make_unique<DialogRecorder>();
    shown.clear();
    // The hook keeps each report instead of displaying it, so the test can export and scan it.
    dialogs->onShow = [this](const QString &, const PreparedReport &r) { shown.append(r); };
    auto raw = openRaw();
    createAsetTable(raw);
    // The codes mix case, slashes, braces, a space and leading zeros; each scanned label is
    // compared with the grid's third column.
    const char *codes[] = {"INV-0001", "inv/2024/7", "a{b}", "100013", "A-5",
                           "ASET 006", "007",        "8-8",  "N9"};
    for (int i = 0; i < 9; ++i)
        addRow(raw, i + 1, "Budi", codes[i], 2458484.5, QByteArray("Barang ").append(char('A' + i)),
               1000, QByteArray("S").append(char('0' + i)), "", "1");
}

void TestLabelKertas::cleanup()
{
    // The program is local to each test and already destroyed, so only the recorder and the folder
    // are left.
    dialogs.reset();
    work.reset();
}

QStringList TestLabelKertas::scanSlots(const PreparedReport &report, int slotCount)
{
    // One entry per slot, empty until a code is read there. On a tool or export failure, a
    // one-element list naming the failure is returned instead, which fails the caller's comparison
    // with a readable message.
    QStringList found(slotCount);
    const QString pdf = work->path(QStringLiteral("label.pdf"));
    if (!ReportOutput::exportPdf(report, pdf))
        return {QStringLiteral("PDF export cancelled")};
    QString out;
    if (!run(pdftoppm,
             {"-r", QString::number(kDpi), "-gray", "-png", pdf, work->path(QStringLiteral("hal"))},
             &out))
        return {QStringLiteral("pdftoppm failed")};

    // One picture per label, so every code is tied to its position.
    const double dotsPerMm = kDpi / 25.4;
    QStringList files;
    for (int page = 0; page < report.pageCount(); ++page) {
        // pdftoppm numbers its images from 1 and pads the number once there are ten pages or more,
        // so page 0 of a 12-page report is hal-01.png and of a 2-page report hal-1.png.
        const QString name =
            work->path(report.pageCount() < 10
                           ? QStringLiteral("hal-%1.png").arg(page + 1)
                           : QStringLiteral("hal-%1.png").arg(page + 1, 2, 10, QLatin1Char('0')));
        const QImage sheet(name);
        if (sheet.isNull())
            return {QStringLiteral("no page image ") + name};
        for (int position = 0; position < LabelSheet::kPerSheet; ++position) {
            // Slots run on across pages as page × positions per sheet + position, and cutting
            // stops at slotCount, so unused positions on the last sheet are not scanned.
            const int slot = page * LabelSheet::kPerSheet + position;
            if (slot >= slotCount)
                break;
            // The slot's rectangle in millimetres, scaled by dotsPerMm and rounded to a pixel
            // rectangle of the page image.
            const QRectF mm = LabelSheet::slot(position, 0).rect;
            const QRect px(qRound(mm.x() * dotsPerMm), qRound(mm.y() * dotsPerMm),
                           qRound(mm.width() * dotsPerMm), qRound(mm.height() * dotsPerMm));
            const QString file = work->path(QStringLiteral("slot-%1.png").arg(slot));
            sheet.copy(px).save(file);
            files << file;
        }
    }
    // All cut-outs go to a single zbarimg run; its XML names each source file, which ties every
    // code back to its slot.
    if (!run(zbarimg, QStringList{"--xml", "-q"} + files, &out))
        return {QStringLiteral("zbarimg failed")};
    // <source href='.../slot-N.png'> ... <data><![CDATA[code]]></data>
    static const QRegularExpression source(
        QStringLiteral("<source href='[^']*slot-(\\d+)\\.png'>(.*?)</source>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression data(
        QStringLiteral("<data[^>]*><!\\[CDATA\\[(.*?)\\]\\]></data>"),
        QRegularExpression::DotMatchesEverythingOption);
    // Each source element yields its slot from the file name and the codes read in it, joined with
    // | when there are several; slots where nothing was read keep their empty entry.
    for (auto it = source.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QStringList codes;
        for (auto d = data.globalMatch(m.captured(2)); d.hasNext();)
            codes << d.next().captured(1);
        found[m.captured(1).toInt()] = codes.join(QLatin1Char('|'));
    }
    return found;
}

void TestLabelKertas::sheetsScan_data()
{
    QTest::addColumn<int>("row"); // selected grid row
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position"); // 1..24 as the user enters it
    QTest::addColumn<bool>("qr");
    QTest::addColumn<int>("pages");

    QTest::newRow("code 128, whole list from the top left") << 1 << 9 << 1 << false << 1;
    // Starting at grid row 3 with six labels prints assets 3 to 8 from the fifth position.
    QTest::newRow("code 128 from position 5, from the third row") << 3 << 6 << 5 << false << 1;
    // Six labels from position 22 fill positions 22 to 24 on the first sheet and put the other
    // three on a second sheet.
    QTest::newRow("code 128 from position 22 onto a second sheet") << 1 << 6 << 22 << false << 2;
    QTest::newRow("qr from position 3") << 2 << 7 << 3 << true << 1;
    // Three labels from position 24: one on the first sheet and two on the second.
    QTest::newRow("qr from the last position") << 1 << 3 << 24 << true << 2;
}

void TestLabelKertas::sheetsScan()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(bool, qr);
    QFETCH(int, pages);

    if (pdftoppm.isEmpty() || zbarimg.isEmpty())
        QSKIP("pdftoppm (poppler-utils) and zbarimg (zbar-tools) are needed");
    ProgramUnderTest app;
    FormMain->setRow(row);
    // The recorder answers the count question with this text.
    dialogs->inputText = QString::number(count);
    answerOptions(position, qr, true);
    app.action("MenuCetakLabelKertas")->trigger();
    // Only the count question; no warning, no error.
    QCOMPARE(dialogs->requests.size(), size_t(1));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].pageCount(), pages);

    // Positions before the chosen start must read blank: from position 5 the first four slots are
    // empty, followed by one code per grid row from row onwards.
    QStringList expected(position - 1);
    for (int r = row; r < row + count; ++r)
        expected << FormMain->Cells(3, r);
    QCOMPARE(scanSlots(shown[0], int(expected.size())), expected);
}

void TestLabelKertas::countQuestion_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asksOptions");
    QTest::addColumn<QString>("warning");

    // Rows 7, 8 and 9 are exactly the last three of the nine assets, so the options dialog
    // appears.
    QTest::newRow("exactly to the last row") << 7 << "3" << true << "";
    // From row 8, three labels would need a tenth asset, so the count is refused with a warning.
    QTest::newRow("past the last row")
        << 8 << "3" << false << "Silahkan masukkan jumlah yang sesuai.";
    // A non-number and zero end the run after the question, with no further message.
    QTest::newRow("letters") << 1 << "abc" << false << "";
    QTest::newRow("zero") << 1 << "0" << false << "";
}

// The same question and checks as a label run.
void TestLabelKertas::countQuestion()
{
    QFETCH(int, row);
    QFETCH(QString, answer);
    QFETCH(bool, asksOptions);
    QFETCH(QString, warning);

    ProgramUnderTest app;
    FormMain->setRow(row);
    dialogs->inputText = answer;
    // Where the options dialog appears it is cancelled, so no row ever shows a report.
    if (asksOptions)
        answerOptions(1, false, false); // then cancelled
    app.action("MenuCetakLabelKertas")->trigger();
    QCOMPARE(shown.size(), 0);
    QVERIFY(!dialogs->requests.empty());
    // The first request is always the count question, with this caption and prompt.
    QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Input);
    QCOMPARE(dialogs->requests[0].caption, QStringLiteral("Jumlah Label"));
    QCOMPARE(dialogs->requests[0].text,
             QStringLiteral("Masukkan jumlah label aset yang akan dicetak setelah aset terpilih"));
    if (warning.isEmpty()) {
        QCOMPARE(dialogs->requests.size(), size_t(1));
    } else {
        QCOMPARE(dialogs->requests.size(), size_t(2));
        QCOMPARE(dialogs->requests[1].kind, Dialogs::Kind::Warning);
        QCOMPARE(dialogs->requests[1].text, warning);
    }
}

// Builds pages directly from LabelSheetPages, without the program: 1000 labels at 24 per sheet
// need 42 pages, of which 41 are full and hold 984 labels.
void TestLabelKertas::pagesOnDemand()
{
    QList<SheetLabel> labels;
    for (int i = 0; i < 1000; ++i)
        labels.append({"PT Contoh", "Barang", QStringLiteral("A-%1").arg(i)});
    const LabelSheetPages pages(labels, 0, false);
    QCOMPARE(pages.pageCount(), 42);
    // The last sheet holds the 16 labels after 41 full ones; each label is its
    // organisation, name, bars and number.
    const PreparedPage last = pages.page(41);
    QCOMPARE(last.size, QSizeF(210, 297));
    QStringList numbers;
    // Items named kode carry the label number, and every box must lie inside the 210 × 297 page.
    for (const ReportItem &item : last.items) {
        if (item.name == QLatin1String("kode"))
            numbers << item.text;
        if (item.kind == ObjectKind::Box)
            QVERIFY(QRectF(0, 0, 210, 297).contains(item.rect));
    }
    QCOMPARE(numbers.size(), 1000 - 41 * 24);
    // The last page starts at label 41 × 24 = 984 and ends at 999.
    QCOMPARE(numbers.first(), QStringLiteral("A-984"));
    QCOMPARE(numbers.last(), QStringLiteral("A-999"));
}

QTEST_MAIN(TestLabelKertas)
#include "tst_labelkertas.moc"
