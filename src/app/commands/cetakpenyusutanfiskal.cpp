/*
 * Asks for a tax year's fiscal list and previews its report; when no list comes back, nothing is
 * shown.
 */
#include "commands.h"

#include "app/laporanfiskal.h"
#include "report/preview/previewviewer.h"
#include "ui/dialogs.h"

#include <QDate>

void CetakPenyusutanFiskal(const CommandContext &ctx)
{
    Dialogs::guarded(ctx.parent, [&] {
        const std::optional<Fiskal::DaftarFiskal> daftar =
            TanyaDaftarFiskal(ctx.parent, ctx.dmAset, QDate::currentDate());
        if (!daftar)
            return;
        LaporanFiskal laporan;
        laporan.siapkan(*daftar, ctx.org);
        // The report is prepared before BeritahuTanpaData runs, and the preview opens after it.
        BeritahuTanpaData(ctx.parent, *daftar);
        PreviewViewer viewer(ctx.parent);
        laporan.report.ShowReport(viewer);
    });
}
