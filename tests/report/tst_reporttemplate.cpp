/*
 * Tests the report-template loader by writing small template files into a temporary folder and
 * reading them back through readTemplate and Report. Broken templates must throw
 * std::runtime_error whose message begins with an English heading naming the file, followed by a
 * reason in Indonesian that carries the line and column. A valid template must fill pages, bands,
 * objects and their style. Report must look objects up by name and keep its previous template when
 * a later load fails. Every test goes through the two helpers, write and loadError.
 */
#include "report/report.h"
#include "report/reporttemplate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const char *const Header = R"(<?xml version="1.0" encoding="UTF-8"?>
<korvat-report version="1">
)";

// Aborts the whole test run with qFatal if the file cannot be created. It returns the full path so
// that the tests can check the error message names it.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(body);
    return path;
}

// Returns the text of the std::runtime_error that readTemplate throws, or an empty string if the
// load succeeds. A template that loads without error therefore fails the startsWith check in the
// caller. Exceptions of any other type pass through untouched.
QString loadError(const QString &path)
{
    try {
        readTemplate(path);
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
} // namespace

class TestReportTemplate : public QObject
{
    Q_OBJECT
private slots:
    void badTemplatesGiveClearErrors_data();
    void badTemplatesGiveClearErrors();
    void missingFile();
    void readsPagesBandsAndObjects();
    void findObjectTakesFirstMatchIgnoringCase();
    void failedLoadKeepsPreviousTemplate();
};

void TestReportTemplate::badTemplatesGiveClearErrors_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    const QByteArray h(Header);
    QTest::newRow("unclosed element")
        << h + "<page paper=\"A4\">\n<band type=\"master-data\" height=\"5\">\n</page>\n"
        << QStringList{"Baris 5, kolom"};
    QTest::newRow("not xml at all") << QByteArray("hello") << QStringList{"Baris 1, kolom"};
    QTest::newRow("unknown element")
        << h + "<page paper=\"A4\">\n  <picture/>\n</page></korvat-report>"
        << QStringList{"Baris 4", "elemen <picture> tidak dikenal"};
    QTest::newRow("unknown band type")
        << h + "<page paper=\"A4\">\n<band type=\"detail\" height=\"5\"/>\n</page></korvat-report>"
        << QStringList{"Baris 4", "jenis pita \"detail\" tidak dikenal"};
    // A comma decimal such as "1,5" is rejected, and the message tells the user to use a decimal
    // point instead.
    QTest::newRow("bad number")
        << h + "<page paper=\"A4\"><band type=\"master-data\" height=\"5\">\n"
               "<text name=\"a\" x=\"1,5\" width=\"3\" height=\"4\">x</text>\n"
               "</band></page></korvat-report>"
        << QStringList{"Baris 4", "posisi x \"1,5\" bukan angka", "titik desimal"};
    QTest::newRow("misspelt attribute")
        << h + "<page paper=\"A4\"><band type=\"master-data\" heigth=\"5\"/></page></korvat-report>"
        << QStringList{"Baris 3", "atribut \"heigth\" pada <band> tidak dikenal"};
    QTest::newRow("data band without height")
        << h + "<page paper=\"A4\"><band type=\"master-data\" height=\"0\"/></page></korvat-report>"
        << QStringList{"pita data (master-data) harus lebih tinggi dari 0"};
    QTest::newRow("two data bands")
        << h + "<page paper=\"A4\"><band type=\"master-data\" height=\"4\"/>\n"
               "<band type=\"master-data\" height=\"4\"/></page></korvat-report>"
        << QStringList{"Baris 4", "satu pita dari setiap jenis"};
    QTest::newRow("text after the root")
        << h + "</korvat-report><page/>" << QStringList{"Baris 3, kolom"};

    // Numbers that would make a page take minutes or gigabytes to draw.
    auto text = [&h](const QByteArray &attributes) {
        return h +
               "<page paper=\"A4\"><band type=\"master-data\" height=\"10\">\n"
               "<text name=\"a\" " +
               attributes + ">x</text>\n</band></page></korvat-report>";
    };
    QTest::newRow("font size of a billion points")
        << text("width=\"30\" height=\"5\" size=\"1000000000\"")
        << QStringList{"Baris 4", "ukuran huruf 1000000000 di luar 1 sampai 200"};
    QTest::newRow("font size 700 for 7.00")
        << text("width=\"30\" height=\"5\" size=\"700\"")
        << QStringList{"Baris 4", "ukuran huruf 700 di luar 1 sampai 200"};
    QTest::newRow("font size below a point")
        << text("width=\"30\" height=\"5\" size=\"0.5\"")
        << QStringList{"Baris 4", "ukuran huruf 0.5 di luar 1 sampai 200"};
    QTest::newRow("font size nan") << text("width=\"30\" height=\"5\" size=\"nan\"")
                                   << QStringList{"Baris 4", "ukuran huruf \"nan\" bukan angka"};
    QTest::newRow("length inf") << text("width=\"inf\" height=\"5\"")
                                << QStringList{"Baris 4", "lebar \"inf\" bukan angka"};
    QTest::newRow("length -inf") << text("x=\"-inf\" width=\"3\" height=\"5\"")
                                 << QStringList{"Baris 4", "posisi x \"-inf\" bukan angka"};
    QTest::newRow("length nan") << text("width=\"3\" height=\"NaN\"")
                                << QStringList{"Baris 4", "tinggi \"NaN\" bukan angka"};
    // The allowed width shrinks as x grows: at x="100" the message allows at most 90.
    QTest::newRow("object wider than the page")
        << text("x=\"100\" width=\"100\" height=\"5\"")
        << QStringList{"Baris 4", "lebar 100 di luar 0 sampai 90"};
    // With y="6" in a band 10 high, only 4 of height remain, so a height of 5 is out of range.
    QTest::newRow("object reaching below its band")
        << text("y=\"6\" width=\"10\" height=\"5\"")
        << QStringList{"Baris 4", "tinggi 5 di luar 0 sampai 4"};
    QTest::newRow("frame a metre wide")
        << text("width=\"10\" height=\"5\" frame=\"all\" frame-width=\"1000\"")
        << QStringList{"Baris 4", "tebal bingkai 1000 di luar 0 sampai 10"};
    // Custom paper sides are limited to 1 to 1200 mm, per the expected message.
    QTest::newRow("page of 10000 x 10000 mm")
        << h + "<page paper=\"custom\" width=\"10000\" height=\"10000\"/></korvat-report>"
        << QStringList{"Baris 3", "lebar kertas 10000 di luar 1 sampai 1200"};
    QTest::newRow("page side nan")
        << h + "<page paper=\"custom\" width=\"210\" height=\"nan\"/></korvat-report>"
        << QStringList{"Baris 3", "tinggi kertas \"nan\" bukan angka"};
    // For A4 the left margin must lie between 0 and 210, the paper width.
    QTest::newRow("negative margin")
        << h + "<page paper=\"A4\" margin-left=\"-5\"/></korvat-report>"
        << QStringList{"Baris 3", "margin kiri -5 di luar 0 sampai 210"};
    // For an A4 page the expected message caps band height at 277.
    QTest::newRow("band taller than the page")
        << h + "<page paper=\"A4\"><band type=\"master-data\" height=\"5000\"/></page>"
               "</korvat-report>"
        << QStringList{"Baris 3", "tinggi pita 5000 di luar 0 sampai 277"};
    // What the clerk is to do; the XML reader's English words stay out.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    // Builds a chain of entities: a is 10 characters, and each of b to j repeats the one before it
    // four times. Expanding &j; would therefore produce 10·4⁹ = 2,621,440 characters. The loader
    // must refuse the entities, not expand them.
    for (char e = 'b'; e <= 'j'; ++e)
        laughs += QByteArray("<!ENTITY ") + e + " \"" + QByteArray("&") + char(e - 1) + ";" +
                  QByteArray("&") + char(e - 1) + ";&" + char(e - 1) + ";&" + char(e - 1) +
                  ";\">\n";
    laughs += "]>\n<korvat-report version=\"1\">&j;</korvat-report>\n";
    QTest::newRow("entity expanding without end")
        << laughs
        << QStringList{"Error while loading report", "memuat entitas yang tidak diizinkan"};
    // The file ends inside an open band, and this must get its own "cut off" message rather than a
    // column position.
    QTest::newRow("cut off") << h + "<page paper=\"A4\">\n<band type=\"master-data\" height=\"5\">"
                             << QStringList{"berkas terpotong sebelum akhir templat"};
}

// The first line of the error is the English heading with the path. section(u'\n', 1) takes
// everything after that first line, and none of the English words the XML reader uses may appear
// in it.
void TestReportTemplate::badTemplatesGiveClearErrors()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = write(dir, QStringLiteral("bad.lrf"), body);
    const QString error = loadError(path);
    QVERIFY2(error.startsWith(QLatin1String("Error while loading report")), qPrintable(error));
    QVERIFY2(error.contains(path), qPrintable(error));
    for (const QString &part : expected)
        QVERIFY2(error.contains(part), qPrintable(error));
    // Below the program's own English heading, the clerk reads Indonesian only.
    const QString reason = error.section(u'\n', 1);
    for (const char *english : {"Line", "column", "element", "expected", "outside", "unknown",
                                "number", "Premature", "Entity"})
        QVERIFY2(!reason.contains(QLatin1String(english)), qPrintable(error));
}

// Changes the working directory of the whole test process to an empty temporary folder and does
// not restore it, so the relative name cannot be found. The last check requires that an error for
// a name not ending in .lrf mentions the .lrf extension.
void TestReportTemplate::missingFile()
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString error = loadError(QStringLiteral("rptaset.lrf"));
    QVERIFY(error.contains(QLatin1String("Error while loading report")));
    QVERIFY(error.contains(QLatin1String("File not found")));
    QVERIFY(error.contains(QLatin1String("rptaset.lrf")));
    QVERIFY(loadError(QStringLiteral("other.xml")).contains(QLatin1String(".lrf")));
}

// The upper-case .LRF file name must still load. The template covers a header band that is hidden
// on the first page, a styled text object and a line object.
void TestReportTemplate::readsPagesBandsAndObjects()
{
    QTemporaryDir dir;
    const QString path = write(dir, QStringLiteral("Laporan.LRF"), QByteArray(Header) + R"(
  <page name="P" paper="A5" orientation="landscape" margin-left="5" margin-top="6" margin-right="7" margin-bottom="8">
    <band type="page-header" height="10" first-page="no">
      <text name="judul" x="1" y="2" width="30" height="4" size="9" bold="yes" italic="yes"
            align="right bottom" frame="left top" frame-width="0.5" fill="#eeeeee" color="#112233" wrap="yes">Halaman [PAGE#]</text>
      <line name="garis" x="0" y="9" width="30" height="0" pen="0.4"/>
    </band>
    <band type="master-data" height="5"><text name="isi" width="20" height="5">[noaset]</text></band>
  </page>
</korvat-report>)");
    const ReportTemplate t = readTemplate(path);
    QCOMPARE(t.pages.size(), size_t(1));
    const TemplatePage &page = t.pages[0];
    // A5 is 148 × 210 mm; landscape swaps the two sides, giving 210 × 148.
    QCOMPARE(page.paperSize.toSize(), QSize(210, 148));
    QCOMPARE(page.margins, QMarginsF(5, 6, 7, 8));
    QCOMPARE(page.bands.size(), size_t(2));
    const TemplateBand &header = page.bands[0];
    QCOMPARE(header.type, BandType::PageHeader);
    // first-page="no" turns onFirstPage off.
    QVERIFY(!header.onFirstPage);
    const TemplateObject &text = header.objects[0];
    QCOMPARE(text.kind, ObjectKind::Text);
    QCOMPARE(text.rect, QRectF(1, 2, 30, 4));
    QCOMPARE(text.text(), QStringLiteral("Halaman [PAGE#]"));
    QVERIFY(text.style.bold && text.style.italic && text.style.wrap);
    QCOMPARE(text.style.align, Qt::AlignRight | Qt::AlignBottom);
    QCOMPARE(text.style.frame, Qt::LeftEdge | Qt::TopEdge);
    QCOMPARE(text.style.fill, QColor(0xee, 0xee, 0xee));
    QCOMPARE(text.style.color, QColor(0x11, 0x22, 0x33));
    QCOMPARE(header.objects[1].kind, ObjectKind::Line);
    // The pen attribute of a line object is stored in style.frameWidth.
    QCOMPARE(header.objects[1].style.frameWidth, 0.4);
    QCOMPARE(page.bands[1].height, 5.0);
}

// Page 1 holds Memo1 and memo1 in different bands. A search for "MEMO1" must return the first one
// in document order, and the search covers only that page, so memo9 on page 2 is not found.
// Pages(2) is past the two pages and returns null.
void TestReportTemplate::findObjectTakesFirstMatchIgnoringCase()
{
    QTemporaryDir dir;
    const QString path = write(dir, QStringLiteral("t.lrf"), QByteArray(Header) + R"(
  <page paper="A4">
    <band type="report-title" height="10"><text name="Memo1" width="9" height="4">first</text></band>
    <band type="report-summary" height="10"><text name="memo1" width="9" height="4">second</text></band>
  </page>
  <page paper="A4">
    <band type="report-title" height="10"><text name="memo9" width="9" height="4">other page</text></band>
  </page>
</korvat-report>)");
    Report report;
    report.LoadFromFile(path);
    QCOMPARE(report.PageCount(), 2);
    TemplatePage *first = report.Pages(0);
    TemplateObject *memo = first->FindObject(QStringLiteral("MEMO1"));
    QVERIFY(memo);
    QCOMPARE(memo->text(), QStringLiteral("first"));
    QVERIFY(!first->FindObject(QStringLiteral("memo9")));
    QVERIFY(!report.Pages(2));

    // A text changed through setText stays on the object that FindObject returns. It is also
    // reported as not expanding references, even though it contains [noaset].
    memo->setText(QStringLiteral("DAFTAR ASET [noaset]"));
    QCOMPARE(first->FindObject(QStringLiteral("memo1"))->text(),
             QStringLiteral("DAFTAR ASET [noaset]"));
    QVERIFY(!memo->expandsReferences());
}

// LoadFromFile throws for a missing file, and the report keeps the file name and page count of the
// last good load.
void TestReportTemplate::failedLoadKeepsPreviousTemplate()
{
    QTemporaryDir dir;
    const QString good = write(dir, QStringLiteral("good.lrf"),
                               QByteArray(Header) + "<page paper=\"A4\"/></korvat-report>");
    Report report;
    report.LoadFromFile(good);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, report.LoadFromFile(dir.filePath("gone.lrf")));
    QCOMPARE(report.fileName(), good);
    QCOMPARE(report.PageCount(), 1);
}

// Builds a main function around a QCoreApplication without a GUI. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
