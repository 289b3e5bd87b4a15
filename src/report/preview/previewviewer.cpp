#include "previewviewer.h"

#include "progressdisplay.h"
#include "reportpreview.h"
#include "ui/seam.h"

void PreviewViewer::showReport(const Report &report)
{
    if (Dialogs::Seam *seam = Dialogs::seam()) {
        const PreparedReport prepared = report.PrepareReport();
        seam->showReport(report, prepared);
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
