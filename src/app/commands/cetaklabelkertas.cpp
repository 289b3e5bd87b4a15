/*
 * Previews A4 label sheets for a run of grid rows starting at the current one, after asking how
 * many labels and the sheet options.
 */
#include "commands.h"

#include "app/formcetbar.h"
#include "app/formlabelkertas.h"
#include "core/escpos.h"
#include "core/gridcells.h"
#include "report/preparedreport.h"
#include "report/preview/previewviewer.h"
#include "ui/dialogs.h"

void CetakLabelKertas(const CommandContext &ctx)
{
    Dialogs::guarded(ctx.parent, [&] {
        const GridCells &grid = ctx.grid;
        const int n = TanyaJumlahLabel(ctx.parent, grid);
        // Zero or less stops before the options dialog.
        if (n <= 0)
            return;
        TFormLabelKertas options(ctx.parent);
        if (options.exec() != QDialog::Accepted)
            return;

        QList<SheetLabel> labels;
        labels.reserve(n);
        const int first = grid.Row();
        // From row 3 with n = 2, rows 3 and 4 are labelled; control characters are stripped from
        // every text.
        for (int row = first; row < first + n; ++row)
            labels.append({EscPos::withoutControls(ctx.org.nama),
                           EscPos::withoutControls(grid.Cells(AsetGridModel::ColNamaBarang, row)),
                           EscPos::withoutControls(grid.Cells(AsetGridModel::ColNoAset, row))});
        // The sheet starts at the position chosen in the options and uses their QR choice.
        const PreparedReport report(std::make_shared<LabelSheetPages>(
            std::move(labels), options.startPosition(), options.qr()));
        PreviewViewer(ctx.parent).showPages(report, QStringLiteral("Label Aset"));
    });
}
