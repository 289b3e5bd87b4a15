/*
 * Runs the report engine end to end. A small template is written to a temporary folder and filled
 * from an in-memory feed through a data source. The resulting pages are inspected by item name and
 * by dump, saved and reloaded, exported to PDF, and painted onto a recording device or an image.
 * initTestCase wires feed, source and report once, and init reloads the template before every test
 * so that edits made by one test never reach the next. Other tests build pages or saved files by
 * hand to check that bad values are refused and that font fitting stays bounded.
 */
#include "recordingdevice.h"
#include "report/report.h"
#include "report/reportdatasource.h"
#include "report/reportfeed.h"
#include "report/reportoutput.h"
#include "report/reportpainter.h"

#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

// Both types are declared as metatypes so QTest data columns can carry them; an empty PageChange
// leaves the page as it was built.
Q_DECLARE_METATYPE(BandType)
using PageChange = std::function<void(PreparedPage &)>;
Q_DECLARE_METATYPE(PageChange)

namespace {
// 80 x 80 mm of room: page 1 holds 6 rows (10 + 5 + 5 of title, column header
// and footer), later pages 6 rows with 5 mm to spare (page header 5).
const char *const SmallTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<korvat-report version="1">
 <page name="P" paper="custom" width="100" height="100" margin-left="10" margin-top="10" margin-right="10" margin-bottom="10">
  <band type="report-title" height="10"><text name="judul" width="80" height="10">Judul</text></band>
  <band type="page-header" height="5" first-page="no"><text name="kepala" width="80" height="5">lanjutan</text></band>
  <band type="column-header" height="5"><text name="kolom" width="40" height="5">No. Aset</text></band>
  <band type="master-data" height="10">
   <text name="isi" width="40" height="10">[nourut]. [NoAset]</text>
   <text name="baris" x="40" width="40" height="10">[LINE#] [tidak ada]</text>
  </band>
  <band type="report-summary" height="15"><text name="total" width="80" height="15">Total [nourut]</text></band>
  <band type="page-footer" height="5"><text name="kaki" width="80" height="5">Halaman [PAGE#] dari [TOTALPAGES], [DATE]</text></band>
 </page>
</korvat-report>
)";

// Returns pointers into page.items, in page order, so they are valid only while that page object
// lives unchanged; a name with no match gives an empty list.
QList<const ReportItem *> named(const PreparedPage &page, const QString &name)
{
    QList<const ReportItem *> out;
    for (const ReportItem &item : page.items)
        if (item.name == name)
            out << &item;
    return out;
}
} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pagination_data();
    void pagination();
    void dumpOfSmallReport();
    void checkEofEndsDataEarly();
    void preparedReportKeepsItsOwnCopy();
    void saveAndLoadKeepPages();
    void filledBoxes();
    void pdfExportHoldsEveryRow();
    void bandsThatCannotFitAreRefused_data();
    void bandsThatCannotFitAreRefused();
    void hostileSavedReportsAreRefused_data();
    void hostileSavedReportsAreRefused();
    void listCountBeyondTheFileIsRefused();
    void largestFittingBisects_data();
    void largestFittingBisects();
    void fittedSizeIsTheLargestThatFits_data();
    void fittedSizeIsTheLargestThatFits();
    void hostilePageDrawsWithBoundedWork();

private:
    PreparedReport prepare(int records);

    QTemporaryDir m_dir;
    // The fields are named in lower case while the template writes [NoAset], and the dump still
    // shows A-1, so field references match regardless of case.
    ReportFeed m_feed{{{QStringLiteral("nourut"), 5}, {QStringLiteral("noaset"), 25}}};
    ReportDataSource m_source;
    Report m_report;
};

// Runs once: it writes the template, opens the feed and chains it to the report through the
// source, and fixes the report date so the footer text is the same on every run.
void TestReportLayout::initTestCase()
{
    QFile f(m_dir.filePath("small.lrf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(SmallTemplate);
    f.close();
    m_feed.Open();
    m_source.setDataSet(&m_feed);
    m_report.setDataSet(&m_source);
    m_report.setReportDate(QDate(2024, 3, 5));
}

// Reloading drops band heights and texts changed by an earlier test; the argument-less disconnect
// removes every CheckEOF handler a test connected to the source.
void TestReportLayout::init()
{
    m_report.LoadFromFile(m_dir.filePath("small.lrf"));
    m_source.disconnect();
}

// Empties the feed, then appends record i with nourut i and noaset "A-i"; with 0 records the
// report still gets headers, footer and summary.
PreparedReport TestReportLayout::prepare(int records)
{
    m_feed.Clear();
    for (int i = 1; i <= records; ++i) {
        m_feed.Append();
        m_feed.FieldByName("nourut").SetAsString(QString::number(i));
        m_feed.FieldByName("noaset").SetAsString(QStringLiteral("A-%1").arg(i));
    }
    return m_report.PrepareReport();
}

// Rows run from 25 to 85 mm on page 1 (title 10 to 20, column header 20 to 25, footer from 85) and
// from 20 to 85 later. With 5 records the summary would run 75 to 90, past 85, so row 5 goes to
// page 2 with it: {4, 1}. With 11 records, page 2 holds rows 20 to 70 and the summary 70 to 85:
// {6, 5}.
void TestReportLayout::pagination_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::newRow("no record: headers and summary only") << 0 << QList<int>{0};
    QTest::newRow("summary fits under the rows") << 4 << QList<int>{4};
    QTest::newRow("summary does not fit: last row goes over with it") << 5 << QList<int>{4, 1};
    QTest::newRow("first page exactly full") << 6 << QList<int>{5, 1};
    QTest::newRow("one row onto page 2, summary below") << 7 << QList<int>{6, 1};
    QTest::newRow("summary fills page 2 exactly") << 11 << QList<int>{6, 5};
    QTest::newRow("second page full") << 12 << QList<int>{6, 5, 1};
    QTest::newRow("long report") << 40 << QList<int>{6, 6, 6, 6, 6, 6, 4};
}

// The record number carried in next checks that rows continue across pages without gaps or
// repeats, and bottom checks that each row starts where the previous band ended.
void TestReportLayout::pagination()
{
    QFETCH(int, records);
    QFETCH(QList<int>, rowsPerPage);
    const PreparedReport report = prepare(records);
    const int pages = int(rowsPerPage.size());
    QCOMPARE(report.pageCount(), pages);

    int next = 1;
    for (int p = 0; p < pages; ++p) {
        const PreparedPage page = report.page(p);
        QCOMPARE(page.size, QSizeF(100, 100));
        QCOMPARE(named(page, "judul").size(), p == 0 ? 1 : 0);
        QCOMPARE(named(page, "kepala").size(), p == 0 ? 0 : 1);
        QCOMPARE(named(page, "kolom").size(), 1);
        const auto rows = named(page, "isi");
        QCOMPARE(rows.size(), rowsPerPage[p]);
        double bottom = named(page, "kolom")[0]->rect.bottom();
        for (const ReportItem *row : rows) {
            QCOMPARE(row->text, QStringLiteral("%1. A-%1").arg(next++));
            QCOMPARE(row->rect.top(), bottom); // rows follow each other
            bottom = row->rect.bottom();
        }
        const auto total = named(page, "total");
        QCOMPARE(total.size(), p == pages - 1 ? 1 : 0);
        if (!total.isEmpty() && records > 0)
            QVERIFY(!rows.isEmpty()); // the summary never stands alone
        if (!total.isEmpty()) {
            QCOMPARE(total[0]->rect.top(), bottom);
            QVERIFY(total[0]->rect.bottom() <= 85);
        }
        const auto footer = named(page, "kaki");
        QCOMPARE(footer.size(), 1);
        // The date set in initTestCase appears in day/month/year form.
        QCOMPARE(footer[0]->text,
                 QStringLiteral("Halaman %1 dari %2, 05/03/2024").arg(p + 1).arg(pages));
        QCOMPARE(footer[0]->rect.top(), 85.0);
    }
    QCOMPARE(next, records + 1);
}

// Dump units are tenths of a millimetre, so judul at 10 by 10 mm, sized 80 by 10, reads "100 100
// 800 100". The lookup by the upper-case JUDUL still reaches judul. [LINE#] becomes 1 and 2, and
// the summary's [nourut] shows the last record's value.
void TestReportLayout::dumpOfSmallReport()
{
    m_report.Pages(0)->FindObject("JUDUL")->setText(QStringLiteral("Daftar [noaset]"));
    const PreparedReport report = prepare(2);
    QCOMPARE(report.pageCount(), 1);
    // Text set by the program stays as given; unknown references stay too.
    QCOMPARE(report.page(0).dump(), QStringLiteral("judul 100 100 800 100 |Daftar [noaset]|\n"
                                                   "kolom 100 200 400 50 |No. Aset|\n"
                                                   "isi 100 250 400 100 |1. A-1|\n"
                                                   "baris 500 250 400 100 |1 [tidak ada]|\n"
                                                   "isi 100 350 400 100 |2. A-2|\n"
                                                   "baris 500 350 400 100 |2 [tidak ada]|\n"
                                                   "total 100 450 800 150 |Total 2|\n"
                                                   "kaki 100 850 800 50 |Halaman 1 dari 1, "
                                                   "05/03/2024|\n"));
}

// The handler leaves eof false for its first three calls and sets it on the fourth, so only 3 of
// 10 records are laid out and the summary reads "Total 3".
void TestReportLayout::checkEofEndsDataEarly()
{
    int asked = 0;
    connect(&m_source, &ReportDataSource::CheckEOF, this, [&asked](bool &eof) {
        if (++asked > 3)
            eof = true;
    });
    const PreparedReport early = prepare(10);
    QCOMPARE(named(early.page(0), "isi").size(), 3);
    QCOMPARE(named(early.page(0), "total")[0]->text, QStringLiteral("Total 3"));

    // A handler that says "more" past the end cannot make records up.
    m_source.disconnect();
    connect(&m_source, &ReportDataSource::CheckEOF, this, [](bool &eof) { eof = false; });
    const PreparedReport all = prepare(2);
    QCOMPARE(named(all.page(0), "isi").size(), 2);
}

// Eight records give 6 rows on page 1 and 2 rows plus the summary on page 2. A later prepare, a
// reload and an edit of the template must leave that page's dump unchanged.
void TestReportLayout::preparedReportKeepsItsOwnCopy()
{
    const PreparedReport first = prepare(8);
    const QString before = first.page(1).dump();
    prepare(1);
    m_report.LoadFromFile(m_dir.filePath("small.lrf"));
    m_report.Pages(0)->FindObject("isi")->setText(QStringLiteral("changed"));
    QCOMPARE(first.pageCount(), 2);
    QCOMPARE(first.page(1).dump(), before);
    QVERIFY(before.contains(QLatin1String("|8. A-8|")));
}

// Thirteen records give three pages; each reloaded page must match the saved one in items, styles
// and size.
void TestReportLayout::saveAndLoadKeepPages()
{
    const PreparedReport report = prepare(13);
    const QString file = m_dir.filePath("saved.krp");
    QVERIFY(report.saveToFile(file));
    const PreparedReport loaded = PreparedReport::loadFromFile(file);
    QCOMPARE(loaded.pageCount(), report.pageCount());
    for (int p = 0; p < report.pageCount(); ++p) {
        QCOMPARE(loaded.page(p).dump(), report.page(p).dump());
        QCOMPARE(loaded.page(p).styles, report.page(p).styles);
        QCOMPARE(loaded.page(p).size, report.page(p).size);
    }

    // Both a file that is not in the report format and a file that does not exist make loading
    // throw std::runtime_error.
    QFile junk(m_dir.filePath("junk.krp"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a report");
    junk.close();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, PreparedReport::loadFromFile(junk.fileName()));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             PreparedReport::loadFromFile(m_dir.filePath("none.krp")));
}

// Twenty records give four pages: 6, 6 and 6 rows, then 2 rows with the summary.
void TestReportLayout::pdfExportHoldsEveryRow()
{
    const PreparedReport report = prepare(20);
    const QString file = m_dir.filePath("out.pdf");
    QVERIFY(ReportOutput::exportPdf(report, file));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // The character after /Page must not be s, so the /Pages tree node is not counted as a page.
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
    QCOMPARE(QString::fromLatin1(bytes).count(pageObject), report.pageCount());
    // The PDF's own text, as a reader extracts it.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Text extraction runs only where pdftotext is found; the argument "-" sends its output to
    // standard output.
    if (!pdftotext.isEmpty()) {
        QProcess extract;
        extract.start(pdftotext, {file, QStringLiteral("-")});
        QVERIFY(extract.waitForFinished(30000));
        const QString text = QString::fromUtf8(extract.readAllStandardOutput());
        for (int i = 1; i <= 20; ++i)
            QVERIFY2(text.contains(QStringLiteral("%1. A-%1").arg(i)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Total 20")));
        QVERIFY(text.contains(QStringLiteral("Halaman 4 dari 4, 05/03/2024")));
    }

    // What the export draws is what the prepared pages hold.
    RecordingDevice device;
    // ReportPainter paints each prepared page onto the recording device, and its recorded texts
    // must hold every row, the summary and the last footer.
    QPainter painter(&device);
    ReportPainter pages;
    for (int p = 0; p < report.pageCount(); ++p)
        pages.paint(painter, report.page(p));
    painter.end();
    const QStringList drawn = device.texts();
    for (int i = 1; i <= 20; ++i)
        QVERIFY2(drawn.contains(QStringLiteral("%1. A-%1").arg(i)), qPrintable(QString::number(i)));
    QVERIFY(drawn.contains(QStringLiteral("Total 20")));
    QVERIFY(drawn.contains(QStringLiteral("Halaman 4 dari 4, 05/03/2024")));
}

void TestReportLayout::bandsThatCannotFitAreRefused_data()
{
    QTest::addColumn<BandType>("type");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("expected");
    // A later page offers 65 mm; a data row takes 10.
    QTest::newRow("data band taller than a page")
        << BandType::MasterData << 70.0
        << "pita data (master-data) lebih tinggi dari ruang di kertas";
    // A later page offers 65 mm, and a 60 mm summary with one 10 mm row needs 70 mm, even though
    // the summary alone would fit.
    QTest::newRow("summary and one row taller than a page")
        << BandType::ReportSummary << 60.0 << "bersama satu baris data";
}

// Sets every band of the given type to the new height, so preparing three records must throw;
// reaching QFAIL means no error was raised.
void TestReportLayout::bandsThatCannotFitAreRefused()
{
    QFETCH(BandType, type);
    QFETCH(double, height);
    QFETCH(QString, expected);
    TemplatePage *page = m_report.Pages(0);
    for (TemplateBand &band : page->bands)
        if (band.type == type)
            band.height = height;
    try {
        prepare(3);
        QFAIL("no error");
    } catch (const std::runtime_error &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(expected), e.what());
        // Where the band is in the template file, as for a wrong value.
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("Baris ")), e.what());
    }
}

// Each row breaks one value of an otherwise sound one-page report, either in memory through change
// before saving or in the saved bytes through patch, and names the text the load error must
// contain.
void TestReportLayout::hostileSavedReportsAreRefused_data()
{
    QTest::addColumn<PageChange>("change");
    QTest::addColumn<QByteArray>("patch"); // bytes of the file to change, then what they become
    QTest::addColumn<QString>("expected");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both helpers wrap a setter into a PageChange for the page's first style or first item; the
    // base page has exactly one of each.
    auto style = [](auto set) { return PageChange([set](PreparedPage &p) { set(p.styles[0]); }); };
    auto item = [](auto set) { return PageChange([set](PreparedPage &p) { set(p.items[0]); }); };
    // saveToFile accepts every changed page, as the test verifies, so each value is refused only
    // on loading; an empty patch leaves the file as saved.
    const QByteArray none;
    QTest::newRow("font size of a billion points")
        << style([](ReportStyle &s) { s.fontSize = 1e9; }) << none << "ukuran huruf 1e+09";
    QTest::newRow("font size 700")
        << style([](ReportStyle &s) { s.fontSize = 700; }) << none << "ukuran huruf 700";
    QTest::newRow("font size nan")
        << style([nan](ReportStyle &s) { s.fontSize = nan; }) << none << "ukuran huruf";
    QTest::newRow("frame width inf")
        << style([inf](ReportStyle &s) { s.frameWidth = inf; }) << none << "tebal garis";
    QTest::newRow("alignment outside its set")
        << style([](ReportStyle &s) { s.align = Qt::Alignment(0x7f000000); }) << none << "perataan";
    QTest::newRow("frame side outside its set")
        << style([](ReportStyle &s) { s.frame = Qt::Edges(0x40); }) << none << "sisi bingkai";
    QTest::newRow("page of 10000 x 10000 mm")
        << PageChange([](PreparedPage &p) { p.size = QSizeF(10000, 10000); }) << none
        << "lebar halaman 10000";
    QTest::newRow("page height inf")
        << PageChange([inf](PreparedPage &p) { p.size.setHeight(inf); }) << none
        << "tinggi halaman";
    QTest::newRow("object kind outside its set")
        << item([](ReportItem &i) { i.kind = ObjectKind(7); }) << none << "jenis objek 7";
    QTest::newRow("style that is not there")
        << item([](ReportItem &i) { i.style = 5; }) << none << "gaya 5";
    // The base page is 148 mm wide, so an item at x 100 with width 60 reaches 160 mm.
    QTest::newRow("object off the page")
        << item([](ReportItem &i) { i.rect = QRectF(100, 10, 60, 6); }) << none << "lebar objek";
    QTest::newRow("object position nan")
        << item([nan](ReportItem &i) { i.rect = QRectF(nan, 10, 60, 6); }) << none
        << "posisi objek";
    // QColor itself takes any colour kind as its enum: 99 must not reach it.
    // The sample's text colour #123456 is stored as kind 1 (RGB), alpha and
    // the three parts each doubled to 16 bits.
    QTest::newRow("colour kind outside its set")
        << PageChange() << QByteArray::fromHex("01ffff121234345656") + QByteArray::fromHex("63")
        << "jenis warna 99";
}

// The base page is 148 by 210 mm with one style and one text item; change is applied before saving
// and patch after it.
void TestReportLayout::hostileSavedReportsAreRefused()
{
    QFETCH(PageChange, change);
    QFETCH(QByteArray, patch);
    QFETCH(QString, expected);
    PreparedPage page;
    page.size = QSizeF(148, 210);
    ReportStyle style;
    style.color = QColor(0x12, 0x34, 0x56);
    page.styles.append(style);
    page.items.append({ObjectKind::Text, 0, QRectF(10, 10, 60, 6), QStringLiteral("isi"),
                       QStringLiteral("Meja")});
    if (change)
        change(page);
    const QString file = m_dir.filePath(QStringLiteral("hostile.krp"));
    QVERIFY(PreparedReport::fromPages({page}).saveToFile(file));
    if (!patch.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // All bytes of patch but the last are searched for, and only the first byte of the match
        // is overwritten with the last byte of patch.
        const QByteArray find = patch.left(patch.size() - 1);
        const qsizetype at = bytes.indexOf(find);
        QVERIFY(at >= 0);
        bytes[at] = patch.back();
        QVERIFY(f.seek(0));
        f.write(bytes);
    }
    try {
        PreparedReport::loadFromFile(file);
        QFAIL("loaded");
    } catch (const std::runtime_error &e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.contains(file), e.what());
        QVERIFY2(message.contains(QLatin1String("rusak")), e.what());
        QVERIFY2(message.contains(expected), e.what());
    }

    // The same page, as the engine makes it, loads.
    PreparedPage sound;
    sound.size = QSizeF(148, 210);
    sound.styles.append(style);
    // A zero-height line lying on the bottom edge (y 210 of a 210 mm page) passes the same checks,
    // so an item touching the border counts as on the page.
    sound.items.append({ObjectKind::Line, 0, QRectF(10, 210, 138, 0), QStringLiteral("garis"), {}});
    QVERIFY(PreparedReport::fromPages({sound}).saveToFile(file));
    QCOMPARE(PreparedReport::loadFromFile(file).page(0).dump(), sound.dump());
}

void TestReportLayout::listCountBeyondTheFileIsRefused()
{
    // A few hundred bytes claiming four billion styles must not reserve room
    // for them.
    const QString file = m_dir.filePath(QStringLiteral("count.krp"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QDataStream out(&f);
    out.setVersion(QDataStream::Qt_6_0);
    // Only the style count is out of proportion: 0xfffffff0 entries cannot fit in the 300 zero
    // bytes that follow it.
    out << quint32(0x4b525054) << quint16(1) << qint32(1) << QSizeF(210, 297)
        << quint32(0xfffffff0);
    out.writeRawData(QByteArray(300, '\0').constData(), 300);
    f.close();
    try {
        PreparedReport::loadFromFile(file);
        QFAIL("loaded");
    } catch (const std::runtime_error &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("melebihi isi berkas")),
                 e.what());
    }
}

void TestReportLayout::largestFittingBisects_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("smallest");
    QTest::addColumn<double>("limit"); // sizes up to it fit
    QTest::addColumn<double>("expected");
    QTest::newRow("fits at its own size") << 10.0 << 4.0 << 12.0 << 10.0;
    QTest::newRow("largest half point below") << 10.0 << 4.0 << 7.2 << 7.0;
    QTest::newRow("just one step down") << 10.0 << 4.0 << 9.7 << 9.5;
    QTest::newRow("fits only at the smallest") << 10.0 << 4.0 << 4.0 << 4.0;
    QTest::newRow("fits nowhere: the smallest") << 10.0 << 4.0 << 1.0 << 4.0;
    QTest::newRow("odd size steps past the smallest") << 8.3 << 4.0 << 1.0 << 3.8;
    QTest::newRow("odd size keeps its fraction") << 8.3 << 4.0 << 6.0 << 5.8;
    QTest::newRow("largest size a template may ask") << 200.0 << 4.0 << 7.2 << 7.0;
    QTest::newRow("a billion points") << 1e9 << 4.0 << 7.2 << 7.0;
    QTest::newRow("already below the smallest") << 3.0 << 4.0 << 1.0 << 3.0;
}

// asked counts the fit tests. For size 10 and smallest 4 the bound is 2 + log2(13), about 5.7, so
// at most 5 calls; for a billion points it is about 32.9.
void TestReportLayout::largestFittingBisects()
{
    QFETCH(double, size);
    QFETCH(double, smallest);
    QFETCH(double, limit);
    QFETCH(double, expected);
    int asked = 0;
    const double got = ReportPainter::largestFitting(size, smallest, [&](double candidate) {
        ++asked;
        return candidate <= limit;
    });
    QCOMPARE(got, expected);
    // Each question is a text layout: their number grows with the logarithm
    // of the range, so a billion points costs a few dozen, not billions.
    const double bound = 2 + std::log2(2 * qMax(0.0, size - smallest) + 1);
    QVERIFY2(asked <= bound, qPrintable(QStringLiteral("%1 layouts").arg(asked)));
}

void TestReportLayout::fittedSizeIsTheLargestThatFits_data()
{
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QString>("text");
    QTest::newRow("short text, room to spare") << 10.0 << false << QRectF(0, 0, 80, 10) << "Meja";
    QTest::newRow("amount in a narrow column")
        << 12.0 << false << QRectF(0, 0, 20, 8) << "1.234.567.890.123";
    QTest::newRow("wrapped remark in a low box")
        << 9.0 << true << QRectF(0, 0, 40, 8)
        << "Dipakai staf akuntansi lantai tiga, ruang rapat besar";
    QTest::newRow("huge size for a small cell")
        << 200.0 << false << QRectF(0, 0, 30, 8) << "Nama Barang";
}

// Checks properties instead of a fixed result: the size lies between 4 and the requested size,
// fitting again from it gives the same size, and half a point above it comes back down.
void TestReportLayout::fittedSizeIsTheLargestThatFits()
{
    QFETCH(double, fontSize);
    QFETCH(bool, wrap);
    QFETCH(QRectF, rect);
    QFETCH(QString, text);
    RecordingDevice device;
    ReportStyle style;
    style.fontSize = fontSize;
    style.wrap = wrap;
    const double fitted = ReportPainter::fittedFontSize(style, rect, text, &device);
    QVERIFY(fitted <= fontSize);
    QVERIFY(fitted >= 4);
    // Starting from the size found, nothing smaller is chosen: it fits ...
    style.fontSize = fitted;
    QCOMPARE(ReportPainter::fittedFontSize(style, rect, text, &device), fitted);
    // ... and half a point more does not, unless that is where it started.
    if (fitted < fontSize) {
        style.fontSize = fitted + 0.5;
        QCOMPARE(ReportPainter::fittedFontSize(style, rect, text, &device), fitted);
    }
}

// Twenty items of 3000 characters each, with a wrapped font size and a frame width of 1e9:
// painting must finish and draw some text, and fitting stops at the 4-point floor.
void TestReportLayout::hostilePageDrawsWithBoundedWork()
{
    // What a template or a saved file could not ask for, made in memory:
    // the painter still keeps to sizes it can draw.
    PreparedPage page;
    page.size = QSizeF(297, 210);
    ReportStyle style;
    style.fontSize = 1e9;
    style.wrap = true;
    style.frame = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    style.frameWidth = 1e9;
    page.styles.append(style);
    const QString endless = QStringLiteral("Meja kayu jati ").repeated(200);
    for (int i = 0; i < 20; ++i)
        page.items.append(
            {ObjectKind::Text, 0, QRectF(10, 10 + i * 9, 30, 8), QStringLiteral("isi"), endless});
    RecordingDevice device;
    QPainter painter(&device);
    ReportPainter pages;
    pages.paint(painter, page);
    painter.end();
    QCOMPARE(device.texts().isEmpty(), false);
    QCOMPARE(ReportPainter::fittedFontSize(style, page.items[0].rect, endless, &device), 4.0);
}

// Filled boxes (the bars of a symbol) are saved, loaded and painted as
// solid rectangles in their style's colour.
void TestReportLayout::filledBoxes()
{
    PreparedPage page;
    page.size = QSizeF(100, 50);
    ReportStyle bar;
    bar.color = QColor(200, 0, 0);
    page.styles << bar;
    ReportItem box;
    box.kind = ObjectKind::Box;
    // A 0.5 mm bar is 5 in the dump and 5 pixels, x 100 to 105, on the image below; appending
    // copies box, so reusing it for the second box is harmless.
    box.rect = QRectF(10, 10, 0.5, 20);
    box.name = QStringLiteral("simbol");
    page.items << box;
    box.rect = QRectF(40, 10, 20, 20);
    page.items << box;
    const PreparedReport report = PreparedReport::fromPages({page});

    const QString file = m_dir.filePath("boxes.krp");
    QVERIFY(report.saveToFile(file));
    const PreparedPage loaded = PreparedReport::loadFromFile(file).page(0);
    QCOMPARE(loaded.dump(),
             QStringLiteral("simbol 100 100 5 200 |#|\nsimbol 400 100 200 200 |#|\n"));
    QCOMPARE(loaded.items[0].kind, ObjectKind::Box);

    QImage image(1000, 500, QImage::Format_RGB32); // 10 dots per mm
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportPainter().paint(painter, loaded);
    painter.end();
    // Pixel 102 lies inside the thin bar and 110 outside it; row 350 is below both boxes, which
    // span rows 100 to 300.
    QCOMPARE(image.pixelColor(102, 200), QColor(200, 0, 0));
    QCOMPARE(image.pixelColor(500, 200), QColor(200, 0, 0));
    QCOMPARE(image.pixelColor(110, 200), QColor(Qt::white));
    QCOMPARE(image.pixelColor(500, 350), QColor(Qt::white));
}

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
