#include "reportoutput.h"

#include "reportpainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <stdexcept>

namespace {

QPageLayout layoutFor(const QSizeF &paper)
{
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Draws pages [from, to] on a paged device that is already set up for the
// first of them.
template <typename Device>
bool paintPages(const PreparedReport &report, Device &device, int from, int to,
                const ReportProgress &progress, const QString &target)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error(
            QStringLiteral("Tidak dapat menulis ke \"%1\".").arg(target).toStdString());
    ReportPainter pages;
    QSizeF paper = report.page(from).size;
    const int total = to - from + 1;
    for (int p = from; p <= to; ++p) {
        if (progress && !progress(p - from, total)) {
            painter.end();
            return false;
        }
        const PreparedPage page = report.page(p);
        if (p > from) {
            if (page.size != paper) {
                device.setPageLayout(layoutFor(page.size));
                paper = page.size;
            }
            device.newPage();
        }
        pages.paint(painter, page);
    }
    if (!painter.end())
        throw std::runtime_error(
            QStringLiteral("Tidak dapat menulis ke \"%1\".").arg(target).toStdString());
    return true;
}

} // namespace

namespace ReportOutput {

bool exportPdf(const PreparedReport &report, const QString &fileName,
               const ReportProgress &progress)
{
    if (report.pageCount() == 0)
        throw std::runtime_error("Laporan tidak memiliki halaman.");
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("KORVAT"));
    writer.setPageLayout(layoutFor(report.page(0).size));
    return paintPages(report, writer, 0, report.pageCount() - 1, progress, fileName);
}

bool print(const PreparedReport &report, QPrinter &printer, const ReportProgress &progress)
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
    printer.setPageLayout(layoutFor(report.page(from).size));
    return paintPages(report, printer, from, to, progress, printer.printerName());
}

} // namespace ReportOutput
