#include "report/preparedreport.h"
#include "report/preview/reportpreview.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Three A5 pages; "Meja" on page 1 twice and on page 3 once.
PreparedReport sample()
{
    QList<PreparedPage> pages;
    const QStringList words[] = {{"Meja kayu", "Kursi", "meja besi"}, {"Lemari"}, {"Rak", "MEJA"}};
    for (const QStringList &page : words) {
        PreparedPage p;
        p.size = QSizeF(148, 210);
        p.styles.append(ReportStyle());
        double y = 10;
        for (const QString &w : page) {
            p.items.append({ObjectKind::Text, 0, QRectF(10, y, 60, 6), QStringLiteral("isi"), w});
            y += 6;
        }
        pages.append(p);
    }
    return PreparedReport::fromPages(pages);
}
} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT
private slots:
    void opensOnFirstPageAndNavigates();
    void findHighlightsNextMatchAndWraps();
    void saveThenLoadShowsTheSavedReport();
};

void TestReportPreview::opensOnFirstPageAndNavigates()
{
    ReportPreview preview(sample());
    QCOMPARE(preview.currentPage(), 0);
    QVERIFY(!preview.pageImage().isNull());
    preview.setZoom(2.0);
    const QSize big = preview.pageImage().size();
    preview.setZoom(0.5);
    QVERIFY(qAbs(preview.pageImage().width() * 4 - big.width()) <= 4); // pixel rounding
    preview.setCurrentPage(7);
    QCOMPARE(preview.currentPage(), 2);
    preview.setCurrentPage(-3);
    QCOMPARE(preview.currentPage(), 0);
}

void TestReportPreview::findHighlightsNextMatchAndWraps()
{
    ReportPreview preview(sample());
    QVERIFY(preview.highlight().isNull());
    const QList<QPair<int, double>> expected = {{0, 10}, {0, 22}, {2, 16}, {0, 10}};
    for (const auto &[page, top] : expected) {
        QVERIFY(preview.findNext(QStringLiteral("meja")));
        QCOMPARE(preview.currentPage(), page);
        QCOMPARE(preview.highlight(), QRectF(10, top, 60, 6));
    }
    QVERIFY(!preview.findNext(QStringLiteral("Sofa")));
    preview.setCurrentPage(1);
    QVERIFY(preview.highlight().isNull()); // the match is on another page
}

void TestReportPreview::saveThenLoadShowsTheSavedReport()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("laporan.krp");
    ReportPreview first(sample());
    QVERIFY(first.saveReport(file));

    ReportPreview second(PreparedReport::fromPages({PreparedPage{QSizeF(100, 100), {}, {}}}));
    QCOMPARE(second.report().pageCount(), 1);
    second.loadReport(file);
    QCOMPARE(second.report().pageCount(), 3);
    QCOMPARE(second.currentPage(), 0);
    QCOMPARE(second.report().page(2).dump(), sample().page(2).dump());
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
