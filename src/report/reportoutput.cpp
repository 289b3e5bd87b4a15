/*
 * Writes a prepared report as a PDF through an atomic file writer, or paints a page range onto any
 * paged device. exportPdf sets the writer to the first page's paper and hands the drawing to
 * paintPages, which passes each page to a ReportPainter and switches the paper whenever a page's
 * size differs.
 */
#include "reportoutput.h"

#include "core/atomicfile.h"
#include "core/error.h"

#include "reportpainter.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace ReportOutput {

bool exportPdf(const PreparedReport &report, const QString &fileName,
               const ReportProgress &progress)
{
    if (report.pageCount() == 0)
        throw korvat::Error(QStringLiteral("Laporan tidak memiliki halaman."));
    try {
        AtomicFile::Writer file(fileName);
        bool done = false;
        {
            QPdfWriter writer(&file.device());
            writer.setResolution(600);
            writer.setCreator(QStringLiteral("KORVAT"));
            writer.setPageLayout(pageLayout(report.page(0).size));
            done = paintPages(report, writer, 0, report.pageCount() - 1, fileName, progress);
        }
        if (done)
            file.commit();
        return done;
    } catch (const AtomicFile::Failure &e) {
        throw korvat::Error(QStringLiteral("Tidak dapat menulis ke \"%1\". Berkas tidak dapat "
                                           "ditulis: %2.")
                                .arg(fileName, e.reason()));
    }
}

QPageLayout pageLayout(const QSizeF &paper)
{
    // Sizes are given in portrait with an orientation: 297 by 210 mm becomes a 210 by 297 page
    // turned to landscape.
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

bool paintPages(const PreparedReport &report, QPagedPaintDevice &device, int from, int to,
                const QString &target, const ReportProgress &progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw korvat::Error(QStringLiteral("Tidak dapat menulis ke \"%1\".").arg(target));
    ReportPainter pages;
    QSizeF paper = report.page(from).size;
    const int total = to - from + 1;
    for (int p = from; p <= to; ++p) {
        // Progress hears the pages done and the range's total before each page; cancelling ends
        // the painter and returns false.
        if (progress && !progress(p - from, total)) {
            painter.end();
            return false;
        }
        const PreparedPage page = report.page(p);
        // The first page takes the layout the device already has. Later pages change it before
        // newPage, so each new page gets its own size.
        if (p > from) {
            if (page.size != paper) {
                device.setPageLayout(pageLayout(page.size));
                paper = page.size;
            }
            device.newPage();
        }
        pages.paint(painter, page);
    }
    if (!painter.end())
        throw korvat::Error(QStringLiteral("Tidak dapat menulis ke \"%1\".").arg(target));
    return true;
}

} // namespace ReportOutput
