#include "dialogrecorder.h"
#include "report/preparedreport.h"
#include "report/preview/reportpreview.h"

#include <QAction>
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
    void failuresAndNoticesGoThroughTheSeam_data();
    void failuresAndNoticesGoThroughTheSeam();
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

    // Reading hears its progress page by page, and stops when told to.
    QList<int> heard;
    const auto whole = PreparedReport::loadFromFile(file, [&](int done, int total) {
        heard << done;
        return total == 3;
    });
    QVERIFY(whole);
    QCOMPARE(whole->pageCount(), 3);
    QCOMPARE(heard, (QList<int>{0, 1, 2}));
    QVERIFY(!PreparedReport::loadFromFile(file, [](int done, int) { return done < 1; }));
}

Q_DECLARE_METATYPE(Dialogs::Kind)

void TestReportPreview::failuresAndNoticesGoThroughTheSeam_data()
{
    // %1 stands for a fresh folder.
    QTest::addColumn<QString>("button");
    QTest::addColumn<Dialogs::Kind>("asks");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<Dialogs::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("opening a file that is not there")
        << "Buka..." << Dialogs::Kind::OpenFile << "%1/hilang.krp" << Dialogs::Kind::Error
        << "Laporan \"%1/hilang.krp\" tidak dapat dibuka: ";
    QTest::newRow("saving into a missing folder")
        << "Simpan..." << Dialogs::Kind::SaveFile << "%1/tidak/ada.krp" << Dialogs::Kind::Error
        << "Laporan tidak dapat disimpan ke \"%1/tidak/ada.krp\": ";
    QTest::newRow("PDF into a missing folder")
        << "PDF..." << Dialogs::Kind::SaveFile << "%1/tidak/ada.pdf" << Dialogs::Kind::Error
        << "Tidak dapat menulis ke \"%1/tidak/ada.pdf\".";
    QTest::newRow("searching for absent text")
        << "Cari..." << Dialogs::Kind::Input << "Sofa" << Dialogs::Kind::Information
        << "Teks \"Sofa\" tidak ditemukan.";
}

void TestReportPreview::failuresAndNoticesGoThroughTheSeam()
{
    QFETCH(QString, button);
    QFETCH(Dialogs::Kind, asks);
    QFETCH(QString, answer);
    QFETCH(Dialogs::Kind, kind);
    QFETCH(QString, text);
    QTemporaryDir dir;
    DialogRecorder seam;
    seam.inputText = answer.arg(dir.path());
    ReportPreview preview(sample());
    QAction *action = nullptr;
    for (QAction *a : preview.findChildren<QAction *>())
        if (a->text() == button)
            action = a;
    QVERIFY(action);
    action->trigger();
    QCOMPARE(seam.requests.size(), size_t(2));
    QCOMPARE(seam.requests[0].kind, asks);
    QCOMPARE(seam.requests[1].kind, kind);
    QVERIFY2(seam.requests[1].text.startsWith(text.arg(dir.path())),
             qPrintable(seam.requests[1].text));
    QCOMPARE(preview.report().pageCount(), 3); // a failed load keeps the report shown
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
