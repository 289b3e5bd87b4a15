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

QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(body);
    return path;
}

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
        << QStringList{"Line 5", "column"};
    QTest::newRow("not xml at all") << QByteArray("hello") << QStringList{"Line 1"};
    QTest::newRow("unknown element")
        << h + "<page paper=\"A4\">\n  <picture/>\n</page></korvat-report>"
        << QStringList{"Line 4", "unexpected element <picture>"};
    QTest::newRow("unknown band type")
        << h + "<page paper=\"A4\">\n<band type=\"detail\" height=\"5\"/>\n</page></korvat-report>"
        << QStringList{"Line 4", "unknown band type \"detail\""};
    QTest::newRow("bad number")
        << h + "<page paper=\"A4\"><band type=\"master-data\" height=\"5\">\n"
               "<text name=\"a\" x=\"1,5\" width=\"3\" height=\"4\">x</text>\n"
               "</band></page></korvat-report>"
        << QStringList{"Line 4", "\"1,5\"", "\"x\""};
    QTest::newRow("misspelt attribute")
        << h + "<page paper=\"A4\"><band type=\"master-data\" heigth=\"5\"/></page></korvat-report>"
        << QStringList{"Line 3", "heigth"};
    QTest::newRow("data band without height")
        << h + "<page paper=\"A4\"><band type=\"master-data\" height=\"0\"/></page></korvat-report>"
        << QStringList{"master data band needs a height"};
    QTest::newRow("two data bands")
        << h + "<page paper=\"A4\"><band type=\"master-data\" height=\"4\"/>\n"
               "<band type=\"master-data\" height=\"4\"/></page></korvat-report>"
        << QStringList{"Line 4", "only one band of each type"};
    QTest::newRow("text after the root") << h + "</korvat-report><page/>" << QStringList{"Line 3"};

    // Numbers that would make a page take minutes or gigabytes to draw.
    auto text = [&h](const QByteArray &attributes) {
        return h +
               "<page paper=\"A4\"><band type=\"master-data\" height=\"10\">\n"
               "<text name=\"a\" " +
               attributes + ">x</text>\n</band></page></korvat-report>";
    };
    QTest::newRow("font size of a billion points")
        << text("width=\"30\" height=\"5\" size=\"1000000000\"")
        << QStringList{"Line 4", "\"size\"", "1000000000", "1 to 200"};
    QTest::newRow("font size 700 for 7.00") << text("width=\"30\" height=\"5\" size=\"700\"")
                                            << QStringList{"Line 4", "\"size\"", "700"};
    QTest::newRow("font size below a point")
        << text("width=\"30\" height=\"5\" size=\"0.5\"") << QStringList{"Line 4", "\"size\""};
    QTest::newRow("font size nan") << text("width=\"30\" height=\"5\" size=\"nan\"")
                                   << QStringList{"Line 4", "\"nan\"", "\"size\""};
    QTest::newRow("length inf") << text("width=\"inf\" height=\"5\"")
                                << QStringList{"Line 4", "\"inf\"", "\"width\""};
    QTest::newRow("length -inf") << text("x=\"-inf\" width=\"3\" height=\"5\"")
                                 << QStringList{"Line 4", "\"-inf\"", "\"x\""};
    QTest::newRow("length nan") << text("width=\"3\" height=\"NaN\"")
                                << QStringList{"Line 4", "\"NaN\"", "\"height\""};
    QTest::newRow("object wider than the page")
        << text("x=\"100\" width=\"100\" height=\"5\"") << QStringList{"Line 4", "\"width\""};
    QTest::newRow("object reaching below its band")
        << text("y=\"6\" width=\"10\" height=\"5\"") << QStringList{"Line 4", "\"height\""};
    QTest::newRow("frame a metre wide")
        << text("width=\"10\" height=\"5\" frame=\"all\" frame-width=\"1000\"")
        << QStringList{"Line 4", "\"frame-width\""};
    QTest::newRow("page of 10000 x 10000 mm")
        << h + "<page paper=\"custom\" width=\"10000\" height=\"10000\"/></korvat-report>"
        << QStringList{"Line 3", "\"width\"", "10000", "1 to 1200"};
    QTest::newRow("page side nan")
        << h + "<page paper=\"custom\" width=\"210\" height=\"nan\"/></korvat-report>"
        << QStringList{"Line 3", "\"height\""};
    QTest::newRow("negative margin")
        << h + "<page paper=\"A4\" margin-left=\"-5\"/></korvat-report>"
        << QStringList{"Line 3", "\"margin-left\""};
    QTest::newRow("band taller than the page")
        << h + "<page paper=\"A4\"><band type=\"master-data\" height=\"5000\"/></page>"
               "</korvat-report>"
        << QStringList{"Line 3", "\"height\"", "5000"};
    // The XML reader's own words come after what the clerk is to do.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    for (char e = 'b'; e <= 'j'; ++e)
        laughs += QByteArray("<!ENTITY ") + e + " \"" + QByteArray("&") + char(e - 1) + ";" +
                  QByteArray("&") + char(e - 1) + ";&" + char(e - 1) + ";&" + char(e - 1) + ";\">\n";
    laughs += "]>\n<korvat-report version=\"1\">&j;</korvat-report>\n";
    QTest::newRow("entity expanding without end")
        << laughs
        << QStringList{"Error while loading report", "memuat entitas yang tidak diizinkan",
                       "(Entity expands to more characters than the entity expansion limit.)"};
    QTest::newRow("cut off")
        << h + "<page paper=\"A4\">\n<band type=\"master-data\" height=\"5\">"
        << QStringList{"berkas terpotong sebelum akhir templat", "(Premature end of document.)"};
}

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
}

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
    QCOMPARE(page.paperSize.toSize(), QSize(210, 148));
    QCOMPARE(page.margins, QMarginsF(5, 6, 7, 8));
    QCOMPARE(page.bands.size(), size_t(2));
    const TemplateBand &header = page.bands[0];
    QCOMPARE(header.type, BandType::PageHeader);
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
    QCOMPARE(header.objects[1].style.frameWidth, 0.4);
    QCOMPARE(page.bands[1].height, 5.0);
}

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

    memo->setText(QStringLiteral("DAFTAR ASET [noaset]"));
    QCOMPARE(first->FindObject(QStringLiteral("memo1"))->text(),
             QStringLiteral("DAFTAR ASET [noaset]"));
    QVERIFY(!memo->expandsReferences());
}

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

QTEST_GUILESS_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
