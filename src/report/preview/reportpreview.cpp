/*
 * Implements the modal preview dialog: a toolbar of zoom, file, print, find and navigation
 * controls above a scroll area holding a PageView. setCurrentPage copies one page's layout into
 * m_pageData, render resizes the view to that page at the effective zoom, and renderVisible paints
 * only the part inside the viewport into m_image. PageView then draws m_image at m_imageAt,
 * together with any find highlight. Scrolling, viewport resizes and zoom or page changes all lead
 * to renderVisible, and pixelsPerMm is the one scale used for sizing, drawing and highlighting, so
 * they agree. File, print, find and PDF work run under a ProgressDisplay.
 */
#include "reportpreview.h"

#include "progressdisplay.h"
#include "report/reportoutput.h"
#include "ui/dialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Prints the printer's page range (all pages when none is set), each page on
// paper of its own size, with the printer's copy count.
bool printPages(const PreparedReport &report, QPrinter &printer, const ReportProgress &progress)
{
    // An empty report prints nothing and counts as success, with no page layout set.
    if (report.pageCount() == 0)
        return true;
    int from = 0, to = report.pageCount() - 1;
    // The printer's range is 1-based and is used only when a page range was chosen; both ends are
    // clamped into the report. With 5 pages and a range of 2 to 9, from is 1 and to is 4.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qBound(0, printer.fromPage() - 1, to);
        to = qBound(from, printer.toPage() - 1, to);
    }
    // Our pages carry their own margins.
    printer.setFullPage(true);
    // The printer starts on the paper of the first printed page.
    printer.setPageLayout(ReportOutput::pageLayout(report.page(from).size));
    return ReportOutput::paintPages(report, printer, from, to, printer.printerName(), progress);
}

// Zoom 1 means paper at its real size on a 96 dpi screen, that is 96 / 25.4, about 3.78 pixels per
// millimetre.
constexpr double ScreenDpi = 96;
constexpr int PageMargin = 10; // pixels of grey round the page
// Every zoom, chosen or fitted, is clamped into this range by effectiveZoom.
constexpr double MinZoom = 0.1, MaxZoom = 8;

// Toolbar pictures the platform style does not offer, drawn on a 16 x 16 grid.
enum class Picture { Print, Pdf, Find };

QIcon drawnIcon(Picture picture)
{
    QIcon icon;
    // Each picture is drawn at three sizes from the same 16-unit coordinates scaled by side / 16,
    // so the icon stays sharp at common toolbar sizes. The .5 coordinates put 1-pixel lines on
    // pixel centres at 16.
    for (int side : {16, 24, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 16.0, side / 16.0);
        const QColor ink(60, 60, 60);
        p.setPen(QPen(ink, 1));
        switch (picture) {
        case Picture::Print:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 7, 5)); // paper in
            p.setBrush(QColor(150, 150, 150));
            p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5); // body
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 10.5, 7, 4)); // paper out
            break;
        case Picture::Pdf:
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({{3.5, 1.5}, {10, 1.5}, {12.5, 4}, {12.5, 14.5}, {3.5, 14.5}}));
            p.fillRect(QRectF(1.5, 7, 13, 5), QColor(200, 30, 30));
            break;
        case Picture::Find:
            p.setPen(QPen(ink, 1.6));
            p.setBrush(QColor(210, 230, 250));
            p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
            p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(10, 10), QPointF(14, 14));
            break;
        }
        // Painting ends before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
const QString ReportFilter = QStringLiteral("Laporan KORVAT (*.krp)");
const QString PdfFilter = QStringLiteral("Dokumen PDF (*.pdf)");

struct ZoomChoice
{
    const char *label;
    double zoom;
};
// Positions in this list are what the settings key pratinjau/zoom stores, so reordering it changes
// which zoom a saved index restores. The values 0 and -1 are the fit-width and whole-page modes.
const ZoomChoice ZoomChoices[] = {{"Lebar halaman", 0}, {"Seluruh halaman", -1}, {"50%", 0.5},
                                  {"75%", 0.75},        {"100%", 1.0},           {"150%", 1.5},
                                  {"200%", 2.0}};
} // namespace

// Draws the page inside the scroll area; it holds no page state of its own and reads page, image,
// zoom and highlight from its ReportPreview.
class ReportPreview::PageView : public QWidget
{
public:
    explicit PageView(ReportPreview *owner) : QWidget(owner), m_owner(owner)
    {
        setBackgroundRole(QPalette::Dark);
    }
    // The view is exactly the page at the current zoom plus the grey margin on every side; render
    // resizes it to this.
    QSize sizeHint() const override
    {
        return m_owner->pageSizeOnScreen() + QSize(2 * PageMargin, 2 * PageMargin);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // With no page, only the dark background shows.
        if (m_owner->m_page < 0)
            return;
        QPainter p(this);
        const QRect page(QPoint(PageMargin, PageMargin), m_owner->pageSizeOnScreen());
        // A translucent copy offset by 3 pixels gives the page a shadow.
        p.fillRect(page.translated(3, 3), QColor(0, 0, 0, 60));
        p.fillRect(page, Qt::white);
        const QImage &image = m_owner->m_image;
        // m_image covers just the visible part. It is placed at its page offset and drawn at its
        // logical size, which is its pixel size divided by its device pixel ratio.
        if (!image.isNull())
            p.drawImage(QRectF(page.topLeft() + m_owner->m_imageAt,
                               QSizeF(image.size()) / image.devicePixelRatio()),
                        image);
        const QRectF mark = m_owner->highlight();
        if (!mark.isNull()) {
            // The highlight is in millimetres and is converted with the same scale the page was
            // rendered with.
            const double s = m_owner->pixelsPerMm();
            const QRectF r(page.left() + mark.x() * s, page.top() + mark.y() * s, mark.width() * s,
                           mark.height() * s);
            p.fillRect(r, QColor(255, 220, 0, 90));
            p.setPen(QPen(QColor(230, 120, 0), 2));
            p.drawRect(r);
        }
    }

private:
    ReportPreview *m_owner;
};

ReportPreview::ReportPreview(const PreparedReport &report, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pratinjau Laporan"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setModal(true);
    // Inside the screen's available area, with room for the window frame
    // (a window's position is that of its frame).
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Without a screen, an assumed 1280 x 800 area is used.
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // An allowance for the window frame around the client area, subtracted so that the frame also
    // fits inside the available area.
    const QSize frame(16, 48);
    // Example: with 1366 x 728 available, the client becomes 1100 x 680, and the frame rectangle,
    // 1116 x 728, is centred in the area.
    const QSize client = QSize(1100, 760).boundedTo(avail.size() - frame);
    resize(client);
    QRect outer(QPoint(0, 0), client + frame);
    outer.moveCenter(avail.center());
    move(outer.topLeft());

    QStyle *look = style();
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("barPratinjau"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("pbZoom"));
    for (const ZoomChoice &z : ZoomChoices)
        m_zoomBox->addItem(QString::fromUtf8(z.label));
    // The page's full width, or the zoom the user chose last.
    const int chosen = QSettings().value(QStringLiteral("pratinjau/zoom"), 0).toInt();
    // A stored index outside the list falls back to 0, the page-width fit.
    const int zoomIndex = chosen >= 0 && chosen < int(std::size(ZoomChoices)) ? chosen : 0;
    m_zoomBox->setCurrentIndex(zoomIndex);
    m_zoomBox->setToolTip(QStringLiteral("Perbesaran"));
    // The restored choice is applied directly, because setCurrentIndex raises no activated signal.
    m_zoom = ZoomChoices[zoomIndex].zoom;
    bar->addWidget(m_zoomBox);
    // activated fires only on a user's choice, so only those choices are saved; setZoom's own
    // index changes never reach onZoomChosen.
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::onZoomChosen);
    bar->addSeparator();
    // Forwards any receiver and slot to QToolBar::addAction and gives the action an object name,
    // so each button can be found by name.
    auto button = [bar](const QString &name, const QIcon &icon, const QString &text, auto... slot) {
        QAction *action = bar->addAction(icon, text, slot...);
        action->setObjectName(name);
        return action;
    };
    button(QStringLiteral("pbLoad"), look->standardIcon(QStyle::SP_DialogOpenButton),
           QStringLiteral("Buka..."), this, &ReportPreview::onLoad)
        ->setToolTip(QStringLiteral("Buka laporan yang disimpan"));
    button(QStringLiteral("pbSave"), look->standardIcon(QStyle::SP_DialogSaveButton),
           QStringLiteral("Simpan..."), this, &ReportPreview::onSave)
        ->setToolTip(QStringLiteral("Simpan laporan ini"));
    button(QStringLiteral("pbPrint"), drawnIcon(Picture::Print), QStringLiteral("Cetak..."), this,
           &ReportPreview::onPrint)
        ->setShortcut(QKeySequence::Print);
    button(QStringLiteral("pbPdf"), drawnIcon(Picture::Pdf), QStringLiteral("PDF..."), this,
           &ReportPreview::onPdf)
        ->setToolTip(QStringLiteral("Ekspor ke PDF"));
    button(QStringLiteral("pbFind"), drawnIcon(Picture::Find), QStringLiteral("Cari..."), this,
           &ReportPreview::onFind)
        ->setShortcut(QKeySequence::Find);
    // Find-next is added to the dialog itself rather than the toolbar, so its shortcut works
    // without a visible button.
    QAction *again = new QAction(this);
    again->setShortcut(QKeySequence::FindNext);
    connect(again, &QAction::triggered, this, [this] {
        bool cancelled = false;
        // Without earlier text, it asks for some; the not-found message is skipped when the user
        // cancelled the search.
        if (m_findText.isEmpty())
            onFind();
        else if (!findWithProgress(m_findText, &cancelled) && !cancelled)
            Dialogs::Informasi(this, QStringLiteral("Cari"),
                               QStringLiteral("Teks tidak ditemukan."));
    });
    addAction(again);
    button(QStringLiteral("pbHelp"), look->standardIcon(QStyle::SP_DialogHelpButton),
           QStringLiteral("Bantuan"), this, &ReportPreview::onHelp)
        ->setShortcut(QKeySequence::HelpContents);
    bar->addSeparator();
    m_first = button(QStringLiteral("pbFirst"), look->standardIcon(QStyle::SP_MediaSkipBackward),
                     QStringLiteral("|<"), this, [this] { setCurrentPage(0); });
    m_prev = button(QStringLiteral("pbPrev"), look->standardIcon(QStyle::SP_ArrowLeft),
                    QStringLiteral("<"), this, [this] { setCurrentPage(m_page - 1); });
    m_prev->setShortcut(QKeySequence(Qt::Key_PageUp));
    m_pageBox = new QSpinBox(bar);
    // Without keyboard tracking, the page changes only once typing is finished, so entering 12
    // does not first jump to page 1.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    // The spin box is 1-based; pages are 0-based.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    m_pageCount = new QLabel(bar);
    bar->addWidget(m_pageCount);
    m_next = button(QStringLiteral("pbNext"), look->standardIcon(QStyle::SP_ArrowRight),
                    QStringLiteral(">"), this, [this] { setCurrentPage(m_page + 1); });
    m_next->setShortcut(QKeySequence(Qt::Key_PageDown));
    m_last =
        button(QStringLiteral("pbLast"), look->standardIcon(QStyle::SP_MediaSkipForward),
               QStringLiteral(">|"), this, [this] { setCurrentPage(m_report.pageCount() - 1); });
    bar->addSeparator();
    button(QStringLiteral("pbExit"), look->standardIcon(QStyle::SP_DialogCloseButton),
           QStringLiteral("Keluar"), this, &QDialog::accept);

    m_view = new PageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_view);
    // Only the visible part is drawn, so scrolling draws the part that comes in.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &ReportPreview::renderVisible);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ReportPreview::renderVisible);
    // Viewport resizes, such as a scroll bar appearing, change the visible area without moving the
    // scroll bars, so they are caught here.
    m_scroll->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    m_bar = bar;
    // Measured while the bar still shows texts beside its icons and before the dialog is shown;
    // resizeEvent compares the window width against it.
    m_barFullWidth = bar->sizeHint().width();
    layout->addWidget(m_scroll);

    // Comes last, because setCurrentPage uses the scroll area, view and navigation widgets built
    // above.
    setReport(report);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(const PreparedReport &report)
{
    m_report = report;
    // Resetting m_page to -1 makes setCurrentPage(0) reload and render even when page 0 was
    // already shown; the previous report's match is also forgotten.
    m_findPage = m_findItem = -1;
    m_page = -1;
    setCurrentPage(0);
}

void ReportPreview::setCurrentPage(int page)
{
    const int count = m_report.pageCount();
    // An empty report has no current page (-1). Otherwise the page is clamped: with 5 pages, 7
    // becomes 4 and -1 becomes 0.
    page = count == 0 ? -1 : qBound(0, page, count - 1);
    // Only a real page change copies the page layout, re-renders and returns to the top;
    // navigation is refreshed either way.
    if (page != m_page) {
        m_page = page;
        m_pageData = page >= 0 ? m_report.page(page) : PreparedPage();
        render();
        m_scroll->verticalScrollBar()->setValue(0);
    }
    updateNavigation();
}

void ReportPreview::updateNavigation()
{
    const int count = m_report.pageCount();
    // Blocking signals keeps setValue from calling setCurrentPage back.
    const QSignalBlocker block(m_pageBox);
    // An empty report gives a range of 0 to 0, so the box shows 0 while m_page is -1.
    m_pageBox->setRange(count ? 1 : 0, count);
    m_pageBox->setValue(m_page + 1);
    m_pageCount->setText(QStringLiteral(" dari %1 ").arg(count));
    m_first->setEnabled(m_page > 0);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
}

void ReportPreview::setZoom(double zoom)
{
    m_zoom = zoom;
    const QSignalBlocker block(m_zoomBox);
    // The combo box starts with no selection, and a matching list entry selects itself. Otherwise
    // a percentage item is added, 1.25 giving 125%. Signals are blocked, so none of this is saved
    // as a user choice.
    m_zoomBox->setCurrentIndex(-1);
    for (int i = 0; i < int(std::size(ZoomChoices)); ++i)
        if (ZoomChoices[i].zoom == zoom)
            m_zoomBox->setCurrentIndex(i);
    if (m_zoomBox->currentIndex() < 0) {
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(zoom * 100)));
        m_zoomBox->setCurrentIndex(m_zoomBox->count() - 1);
    }
    render();
}

void ReportPreview::onZoomChosen(int index)
{
    // Only indexes of the fixed list are applied and saved; added percentage items lie past its
    // end.
    if (index >= 0 && index < int(std::size(ZoomChoices))) {
        setZoom(ZoomChoices[index].zoom);
        QSettings().setValue(QStringLiteral("pratinjau/zoom"), index);
    }
}

double ReportPreview::effectiveZoom() const
{
    // A fixed zoom is clamped, and a fit mode with no page size falls back to 1.
    if (m_zoom > 0 || m_pageData.size.isEmpty())
        return qBound(MinZoom, m_zoom > 0 ? m_zoom : 1.0, MaxZoom);
    // Room as if a vertical scroll bar were there, so that one appearing or
    // going never changes the zoom.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    // Example: a 1000 pixel wide scroll area with a 1 pixel frame and a 16 pixel scroll bar leaves
    // 1000 - 28 - 16 = 956 pixels. An A4 width of 210 mm is about 794 pixels at zoom 1, so the
    // width fit is about 1.20.
    const int frame = 2 * m_scroll->frameWidth() + 2 * PageMargin + 6;
    const QSize room = m_scroll->size() - QSize(frame + bar, frame);
    const double perMm = ScreenDpi / 25.4;
    const double byWidth = room.width() / (m_pageData.size.width() * perMm);
    if (m_zoom == 0)
        return qBound(MinZoom, byWidth, MaxZoom);
    // The whole-page mode takes the smaller of the width and height fits, so that both fit.
    return qBound(MinZoom, qMin(byWidth, room.height() / (m_pageData.size.height() * perMm)),
                  MaxZoom);
}

double ReportPreview::pixelsPerMm() const
{
    // The painter scales by the image's whole-number resolution; use the same.
    const qreal dpr = devicePixelRatioF();
    // The resolution is rounded to whole dots per inch and kept at 1 or more. At zoom 1.2 and
    // ratio 1.25 it is 144 dpi, giving 144 / 1.25 / 25.4, about 4.54 logical pixels per
    // millimetre. renderVisible computes the same dpi, so the drawn image matches the view's size.
    const int dpi = qMax(1, qRound(ScreenDpi * effectiveZoom() * dpr));
    return dpi / dpr / 25.4;
}

QSize ReportPreview::pageSizeOnScreen() const
{
    if (m_page < 0)
        return QSize();
    // The page size in millimetres is scaled, then rounded to whole pixels.
    return (m_pageData.size * pixelsPerMm()).toSize();
}

void ReportPreview::render()
{
    // The view takes the new page size first, so that renderVisible measures the visible part
    // against it.
    m_view->resize(m_view->sizeHint());
    renderVisible();
}

void ReportPreview::renderVisible()
{
    // The old image is dropped first, so with no page or nothing visible the view draws a blank
    // page.
    m_image = QImage();
    m_imageAt = QPoint();
    if (m_page >= 0) {
        // The view's position is negative when scrolled, so negating it gives the viewport's
        // rectangle in view coordinates. Scrolled 500 down with an 800 x 600 viewport, shown is
        // (0, 500, 800, 600).
        const QRect shown(-m_view->pos(), m_scroll->viewport()->size());
        // Shifting by the margin puts the rectangle in page pixels, and the intersection keeps
        // only the part of the page that is in view.
        const QRect part = shown.translated(-PageMargin, -PageMargin)
                               .intersected(QRect(QPoint(0, 0), pageSizeOnScreen()));
        if (!part.isEmpty()) {
            const qreal dpr = devicePixelRatioF();
            const int dpi = qMax(1, qRound(ScreenDpi * effectiveZoom() * dpr));
            // The image is sized in device pixels, so it stays sharp on scaled screens.
            QImage image((QSizeF(part.size()) * dpr).toSize(), QImage::Format_RGB32);
            image.setDevicePixelRatio(1); // the painter scales by the resolution alone
            image.setDotsPerMeterX(qRound(dpi / 0.0254));
            image.setDotsPerMeterY(qRound(dpi / 0.0254));
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // Shifts the page so that the visible part's top-left lands on the image origin.
            painter.translate(-part.x() * dpr, -part.y() * dpr);
            // The visible part is also given to the painter in millimetres.
            const double mm = 1 / pixelsPerMm();
            m_painter.paint(
                painter, m_pageData,
                QRectF(part.x() * mm, part.y() * mm, part.width() * mm, part.height() * mm));
            painter.end();
            // Restored so that PageView draws the image at its logical size.
            image.setDevicePixelRatio(dpr);
            m_image = image;
            m_imageAt = part.topLeft();
        }
    }
    m_view->update();
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Too narrow for the texts (a small screen, a large scale): icons only,
    // so Keluar and the page buttons stay on the bar; the texts become tooltips.
    if (m_bar)
        m_bar->setToolButtonStyle(width() >= m_barFullWidth ? Qt::ToolButtonTextBesideIcon
                                                            : Qt::ToolButtonIconOnly);
    // Fit modes depend on the window size, so the page size is recomputed; a fixed zoom only needs
    // the newly visible part drawn.
    if (m_zoom <= 0)
        render();
    else
        renderVisible();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Returns the base result, so the viewport still receives the event.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        renderVisible();
    return QDialog::eventFilter(watched, event);
}

bool ReportPreview::findNext(const QString &text, const ReportProgress &progress)
{
    const int count = m_report.pageCount();
    if (text.isEmpty() || count == 0)
        return false;
    if (text != m_findText) {
        m_findText = text;
        m_findPage = m_findItem = -1;
    }
    int page = m_page;
    // Continues after the last match when that match is on the page shown; otherwise the search
    // starts at the first item of the current page.
    int item = m_findPage == m_page ? m_findItem + 1 : 0;
    // One full round, ending where we began.
    for (int step = 0; step <= count; ++step) {
        // Progress counts count + 1 steps because the starting page is visited twice, first from
        // the resume point and last from item 0. With 3 pages and page 1 shown, the order is 1, 2,
        // 0, 1. A false from progress returns before the view is moved.
        if (progress && !progress(step, count + 1))
            return false;
        // The page on screen reuses m_pageData instead of fetching it again.
        const PreparedPage data = page == m_page ? m_pageData : m_report.page(page);
        for (; item < data.items.size(); ++item) {
            const ReportItem &it = data.items[item];
            // Only text items match, and letter case is ignored.
            if (it.kind == ObjectKind::Text && it.text.contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = item;
                // setCurrentPage scrolls to the top only when the page changes. ensureVisible then
                // brings the item's centre into view with 50 and 80 pixels of room, adding the
                // margin because the page sits inside it.
                setCurrentPage(page);
                const double s = pixelsPerMm();
                m_scroll->ensureVisible(int(it.rect.center().x() * s) + PageMargin,
                                        int(it.rect.center().y() * s) + PageMargin, 50, 80);
                // On the same page nothing re-renders, so the view is repainted to show the new
                // highlight.
                m_view->update();
                return true;
            }
        }
        page = (page + 1) % count;
        item = 0;
    }
    return false;
}

bool ReportPreview::findWithProgress(const QString &text, bool *cancelled)
{
    // Thousands of pages take a while: show how far it got and let the user
    // stop; the window repaints while the progress display is up.
    ProgressDisplay display(this, QStringLiteral("Mencari \"%1\"...").arg(text));
    const auto report = display.callback();
    *cancelled = false;
    // The wrapper records whether a false came from the user's Batal rather than from finding
    // nothing, so callers can skip the not-found message.
    return findNext(text, [&](int done, int total) {
        *cancelled = !report(done, total);
        return !*cancelled;
    });
}

QRectF ReportPreview::highlight() const
{
    // A match shows only on its own page, and an index past the page's items gives no highlight.
    if (m_findPage != m_page || m_findItem < 0 || m_findItem >= m_pageData.items.size())
        return QRectF();
    return m_pageData.items[m_findItem].rect;
}

bool ReportPreview::loadReport(const QString &fileName)
{
    std::optional<PreparedReport> loaded;
    {
        // The progress display closes at the end of the block, before the new report is rendered.
        ProgressDisplay progress(this, QStringLiteral("Membuka laporan..."));
        loaded = PreparedReport::loadFromFile(fileName, progress.callback());
    }
    // An empty result leaves the current report and page untouched.
    if (!loaded)
        return false;
    setReport(*loaded);
    return true;
}

bool ReportPreview::saveReport(const QString &fileName)
{
    // The progress display stays up for the whole write and closes on return.
    ProgressDisplay progress(this, QStringLiteral("Menyimpan laporan..."));
    return m_report.saveToFile(fileName, progress.callback());
}

bool ReportPreview::exportPdf(const QString &fileName)
{
    // The progress display stays up for the whole export and closes on return.
    ProgressDisplay progress(this, QStringLiteral("Mengekspor PDF..."));
    return ReportOutput::exportPdf(m_report, fileName, progress.callback());
}

void ReportPreview::onLoad()
{
    const QString name = Dialogs::OpenFileName(this, QStringLiteral("Buka Laporan"), ReportFilter);
    if (!name.isEmpty())
        Dialogs::guarded(this, [&] { loadReport(name); });
}

namespace {
// The file to save into, with its extension added when the user left it off;
// empty when cancelled.
QString fileToSave(QWidget *parent, const QString &caption, const QString &suggested,
                   const QString &filter)
{
    QString name = Dialogs::SaveFileName(parent, caption, suggested, filter);
    // The extension is everything from the last dot of the suggestion. For laporan-<date>.pdf, a
    // chosen name hasil becomes hasil.pdf, while HASIL.PDF stays as typed.
    const QString extension = suggested.mid(suggested.lastIndexOf(u'.'));
    if (!name.isEmpty() && !name.endsWith(extension, Qt::CaseInsensitive))
        name += extension;
    return name;
}
} // namespace

void ReportPreview::onSave()
{
    const QString name = fileToSave(this, QStringLiteral("Simpan Laporan"),
                                    usulanBerkas(QStringLiteral(".krp")), ReportFilter);
    if (!name.isEmpty())
        Dialogs::guarded(this, [&] { saveReport(name); });
}

QString ReportPreview::usulanBerkas(const QString &suffix) const
{
    // Stem, dash, today's date in ISO form and suffix, for example laporan-<date>.krp.
    return m_namaBerkas + u'-' + QDate::currentDate().toString(Qt::ISODate) + suffix;
}

void ReportPreview::onPdf()
{
    const QString name = fileToSave(this, QStringLiteral("Ekspor PDF"),
                                    usulanBerkas(QStringLiteral(".pdf")), PdfFilter);
    // Stays false unless exportPdf returned true inside the guarded call, so the finished message
    // appears only then.
    bool saved = false;
    if (!name.isEmpty())
        Dialogs::guarded(this, [&] { saved = exportPdf(name); });
    if (saved)
        Dialogs::Selesai(this, QStringLiteral("PDF disimpan: ") + QFileInfo(name).fileName(), name);
}

namespace {
// The printer chosen last in the print dialog while the program runs (empty:
// the system default); the next print dialog starts on it. Reports only:
// labels keep a printer of their own.
QString &lastPrinter()
{
    // A function-local static: it lasts for the program's run and is shared by every preview.
    static QString name;
    return name;
}
} // namespace

void ReportPreview::onPrint()
{
    // An empty report opens no print dialog.
    if (m_report.pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!lastPrinter().isEmpty())
        printer.setPrinterName(lastPrinter());
    printer.setDocName(windowTitle());
    // The dialog starts on the full range of 1-based pages.
    printer.setFromTo(1, m_report.pageCount());
    if (!Dialogs::PrintDialog(this, &printer, m_report.pageCount()))
        return;
    // Remembered only once the dialog was accepted.
    lastPrinter() = printer.printerName();
    Dialogs::guarded(this, [&] {
        // The progress display is created inside the guarded call, so it is gone when that call
        // returns.
        ProgressDisplay progress(this, QStringLiteral("Mencetak..."));
        printPages(m_report, printer, progress.callback());
    });
}

void ReportPreview::onFind()
{
    // The query starts with the last searched text, and an empty answer is treated like a cancel.
    QString text = m_findText;
    if (!Dialogs::InputQuery(this, QStringLiteral("Cari"), QStringLiteral("Teks yang dicari:"),
                             &text) ||
        text.isEmpty())
        return;
    bool cancelled = false;
    if (!findWithProgress(text, &cancelled) && !cancelled)
        Dialogs::Informasi(this, QStringLiteral("Cari"),
                           QStringLiteral("Teks \"%1\" tidak ditemukan.").arg(text));
}

void ReportPreview::onHelp()
{
    Dialogs::Informasi(
        this, QStringLiteral("Bantuan"),
        QStringLiteral("Perbesaran: pilih skala tampilan di kotak kiri.\n"
                       "Buka / Simpan: membuka atau menyimpan laporan jadi (*.krp).\n"
                       "Cetak: memilih printer dan halaman, lalu mencetak.\n"
                       "PDF: menyimpan laporan sebagai dokumen PDF.\n"
                       "Cari (Ctrl+F, lalu F3): menandai teks berikutnya yang cocok.\n"
                       "Halaman: tombol panah, Page Up / Page Down, atau nomor halaman.\n"
                       "Keluar: menutup pratinjau."));
}
