/*
 * Sends reports either to the installed Preview::Seam or to a modal ReportPreview. showReport
 * prepares a templated report, behind a progress display only when the preview window will open.
 * For the three known templates it also adds a caption suffix and a proposed file stem. showPages
 * passes already laid-out pages through, with a stem derived from their title.
 */
#include "previewviewer.h"

#include "previewseam.h"
#include "progressdisplay.h"
#include "reportpreview.h"

#include <QFileInfo>

namespace {
// What the preview's caption and file boxes call a report of a template.
struct Nama
{
    QString judul;
    QString berkas;
};
// Matches the template's lowercased complete base name, so RptAset with any extension gives the
// rptaset entry; any other name gives empty judul and berkas.
Nama namaLaporan(const QString &templateFile)
{
    const QString base = QFileInfo(templateFile).completeBaseName().toLower();
    if (base == QLatin1String("rptaset"))
        return {QStringLiteral("Daftar Aset"), QStringLiteral("daftar-aset")};
    if (base == QLatin1String("rptdep"))
        return {QStringLiteral("Depresiasi Aset"), QStringLiteral("depresiasi-aset")};
    if (base == QLatin1String("rptfiskal"))
        return {QStringLiteral("Penyusutan Fiskal"), QStringLiteral("penyusutan-fiskal")};
    return {};
}
// Lowercases, and turns every character that is not a letter or digit into a dash: "Label Aset 2"
// gives "label-aset-2".
QString stem(const QString &title)
{
    QString out = title.toLower();
    for (QChar &c : out)
        if (!c.isLetterOrNumber())
            c = u'-';
    return out;
}
} // namespace

void PreviewViewer::showReport(const Report &report)
{
    if (Preview::Seam *seam = Preview::seam()) {
        const PreparedReport prepared = report.PrepareReport();
        seam->showReport(report.fileName(), prepared);
        return;
    }
    PreparedReport prepared;
    {
        // The block ends the progress display before the preview opens, so its dialog is hidden
        // and queued for deletion first.
        ProgressDisplay progress(m_parent, QStringLiteral("Menyiapkan laporan..."));
        prepared = report.PrepareReport(progress.callback());
    }
    ReportPreview preview(prepared, m_parent);
    const Nama nama = namaLaporan(report.fileName());
    // Unknown templates keep the preview's own caption and default file stem.
    if (!nama.judul.isEmpty()) {
        preview.setWindowTitle(preview.windowTitle() + QStringLiteral(" - ") + nama.judul);
        preview.setNamaBerkas(nama.berkas);
    }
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
    preview.setNamaBerkas(stem(title));
    preview.exec();
}
