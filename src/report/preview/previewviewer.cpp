#include "previewviewer.h"

#include "previewseam.h"
#include "progressdisplay.h"
#include "reportpreview.h"

void PreviewViewer::showReport(const Report &report)
{
    if (Preview::Seam *seam = Preview::seam()) {
        const PreparedReport prepared = report.PrepareReport();
        seam->showReport(report.fileName(), prepared);
        return;
    }
    PreparedReport prepared;
    {
        ProgressDisplay progress(m_parent, QStringLiteral("Menyiapkan laporan..."));
        prepared = report.PrepareReport(progress.callback());
    }
    ReportPreview preview(prepared, m_parent);
    preview.exec();
}

void PreviewViewer::showPages(const PreparedReport &pages, const QString &title)
{
    if (Preview::Seam *seam = Preview::seam()) {
        seam->showReport(title, pages);
        return;
    }
    ReportPreview preview(pages, m_parent);
    preview.setWindowTitle(title);
    preview.exec();
}
