/*
 * Tests the preview window over small in-memory reports. It covers navigation and zoom,
 * case-insensitive search that highlights and wraps, saving and reloading, sizing against the
 * screen, drawing only the visible part of huge pages, the toolbar's icons, texts and narrow
 * layout, and the progress and cancel callbacks of long searches and loads. The tests set answers
 * on a DialogRecorder and read back the boxes and messages it recorded.
 */
#include "dialogrecorder.h"
#include "report/preparedreport.h"
#include "report/preview/progressdisplay.h"
#include "report/preview/reportpreview.h"

#include <QAction>
#include <QFileInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {
// Three A5 pages; "Meja" on page 1 twice and on page 3 once.
PreparedReport sample()
{
    QList<PreparedPage> pages;
    // Items stack 6 mm apart from y 10, so page 1 holds "Meja kayu" at 10 and "meja besi" at 22,
    // and page 3 holds "MEJA" at 16.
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

// A long report made page by page, as the layout makes it; "Akhir" is on the
// last page only.
class ManyPages : public PageSource
{
public:
    explicit ManyPages(int count) : m_count(count) {}
    int pageCount() const override { return m_count; }
    // Builds a fresh page on every call and counts it in made, which is mutable because page is
    // const; a test resets made to see how many pages a search asked for.
    PreparedPage page(int index) const override
    {
        ++made;
        PreparedPage p;
        p.size = QSizeF(148, 210);
        p.styles.append(ReportStyle());
        const QString text = index == m_count - 1 ? QStringLiteral("Akhir")
                                                  : QStringLiteral("Halaman %1").arg(index + 1);
        p.items.append({ObjectKind::Text, 0, QRectF(10, 10, 60, 6), QStringLiteral("isi"), text});
        return p;
    }
    mutable int made = 0;

private:
    int m_count;
};

// One page with a black block in its bottom right corner.
PreparedReport cornerPage(const QSizeF &paper)
{
    // The black comes from the style's fill on an item with empty text, sized 20 by 20 mm and
    // ending at the bottom right corner, so black pixels appear only when that corner is drawn.
    PreparedPage p;
    p.size = paper;
    ReportStyle block;
    block.fill = Qt::black;
    p.styles.append(block);
    p.items.append({ObjectKind::Text, 0, QRectF(paper.width() - 20, paper.height() - 20, 20, 20),
                    QStringLiteral("blok"), QString()});
    return PreparedReport::fromPages({p});
}

// Counts grey below 40 as black and returns on the first hit, so it reads the whole image only
// when nothing is black.
bool hasBlack(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 40)
                return true;
    return false;
}
} // namespace

Q_DECLARE_METATYPE(QSizeF)

class TestReportPreview : public QObject
{
    Q_OBJECT
private slots:
    void opensOnFirstPageAndNavigates();
    void findHighlightsNextMatchAndWraps();
    void saveThenLoadShowsTheSavedReport();
    void opensInsideTheScreenAtFullWidth();
    void drawsOnlyTheVisiblePart_data();
    void drawsOnlyTheVisiblePart();
    void toolbarButtonsHaveIconsAndTexts();
    void narrowWindowKeepsExitAndPages();
    void pdfIsNamedAndConfirmed();
    void findReportsProgressAndStopsWhenCancelled();
    void progressOutlivesItsWindow();
    void failuresAndNoticesGoThroughTheSeam_data();
    void failuresAndNoticesGoThroughTheSeam();
};

// Zoom 2.0 against 0.5 is a factor of four in on-screen width, with 8 pixels allowed for rounding;
// page numbers out of range are clamped, 7 to the last index 2 and -3 to 0.
void TestReportPreview::opensOnFirstPageAndNavigates()
{
    ReportPreview preview(sample());
    QCOMPARE(preview.currentPage(), 0);
    QVERIFY(!preview.pageImage().isNull());
    preview.setZoom(2.0);
    const QSize big = preview.pageSizeOnScreen();
    preview.setZoom(0.5);
    QVERIFY(qAbs(preview.pageSizeOnScreen().width() * 4 - big.width()) <= 8); // pixel rounding
    preview.setCurrentPage(7);
    QCOMPARE(preview.currentPage(), 2);
    preview.setCurrentPage(-3);
    QCOMPARE(preview.currentPage(), 0);
}

// Search ignores case: "meja" finds page 1 at y 10, then 22, then page 3 at 16, and the fourth
// call wraps back to page 1 at 10.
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

// The second preview starts with one empty page; loading replaces it with the three saved pages
// and goes back to page 0.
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
    // The callback is asked before each page with pages done and the total. Returning false stops
    // the load and yields an empty result, as the last call shows by stopping when done reaches 1.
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
    // Each row names an action by its button text, the box it should open, the answer given to
    // that box, and the kind and start of the message that follows.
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
    seam.fileAnswers << answer.arg(dir.path());
    ReportPreview preview(sample());
    QAction *action = nullptr;
    for (QAction *a : preview.findChildren<QAction *>())
        if (a->text() == button)
            action = a;
    QVERIFY(action);
    action->trigger();
    // What was asked (a file box or an input box), then what was told.
    std::vector<Dialogs::Request> boxes = seam.files;
    boxes.insert(boxes.end(), seam.requests.begin(), seam.requests.end());
    QCOMPARE(boxes.size(), size_t(2));
    QCOMPARE(boxes[0].kind, asks);
    QCOMPARE(boxes[1].kind, kind);
    QVERIFY2(boxes[1].text.startsWith(text.arg(dir.path())), qPrintable(boxes[1].text));
    QCOMPARE(preview.report().pageCount(), 3); // a failed load keeps the report shown
}

// Zoom 0 fits the page to the width: there is no horizontal scrolling, and the page's on-screen
// width stays within 60 pixels of the viewport.
void TestReportPreview::opensInsideTheScreenAtFullWidth()
{
    ReportPreview preview(cornerPage(QSizeF(297, 210)));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QRect screen = preview.screen()->availableGeometry();
    QVERIFY2(
        screen.contains(preview.frameGeometry()),
        qPrintable(QStringLiteral("%1 x %2 window").arg(preview.width()).arg(preview.height())));
    QCOMPARE(preview.zoom(), 0.0); // "Lebar halaman"
    auto *scroll = preview.findChild<QScrollArea *>();
    QVERIFY(scroll);
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    const int room = scroll->viewport()->width();
    QVERIFY(preview.pageSizeOnScreen().width() <= room);
    QVERIFY(preview.pageSizeOnScreen().width() >= room - 60);
}

void TestReportPreview::drawsOnlyTheVisiblePart_data()
{
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<double>("zoom");
    QTest::newRow("A4 at 200%") << QSizeF(210, 297) << 2.0;
    QTest::newRow("largest paper at 150%") << QSizeF(1200, 1200) << 1.5;
    // Only a page made in memory can be this large; it must not cost gigabytes.
    QTest::newRow("10000 mm paper at 100%") << QSizeF(10000, 10000) << 1.0;
    QTest::newRow("10000 mm paper fitted to the width") << QSizeF(10000, 10000) << 0.0;
}

// The viewport is scaled by the device pixel ratio to compare with the image in device pixels. The
// page is taller than the viewport, yet the image kept must not exceed the viewport, and at first
// it shows the top left without the corner block.
void TestReportPreview::drawsOnlyTheVisiblePart()
{
    QFETCH(QSizeF, paper);
    QFETCH(double, zoom);
    ReportPreview preview(cornerPage(paper));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.setZoom(zoom);
    auto *scroll = preview.findChild<QScrollArea *>();
    const QSize room = scroll->viewport()->size() * preview.devicePixelRatio();
    QVERIFY(preview.pageSizeOnScreen().height() > room.height()); // only part can show
    auto fitsRoom = [&] {
        const QSize image = preview.pageImage().size();
        return !preview.pageImage().isNull() && image.width() <= room.width() &&
               image.height() <= room.height();
    };
    QVERIFY(fitsRoom());
    QVERIFY(!hasBlack(preview.pageImage())); // the corner is out of sight

    // Scrolled to the corner, the part that came into sight is drawn.
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QVERIFY(fitsRoom());
    QVERIFY(hasBlack(preview.pageImage()));
}

// Only actions shown as tool buttons are checked; pbZoom is looked up as a widget because it is
// not a button.
void TestReportPreview::toolbarButtonsHaveIconsAndTexts()
{
    ReportPreview preview(sample());
    auto *bar = preview.findChild<QToolBar *>();
    QVERIFY(bar);
    QStringList names;
    for (QAction *action : bar->actions()) {
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        if (action->isSeparator() || !button)
            continue;
        names << action->objectName();
        QVERIFY2(!action->icon().isNull(), qPrintable(action->objectName()));
        QVERIFY2(!action->text().isEmpty(), qPrintable(action->objectName()));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }
    for (const char *name : {"pbLoad", "pbSave", "pbPrint", "pbFind", "pbHelp", "pbExit"})
        QVERIFY2(names.contains(QLatin1String(name)), name);
    QVERIFY(preview.findChild<QWidget *>(QStringLiteral("pbZoom")));
}

// Too narrow for the texts (a small screen at 150 %), the bar shows icons
// only, and Keluar and the page buttons stay on it; wide, the texts come back.
// The PDF box proposes a name that says what is inside, and a saved PDF is
// confirmed with its name and folder.
void TestReportPreview::pdfIsNamedAndConfirmed()
{
    // The proposed name joins the name from setNamaBerkas with today's date in ISO form. After
    // writing, no error or input box opens, and one notice gives the file name and the full path.
    QTemporaryDir dir;
    DialogRecorder seam;
    seam.fileAnswers << dir.filePath(QStringLiteral("daftar.pdf"));
    ReportPreview preview(sample());
    preview.setNamaBerkas(QStringLiteral("daftar-aset"));
    for (QAction *a : preview.findChildren<QAction *>())
        if (a->objectName() == QLatin1String("pbPdf"))
            a->trigger();
    QCOMPARE(seam.files.size(), size_t(1));
    QCOMPARE(QFileInfo(seam.files[0].defaultText).fileName(),
             QStringLiteral("daftar-aset-%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate)));
    QVERIFY(seam.requests.empty());
    QCOMPARE(seam.notices.size(), size_t(1));
    QCOMPARE(seam.notices[0].first, QStringLiteral("PDF disimpan: daftar.pdf"));
    QCOMPARE(seam.notices[0].second, dir.filePath(QStringLiteral("daftar.pdf")));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("daftar.pdf"))).size() > 0);
}

void TestReportPreview::narrowWindowKeepsExitAndPages()
{
    // onBar counts a button only if it is visible and its whole rectangle lies inside the bar;
    // QTRY waits for the layout that follows each resize.
    ReportPreview preview(sample());
    auto *bar = preview.findChild<QToolBar *>();
    auto button = [bar](const char *name) -> QToolButton * {
        for (QAction *a : bar->actions())
            if (a->objectName() == QLatin1String(name))
                return qobject_cast<QToolButton *>(bar->widgetForAction(a));
        return nullptr;
    };
    auto onBar = [bar](QWidget *w) {
        return w->isVisible() &&
               bar->rect().contains(QRect(w->mapTo(bar, QPoint(0, 0)), w->size()));
    };
    preview.resize(700, 400);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    for (const char *name : {"pbExit", "pbLast", "pbNext"})
        QTRY_VERIFY2(onBar(button(name)), name);
    QCOMPARE(button("pbExit")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    preview.resize(1400, 600);
    QTRY_COMPARE(button("pbExit")->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

void TestReportPreview::findReportsProgressAndStopsWhenCancelled()
{
    // Akhir is on the last of 3000 pages, and the callback is called once per page with pages done
    // and a total of 3001, one more than the page count.
    auto pages = std::make_shared<ManyPages>(3000);
    ReportPreview preview{PreparedReport(pages)};
    QList<QPair<int, int>> heard;
    QVERIFY(preview.findNext(QStringLiteral("akhir"), [&heard](int done, int total) {
        heard.append({done, total});
        return true;
    }));
    QCOMPARE(preview.currentPage(), 2999);
    QCOMPARE(heard.size(), 3000);
    for (int i = 0; i < heard.size(); ++i)
        QCOMPARE(heard[i], qMakePair(i, 3001));

    // Batal after a hundred pages: the view stays and the search goes no further.
    preview.setCurrentPage(0);
    // made is reset so the count covers this search only; the callback stops the search on its
    // 101st call, by which point no more than 101 pages may have been made.
    pages->made = 0;
    int asked = 0;
    QVERIFY(!preview.findNext(QStringLiteral("tidak ada"),
                              [&asked](int, int) { return ++asked <= 100; }));
    QCOMPARE(asked, 101);
    QVERIFY(pages->made <= 101);
    QCOMPARE(preview.currentPage(), 0);
    QVERIFY(preview.highlight().isNull());
}

void TestReportPreview::progressOutlivesItsWindow()
{
    auto *window = new QWidget;
    ProgressDisplay progress(window, QStringLiteral("Mencari..."));
    // The callback outlives both the window and the dialog, so after the dialog is gone it must
    // report failure without touching it.
    const auto report = progress.callback();
    QVERIFY(report(1, 10));
    delete window;           // takes its dialog along
    QVERIFY(!report(2, 10)); // the work stops instead of reporting to nothing
} // and the display does not delete the dialog a second time

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
