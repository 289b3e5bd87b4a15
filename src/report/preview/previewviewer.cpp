#include "previewviewer.h"

#include "progressdisplay.h"
#include "reportpreview.h"

namespace {
PreviewViewer::PreviewHook &previewHook()
{
    static PreviewViewer::PreviewHook hook;
    return hook;
}
} // namespace

void PreviewViewer::setPreviewHook(PreviewHook hook)
{
    previewHook() = std::move(hook);
}

void PreviewViewer::showReport(const Report &report)
{
    if (previewHook()) {
        const PreparedReport prepared = report.PrepareReport();
        previewHook()(report, prepared);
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
