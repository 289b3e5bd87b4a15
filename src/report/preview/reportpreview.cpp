#include "reportpreview.h"

#include "progressdisplay.h"
#include "report/reportoutput.h"
#include "ui/dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Prints the printer's page range (all pages when none is set), each page on
// paper of its own size, with the printer's copy count.
bool printPages(const PreparedReport &report, QPrinter &printer, const ReportProgress &progress)
{
    if (report.pageCount() == 0)
        return true;
    int from = 0, to = report.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qBound(0, printer.fromPage() - 1, to);
        to = qBound(from, printer.toPage() - 1, to);
    }
    // Our pages carry their own margins.
    printer.setFullPage(true);
    printer.setPageLayout(ReportOutput::pageLayout(report.page(from).size));
    return ReportOutput::paintPages(report, printer, from, to, printer.printerName(), progress);
}

constexpr double ScreenDpi = 96;
const QString ReportFilter = QStringLiteral("Laporan KORVAT (*.krp)");
const QString PdfFilter = QStringLiteral("Dokumen PDF (*.pdf)");

struct ZoomChoice
{
    const char *label;
    double zoom;
};
const ZoomChoice ZoomChoices[] = {{"Lebar halaman", 0}, {"Seluruh halaman", -1}, {"50%", 0.5},
                                  {"75%", 0.75},        {"100%", 1.0},           {"150%", 1.5},
                                  {"200%", 2.0}};
} // namespace

class ReportPreview::PageView : public QWidget
{
public:
    explicit PageView(ReportPreview *owner) : QWidget(owner), m_owner(owner)
    {
        setBackgroundRole(QPalette::Dark);
    }
    QSize sizeHint() const override
    {
        const qreal dpr = devicePixelRatioF();
        return (QSizeF(m_owner->m_image.size()) / dpr).toSize() + QSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QImage &image = m_owner->m_image;
        if (image.isNull())
            return;
        const qreal dpr = devicePixelRatioF();
        const QRectF target(QPointF(10, 10), QSizeF(image.size()) / dpr);
        p.fillRect(target.translated(3, 3), QColor(0, 0, 0, 60));
        p.drawImage(target, image);
        const QRectF mark = m_owner->highlight();
        if (!mark.isNull()) {
            const double s = m_owner->effectiveZoom() * ScreenDpi / 25.4;
            const QRectF r(target.left() + mark.x() * s, target.top() + mark.y() * s,
                           mark.width() * s, mark.height() * s);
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
    resize(1100, 760);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_zoomBox = new QComboBox(bar);
    for (const ZoomChoice &z : ZoomChoices)
        m_zoomBox->addItem(QString::fromUtf8(z.label));
    m_zoomBox->setCurrentIndex(4);
    m_zoomBox->setToolTip(QStringLiteral("Perbesaran"));
    bar->addWidget(m_zoomBox);
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::onZoomChosen);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Buka..."), this, &ReportPreview::onLoad)
        ->setToolTip(QStringLiteral("Buka laporan yang disimpan"));
    bar->addAction(QStringLiteral("Simpan..."), this, &ReportPreview::onSave)
        ->setToolTip(QStringLiteral("Simpan laporan ini"));
    bar->addAction(QStringLiteral("Cetak..."), this, &ReportPreview::onPrint)
        ->setShortcut(QKeySequence::Print);
    bar->addAction(QStringLiteral("PDF..."), this, &ReportPreview::onPdf)
        ->setToolTip(QStringLiteral("Ekspor ke PDF"));
    bar->addAction(QStringLiteral("Cari..."), this, &ReportPreview::onFind)
        ->setShortcut(QKeySequence::Find);
    QAction *again = new QAction(this);
    again->setShortcut(QKeySequence::FindNext);
    connect(again, &QAction::triggered, this, [this] {
        if (m_findText.isEmpty())
            onFind();
        else if (!findNext(m_findText))
            Dialogs::Informasi(this, QStringLiteral("Cari"),
                               QStringLiteral("Teks tidak ditemukan."));
    });
    addAction(again);
    bar->addAction(QStringLiteral("Bantuan"), this, &ReportPreview::onHelp)
        ->setShortcut(QKeySequence::HelpContents);
    bar->addSeparator();
    m_first = bar->addAction(QStringLiteral("|<"), this, [this] { setCurrentPage(0); });
    m_prev = bar->addAction(QStringLiteral("<"), this, [this] { setCurrentPage(m_page - 1); });
    m_prev->setShortcut(QKeySequence(Qt::Key_PageUp));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    m_pageCount = new QLabel(bar);
    bar->addWidget(m_pageCount);
    m_next = bar->addAction(QStringLiteral(">"), this, [this] { setCurrentPage(m_page + 1); });
    m_next->setShortcut(QKeySequence(Qt::Key_PageDown));
    m_last = bar->addAction(QStringLiteral(">|"), this,
                            [this] { setCurrentPage(m_report.pageCount() - 1); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("Keluar"), this, &QDialog::accept);

    m_view = new PageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll);

    setReport(report);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(const PreparedReport &report)
{
    m_report = report;
    m_findPage = m_findItem = -1;
    m_page = -1;
    setCurrentPage(0);
}

void ReportPreview::setCurrentPage(int page)
{
    const int count = m_report.pageCount();
    page = count == 0 ? -1 : qBound(0, page, count - 1);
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
    const QSignalBlocker block(m_pageBox);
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
    if (index >= 0 && index < int(std::size(ZoomChoices)))
        setZoom(ZoomChoices[index].zoom);
}

double ReportPreview::effectiveZoom() const
{
    if (m_zoom > 0 || m_pageData.size.isEmpty())
        return m_zoom > 0 ? m_zoom : 1.0;
    const QSize room = m_scroll->viewport()->size() - QSize(30, 30);
    const double perMm = ScreenDpi / 25.4;
    const double byWidth = room.width() / (m_pageData.size.width() * perMm);
    if (m_zoom == 0)
        return qMax(0.1, byWidth);
    return qMax(0.1, qMin(byWidth, room.height() / (m_pageData.size.height() * perMm)));
}

void ReportPreview::render()
{
    if (m_page < 0) {
        m_image = QImage();
    } else {
        const qreal dpr = devicePixelRatioF();
        const double dpi = ScreenDpi * effectiveZoom() * dpr;
        const QSize px = (m_pageData.size * dpi / 25.4).toSize();
        m_image = QImage(px, QImage::Format_RGB32);
        m_image.setDotsPerMeterX(qRound(dpi / 0.0254));
        m_image.setDotsPerMeterY(qRound(dpi / 0.0254));
        m_image.fill(Qt::white);
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        m_painter.paint(painter, m_pageData);
    }
    m_view->resize(m_view->sizeHint());
    m_view->update();
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_zoom <= 0)
        render();
}

bool ReportPreview::findNext(const QString &text)
{
    const int count = m_report.pageCount();
    if (text.isEmpty() || count == 0)
        return false;
    if (text != m_findText) {
        m_findText = text;
        m_findPage = m_findItem = -1;
    }
    int page = m_page;
    int item = m_findPage == m_page ? m_findItem + 1 : 0;
    // One full round, ending where we began.
    for (int step = 0; step <= count; ++step) {
        const PreparedPage data = page == m_page ? m_pageData : m_report.page(page);
        for (; item < data.items.size(); ++item) {
            const ReportItem &it = data.items[item];
            if (it.kind == ObjectKind::Text && it.text.contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = item;
                setCurrentPage(page);
                m_view->update();
                const double s = effectiveZoom() * ScreenDpi / 25.4;
                m_scroll->ensureVisible(int(it.rect.center().x() * s),
                                        int(it.rect.center().y() * s) + 10, 50, 80);
                return true;
            }
        }
        page = (page + 1) % count;
        item = 0;
    }
    return false;
}

QRectF ReportPreview::highlight() const
{
    if (m_findPage != m_page || m_findItem < 0 || m_findItem >= m_pageData.items.size())
        return QRectF();
    return m_pageData.items[m_findItem].rect;
}

bool ReportPreview::loadReport(const QString &fileName)
{
    std::optional<PreparedReport> loaded;
    {
        ProgressDisplay progress(this, QStringLiteral("Membuka laporan..."));
        loaded = PreparedReport::loadFromFile(fileName, progress.callback());
    }
    if (!loaded)
        return false;
    setReport(*loaded);
    return true;
}

bool ReportPreview::saveReport(const QString &fileName)
{
    ProgressDisplay progress(this, QStringLiteral("Menyimpan laporan..."));
    return m_report.saveToFile(fileName, progress.callback());
}

bool ReportPreview::exportPdf(const QString &fileName)
{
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
    const QString extension = suggested.mid(suggested.lastIndexOf(u'.'));
    if (!name.isEmpty() && !name.endsWith(extension, Qt::CaseInsensitive))
        name += extension;
    return name;
}
} // namespace

void ReportPreview::onSave()
{
    const QString name = fileToSave(this, QStringLiteral("Simpan Laporan"),
                                    QStringLiteral("laporan.krp"), ReportFilter);
    if (!name.isEmpty())
        Dialogs::guarded(this, [&] { saveReport(name); });
}

void ReportPreview::onPdf()
{
    const QString name = fileToSave(this, QStringLiteral("Ekspor PDF"),
                                    QStringLiteral("laporan.pdf"), PdfFilter);
    if (!name.isEmpty())
        Dialogs::guarded(this, [&] { exportPdf(name); });
}

namespace {
QString &lastPrinter()
{
    static QString name;
    return name;
}
std::function<void(const QString &)> &printerChosenHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}
} // namespace

QString ReportPreview::chosenPrinter()
{
    return lastPrinter();
}

void ReportPreview::setPrinterChosenHook(std::function<void(const QString &)> hook)
{
    printerChosenHook() = std::move(hook);
}

void ReportPreview::onPrint()
{
    if (m_report.pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!lastPrinter().isEmpty())
        printer.setPrinterName(lastPrinter());
    printer.setDocName(windowTitle());
    printer.setFromTo(1, m_report.pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_report.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    lastPrinter() = printer.printerName();
    if (printerChosenHook())
        printerChosenHook()(lastPrinter());
    Dialogs::guarded(this, [&] {
        ProgressDisplay progress(this, QStringLiteral("Mencetak..."));
        printPages(m_report, printer, progress.callback());
    });
}

void ReportPreview::onFind()
{
    QString text = m_findText;
    if (!Dialogs::InputQuery(this, QStringLiteral("Cari"), QStringLiteral("Teks yang dicari:"),
                             &text) ||
        text.isEmpty())
        return;
    if (!findNext(text))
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
