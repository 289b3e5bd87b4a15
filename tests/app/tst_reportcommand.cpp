/*
 * Tests the print command CetakLaporan for both report kinds by running it inside
 * Dialogs::guarded, with a DialogRecorder that records each shown report (template file and
 * prepared pages) and each message box instead of showing them. One ReportFeed feeds a
 * ReportDataSource, which feeds two Report objects, one per kind; initTestCase wires this chain
 * once and sets the current directory to a temporary one. Before each test, init copies fresh
 * templates there and builds a new recorder, so tests may delete or overwrite templates freely.
 * The feed and the texts survive from test to test, which is why some tests check RecordCount
 * after several runs and undo their own changes to the texts.
 */
#include "app/reportcommand.h"
#include "dialogrecorder.h"
#include "fakegrid.h"
#include "recordingdevice.h"
#include "report/report.h"
#include "report/reportdatasource.h"
#include "report/reportpainter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

// Needed so ReportKind can serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ReportKind)

namespace {
// One recorded show call: the template file the report came from and its prepared pages.
struct Shown
{
    QString templateFile;
    PreparedReport report;
};

// Collects the text of every item with that name over all pages, in page order and then item
// order; the list is empty when no item has the name.
QStringList texts(const PreparedReport &report, const QString &name)
{
    QStringList out;
    for (int p = 0; p < report.pageCount(); ++p)
        for (const ReportItem &item : report.page(p).items)
            if (item.name == name)
                out << item.text;
    return out;
}

// A fixed date keeps titles predictable; it prints as 05/03/2024 in the expected titles.
const QDate Day(2024, 3, 5);

// A data table of one row per print command.
void bothReports()
{
    // Shared by the data functions of every test that needs one row per report kind.
    QTest::addColumn<ReportKind>("kind");
    QTest::newRow("asset list") << ReportKind::DaftarAset;
    QTest::newRow("depreciation") << ReportKind::Depresiasi;
}

} // namespace

class TestReportCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyGridWarnsAndTouchesNothing_data();
    void emptyGridWarnsAndTouchesNothing();
    void title_data();
    void title();
    void namedObjectsReceiveTheirTexts_data();
    void namedObjectsReceiveTheirTexts();
    void twoRunsInARow();
    void missingTemplateThenRecovery();
    void brokenTemplatesGiveClearErrors_data();
    void brokenTemplatesGiveClearErrors();
    void deliveredTemplatesKeepTextReadable_data();
    void deliveredTemplatesKeepTextReadable();
    void amountsPrintWhole_data();
    void amountsPrintWhole();
    void summaryNeverStandsAlone_data();
    void summaryNeverStandsAlone();

private:
    // Picks m_report1 for the asset list and m_report2 otherwise, and returns what guarded
    // returns; the tests treat false as a run that ended in an error box.
    bool run(ReportKind kind, const GridCells &grid);
    void installTemplates();

    QTemporaryDir m_dir;
    // Shared by all runs and tests, so the rows of one run stay visible until the next fill.
    ReportFeed m_feed{reportFeedFields()};
    ReportDataSource m_source;
    Report m_report1, m_report2;
    ReportTexts m_texts;
    QList<Shown> m_shown;
    QList<Dialogs::Request> m_boxes;
    // Held by pointer so every test starts with a fresh recorder and cleanup can drop it; its
    // callbacks capture this.
    std::unique_ptr<DialogRecorder> m_seam;
};

void TestReportCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The templates are copied into and read from the current directory by their bare names, so it
    // must be the temporary one.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // The chain feed, then source, then both reports has to be set before any run uses it.
    m_source.setDataSet(&m_feed);
    m_report1.setDataSet(&m_source);
    m_report2.setDataSet(&m_source);
    // Organisation name, address, info, an empty search, the total value, five depreciation totals
    // and the day; the totals print with dot separators, so 12500000 shows as 12.500.000.
    m_texts = {QStringLiteral("PT Maju Jaya"),
               QStringLiteral("Jl. Merdeka 1, Bandung"),
               QStringLiteral("Telp. 022-123456"),
               QString(),
               12500000.0,
               TotalDepresiasi{{10000000.0, 7500000.0, 5000000.0, 2500000.0, 0.0}},
               Day};
}

void TestReportCommand::init()
{
    installTemplates();
    m_shown.clear();
    m_boxes.clear();
    m_seam = std::make_unique<DialogRecorder>();
    // Each shown report is stored instead of opening a preview.
    m_seam->onShow = [this](const QString &source, const PreparedReport &prepared) {
        m_shown.append({source, prepared});
    };
    // Each box is stored and answered with a default Reply, so no test waits for a user.
    m_seam->reply = [this](const Dialogs::Request &r) {
        m_boxes.append(r);
        return Dialogs::Reply{};
    };
}

void TestReportCommand::cleanup()
{
    m_seam.reset();
}

void TestReportCommand::installTemplates()
{
    for (const char *name : {"rptaset.lrf", "rptdep.lrf"}) {
        // QFile::copy does not replace an existing file, so any changed or stale copy is removed
        // first.
        QFile::remove(QString::fromLatin1(name));
        QVERIFY(QFile::copy(QStringLiteral(KORVAT_TEMPLATE_DIR "/") + QLatin1String(name),
                            QLatin1String(name)));
    }
}

bool TestReportCommand::run(ReportKind kind, const GridCells &grid)
{
    Report &report = kind == ReportKind::DaftarAset ? m_report1 : m_report2;
    return Dialogs::guarded(nullptr,
                            [&] { CetakLaporan(nullptr, kind, grid, m_feed, report, m_texts); });
}

void TestReportCommand::emptyGridWarnsAndTouchesNothing_data()
{
    bothReports();
}

void TestReportCommand::emptyGridWarnsAndTouchesNothing()
{
    QFETCH(ReportKind, kind);
    ReportFeed feed(reportFeedFields());
    Report report;
    // With both templates gone, any attempt to load one would end in an error box, so a single
    // warning proves the command stops before loading.
    QFile::remove(QStringLiteral("rptaset.lrf")); // would fail if it were read
    QFile::remove(QStringLiteral("rptdep.lrf"));
    const FakeGrid empty;
    QVERIFY(Dialogs::guarded(nullptr,
                             [&] { CetakLaporan(nullptr, kind, empty, feed, report, m_texts); }));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Peringatan"));
    QCOMPARE(m_boxes[0].text, QStringLiteral("Silahkan buka atau cari aset untuk memuat data"));
    QVERIFY(m_shown.isEmpty());
    // The separate feed stays closed and the report gets no pages, so an empty grid changes
    // neither.
    QVERIFY(!feed.Active());
    QCOMPARE(report.PageCount(), 0);

    // An open feed keeps the rows of the last fill.
    installTemplates();
    FakeGrid grid;
    grid.addRows(2);
    // The first run fills the shared feed with two rows and shows one report; the run on the empty
    // grid adds only the warning, giving two boxes in all, and leaves the two rows in place.
    QVERIFY(run(kind, grid));
    QVERIFY(run(kind, empty));
    QCOMPARE(m_feed.RecordCount(), 2);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_boxes.size(), 2);
}

void TestReportCommand::title_data()
{
    QTest::addColumn<ReportKind>("kind");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("expected");
    QTest::newRow("asset list, no search") << ReportKind::DaftarAset << ""
                                           << "DAFTAR ASET, TANGGAL 05/03/2024";
    QTest::newRow("asset list, search text")
        << ReportKind::DaftarAset << "abc"
        << "DAFTAR ASET (FILTER CARI: \"abc\"), TANGGAL 05/03/2024";
    // Blanks are not trimmed, so a search of two spaces still adds the filter part.
    QTest::newRow("asset list, blanks count as a search")
        << ReportKind::DaftarAset << "  "
        << "DAFTAR ASET (FILTER CARI: \"  \"), TANGGAL 05/03/2024";
    QTest::newRow("depreciation, no search") << ReportKind::Depresiasi << ""
                                             << "DEPRESIASI ASET, TANGGAL 05/03/2024";
    QTest::newRow("depreciation, search text kept untrimmed")
        << ReportKind::Depresiasi << " LAP"
        << "DEPRESIASI ASET (FILTER CARI: \" LAP\"), TANGGAL 05/03/2024";
}

void TestReportCommand::title()
{
    QFETCH(ReportKind, kind);
    QFETCH(QString, search);
    QFETCH(QString, expected);
    // The title is checked both from reportTitle and as printed in memo1 of the shown report.
    QCOMPARE(reportTitle(kind, search, Day), expected);

    FakeGrid grid;
    grid.addRows(1);
    m_texts.search = search;
    QVERIFY(run(kind, grid));
    // m_texts outlives this test, so the search is cleared again before the next one.
    m_texts.search.clear();
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(texts(m_shown[0].report, "memo1").value(0), expected);
}

void TestReportCommand::namedObjectsReceiveTheirTexts_data()
{
    bothReports();
}

void TestReportCommand::namedObjectsReceiveTheirTexts()
{
    QFETCH(ReportKind, kind);
    // A filtered grid: three of the register's assets, with their own totals.
    FakeGrid grid;
    grid.addRows(3);
    // Data rows are addressed from 1 to n; column 3 gets a value of its own so the isiNoAset texts
    // can be traced.
    for (int r = 1; r <= 3; ++r)
        grid.rows[r][3] = QStringLiteral("LAP-%1").arg(r);
    QVERIFY(run(kind, grid));
    QCOMPARE(m_shown.size(), 1);
    const Shown &shown = m_shown[0];
    QCOMPARE(shown.templateFile, reportTemplateFile(kind));
    const PreparedPage first = shown.report.page(0);
    auto on = [&first](const char *name) {
        for (const ReportItem &item : first.items)
            if (item.name == QLatin1String(name))
                return item.text;
        return QStringLiteral("<none>");
    };
    QCOMPARE(on("memo16"), m_texts.orgNama);
    QCOMPARE(on("memo17"), m_texts.orgAlamat);
    QCOMPARE(on("memo18"), m_texts.orgInfo);
    QCOMPARE(on("memo1"), reportTitle(kind, QString(), Day));
    // The totals as the main window's status bar and hidden fields show them.
    QCOMPARE(texts(shown.report, "memo21"), QStringList{"12.500.000"});
    const QStringList totals = {"10.000.000", "7.500.000", "5.000.000", "2.500.000", "0"};
    // memo27 to memo31 carry the five depreciation totals in the depreciation report and must be
    // absent from the asset list.
    for (int i = 0; i < 5; ++i) {
        const QStringList total = texts(shown.report, QStringLiteral("memo%1").arg(27 + i));
        if (kind == ReportKind::Depresiasi)
            QCOMPARE(total, QStringList{totals[i]});
        else
            QVERIFY(total.isEmpty());
    }
    QCOMPARE(texts(shown.report, "isiNoAset"), (QStringList{"LAP-1", "LAP-2", "LAP-3"}));
    QCOMPARE(texts(shown.report, "isiNo"), (QStringList{"1", "2", "3"}));
}

void TestReportCommand::twoRunsInARow()
{
    FakeGrid big;
    big.addRows(30);
    FakeGrid small;
    small.addRows(5);
    // A 30-row run followed by a 5-row run shows that each run refills the feed instead of
    // appending to it, and that each Report keeps its own template file.
    QVERIFY(run(ReportKind::DaftarAset, big));
    QVERIFY(run(ReportKind::Depresiasi, small));
    QCOMPARE(m_shown.size(), 2);
    QCOMPARE(texts(m_shown[0].report, "isiNo").size(), 30);
    QCOMPARE(texts(m_shown[1].report, "isiNo"), (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(m_feed.RecordCount(), 5);
    QCOMPARE(m_report1.fileName(), QStringLiteral("rptaset.lrf"));
    QCOMPARE(m_report2.fileName(), QStringLiteral("rptdep.lrf"));
}

void TestReportCommand::missingTemplateThenRecovery()
{
    QVERIFY(QFile::remove(QStringLiteral("rptaset.lrf")));
    FakeGrid grid;
    grid.addRows(4);
    // guarded catches the load error and reports false after showing one error box.
    QVERIFY(!run(ReportKind::DaftarAset, grid));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].kind, Dialogs::Kind::Error);
    for (const char *part : {"Error while loading report", "File not found", "rptaset.lrf"})
        QVERIFY2(m_boxes[0].text.contains(QLatin1String(part)), qPrintable(m_boxes[0].text));
    QVERIFY(m_shown.isEmpty());
    // The grid rows reach the feed before the template load fails.
    QCOMPARE(m_feed.RecordCount(), 4); // the rows copied before the failure

    // The file is back: the next run works and holds only the new rows.
    installTemplates();
    FakeGrid fewer;
    fewer.addRows(2);
    // After the templates are back, two rows replace the four of the failed run.
    QVERIFY(run(ReportKind::DaftarAset, fewer));
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_feed.RecordCount(), 2);
    QCOMPARE(texts(m_shown[0].report, "isiNo"), (QStringList{"1", "2"}));
}

void TestReportCommand::brokenTemplatesGiveClearErrors_data()
{
    QTest::addColumn<ReportKind>("kind");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    const QByteArray head = "<?xml version=\"1.0\"?>\n<korvat-report version=\"1\">\n";
    const QByteArray memos =
        "<text name=\"memo16\" width=\"9\" height=\"4\"/><text name=\"memo17\" width=\"9\" "
        "height=\"4\"/><text name=\"memo18\" width=\"9\" height=\"4\"/><text name=\"memo1\" "
        "width=\"9\" height=\"4\"/>";
    // Each row holds one defect in the template and the parts the error text must contain: the
    // file name plus a phrase naming the problem.
    QTest::newRow("no page") << ReportKind::DaftarAset << head + "</korvat-report>"
                             << QStringList{"rptaset.lrf", "halaman"};
    QTest::newRow("memo21 missing")
        << ReportKind::DaftarAset
        << head + "<page paper=\"A4\"><band type=\"report-title\" height=\"20\">" + memos +
               "</band></page></korvat-report>"
        << QStringList{"rptaset.lrf", "memo21", "tidak ada"};
    // An object on the second page counts as missing, as the one the command needs is looked for
    // on the first page.
    QTest::newRow("memo21 only on the second page")
        << ReportKind::DaftarAset
        << head + "<page paper=\"A4\"><band type=\"report-title\" height=\"20\">" + memos +
               "</band></page><page paper=\"A4\"><band type=\"report-title\" height=\"20\">"
               "<text name=\"memo21\" width=\"9\" height=\"4\"/></band></page></korvat-report>"
        << QStringList{"rptaset.lrf", "memo21", "tidak ada"};
    // The name is written in capitals yet still matches memo27; the error is that the object is a
    // line, not that it is missing.
    QTest::newRow("memo27 is a line")
        << ReportKind::Depresiasi
        << head + "<page paper=\"A4\"><band type=\"report-title\" height=\"20\">" + memos +
               "<text name=\"memo21\" width=\"9\" height=\"4\"/><line name=\"MEMO27\" "
               "width=\"9\"/></band></page></korvat-report>"
        << QStringList{"rptdep.lrf", "memo27", "bukan objek teks"};
    // The memo21 text follows a newline after the third line, so the error must point at Baris 4.
    QTest::newRow("font size of a billion points")
        << ReportKind::DaftarAset
        << head + "<page paper=\"A4\"><band type=\"report-title\" height=\"20\">" + memos +
               "\n<text name=\"memo21\" width=\"9\" height=\"4\" size=\"1000000000\"/>"
               "</band></page></korvat-report>"
        << QStringList{"rptaset.lrf", "Baris 4", "ukuran huruf 1000000000 di luar 1 sampai 200"};
    QTest::newRow("page of 10000 x 10000 mm")
        << ReportKind::Depresiasi
        << head + "<page paper=\"custom\" width=\"10000\" height=\"10000\"/></korvat-report>"
        << QStringList{"rptdep.lrf", "lebar kertas 10000 di luar 1 sampai 1200"};
    QTest::newRow("malformed xml")
        << ReportKind::Depresiasi << head + "<page paper=\"A4\">\n<band>\n</korvat-report>"
        << QStringList{"rptdep.lrf", "Baris 4, kolom"};
}

void TestReportCommand::brokenTemplatesGiveClearErrors()
{
    QFETCH(ReportKind, kind);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QFile file(reportTemplateFile(kind));
    // Truncate replaces the installed template entirely with the broken body.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(body);
    file.close();
    FakeGrid grid;
    grid.addRows(2);
    QVERIFY(!run(kind, grid));
    QVERIFY(m_shown.isEmpty());
    QCOMPARE(m_boxes.size(), 1);
    // Every expected part must appear in the one box.
    for (const QString &part : expected)
        QVERIFY2(m_boxes[0].text.contains(part), qPrintable(m_boxes[0].text));
}

void TestReportCommand::deliveredTemplatesKeepTextReadable_data()
{
    bothReports();
}

void TestReportCommand::deliveredTemplatesKeepTextReadable()
{
    QFETCH(ReportKind, kind);
    // Every cell as full as the feed lets it be.
    FakeGrid grid;
    // Sixty rows filled to the feed's limits force several pages.
    grid.addRows(60);
    const QString money = QStringLiteral("999.999.999.999");
    for (int r = 1; r <= 60; ++r) {
        QStringList &row = grid.rows[r];
        row[2] = QStringLiteral("Bagian Keuangan Kantor Pusat Jakarta Sel"); // 40
        row[3] = QStringLiteral("INV/2024/000123-XYZ-0001");                 // 24
        row[4] = QStringLiteral("31/12/2024");
        row[5] = QStringLiteral("Laptop Lenovo ThinkPad X1 Carbon Gen 11*"); // 40
        row[6] = money;
        row[7] = QStringLiteral("SN-ABCDEFGHIJ-12345678");
        row[8] = QString(QStringLiteral("Dipakai staf akuntansi lantai tiga. ")).repeated(3);
        for (int c = 9; c <= 13; ++c)
            row[c] = money;
    }
    // 60 rows of 999999999999 add up to 59999999999940, so the printed totals begin with "59.".
    m_texts.totalNilai = 59999999999940.0;
    m_texts.totalDepresiasi.total.fill(59999999999940.0);
    QVERIFY(run(kind, grid));
    const PreparedReport report = m_shown.value(0).report;
    QVERIFY(report.pageCount() > 2);

    // The image serves only as a 300 dpi paint device to measure fonts against; 300 / 0.0254 gives
    // about 11811 dots per meter.
    QImage paper(10, 10, QImage::Format_RGB32);
    paper.setDotsPerMeterX(qRound(300 / 0.0254));
    paper.setDotsPerMeterY(qRound(300 / 0.0254));
    for (int p = 0; p < report.pageCount(); ++p) {
        const PreparedPage page = report.page(p);
        QStringList names;
        for (const ReportItem &item : page.items) {
            names << item.name;
            if (item.kind != ObjectKind::Text || item.text.isEmpty())
                continue;
            const ReportStyle &style = page.styles[item.style];
            // The size the text would need to fit its rectangle at that resolution.
            const double size = ReportPainter::fittedFontSize(style, item.rect, item.text, &paper);
            // Amounts are never shrunk, so their columns stay aligned.
            const bool amount = item.text == money || item.text.startsWith(QLatin1String("59."));
            QVERIFY2(
                size >= (amount ? style.fontSize : 6.0),
                qPrintable(QStringLiteral("%1 '%2' at %3 pt").arg(item.name, item.text).arg(size)));
        }
        // Column header and page number on every page.
        QVERIFY(names.contains(QLatin1String("judulNo")));
        // The page footer is checked on a one-page report built from this page, so a footer on
        // another page cannot satisfy it.
        QVERIFY(
            texts(PreparedReport::fromPages({page}), "kakiHalaman")
                .contains(QStringLiteral("Halaman %1 dari %2").arg(p + 1).arg(report.pageCount())));
    }
}

void TestReportCommand::amountsPrintWhole_data()
{
    QTest::addColumn<ReportKind>("kind");
    QTest::addColumn<QStringList>("columns"); // objects that print an amount of the row
    QTest::newRow("asset list") << ReportKind::DaftarAset << QStringList{"isiHarga"};
    QTest::newRow("depreciation") << ReportKind::Depresiasi
                                  << QStringList{"isiHarga", "isiDep1", "isiDep2",
                                                 "isiDep3",  "isiDep4", "isiDep5"};
}

void TestReportCommand::amountsPrintWhole()
{
    QFETCH(ReportKind, kind);
    QFETCH(QStringList, columns);
    // More than the 15 bytes the feed gives an amount.
    const QString trillion = QStringLiteral("1.234.567.890.123");
    FakeGrid grid;
    grid.addRows(3);
    for (int r = 1; r <= 3; ++r)
        for (int c : {6, 9, 10, 11, 12, 13})
            grid.rows[r][c] = trillion;
    // A remark of 150 characters in row 2 is shortened to 97 characters plus an ellipsis, as the
    // second text of isiKet shows.
    grid.rows[2][8] = QString(150, QLatin1Char('k')); // a remark still cut, visibly
    QVERIFY(run(kind, grid));
    const PreparedReport report = m_shown.value(0).report;
    for (const QString &column : columns)
        QCOMPARE(texts(report, column), QStringList(3, trillion));
    if (kind == ReportKind::DaftarAset)
        QCOMPARE(texts(report, "isiKet").value(1),
                 QString(97, QLatin1Char('k')) + QStringLiteral("\u2026"));

    // And drawn as one whole text, not cut or wrapped into pieces.
    RecordingDevice device;
    QPainter painter(&device);
    ReportPainter pages;
    pages.paint(painter, report.page(0));
    painter.end();
    QCOMPARE(device.texts().count(trillion), 3 * columns.size());
}

void TestReportCommand::summaryNeverStandsAlone_data()
{
    bothReports();
}

void TestReportCommand::summaryNeverStandsAlone()
{
    QFETCH(ReportKind, kind);
    // Over the first three pages' worth of rows, so every way the last page
    // can fill up comes by.
    for (int n = 1; n <= 60; ++n) {
        const QByteArray at = QByteArray::number(n) + " rows";
        FakeGrid grid;
        grid.addRows(n);
        // Cleared on each pass so value(0) is always this pass's report.
        m_shown.clear();
        QVERIFY2(run(kind, grid), at);
        const PreparedReport report = m_shown.value(0).report;
        QStringList numbers;
        for (int p = 0; p < report.pageCount(); ++p) {
            const PreparedPage page = report.page(p);
            int rows = 0, totals = 0;
            // Without a garisKaki line the footer limit is the page height; lowest tracks the
            // bottom of every item other than the kaki ones.
            double footer = page.size.height(), lowest = 0;
            for (const ReportItem &item : page.items) {
                if (item.name == QLatin1String("isiNo")) {
                    ++rows;
                    numbers << item.text;
                }
                if (item.name == QLatin1String("memo21"))
                    ++totals;
                if (item.name == QLatin1String("garisKaki"))
                    footer = item.rect.top();
                else if (!item.name.startsWith(QLatin1String("kaki")))
                    lowest = qMax(lowest, item.rect.bottom());
            }
            const bool last = p == report.pageCount() - 1;
            QVERIFY2(totals == (last ? 1 : 0), at);
            // Every page holds at least one row, so the total never stands on a page of its own.
            QVERIFY2(rows > 0, at + " page " + QByteArray::number(p + 1)); // the total included
            // Nothing but the footer items may reach below the footer line.
            QVERIFY2(lowest <= footer, at);
        }
        QStringList expected;
        for (int i = 1; i <= n; ++i)
            expected << QString::number(i);
        // Running numbers over all pages must read 1 to n, without gaps, duplicates or reordering.
        QVERIFY2(numbers == expected, at);
    }
}

QTEST_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
