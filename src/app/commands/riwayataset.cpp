/*
 * Shows the change history of the asset under the cursor, titled with its asset number and name.
 * Nothing happens when the grid holds only its header row.
 */
#include "commands.h"

#include "app/formriwayat.h"
#include "core/gridcells.h"
#include "core/riwayat.h"
#include "ui/dialogs.h"

void RiwayatAset(const CommandContext &ctx)
{
    const GridCells &grid = ctx.grid;
    if (grid.RowCount() <= 1)
        return;
    Dialogs::guarded(ctx.parent, [&] {
        const int row = grid.Row();
        // The key column's text becomes the number Riwayat::forAsset looks up.
        const qint64 key = parseRowKey(grid.Cells(AsetGridModel::ColNoIdx, row));
        const QVector<Riwayat::Entry> entries = Riwayat::forAsset(ctx.dmAset, key);
        TFormRiwayat dialog(QStringLiteral("Aset nomor %1 (%2)")
                                .arg(grid.Cells(AsetGridModel::ColNoAset, row),
                                     grid.Cells(AsetGridModel::ColNamaBarang, row)),
                            entries, ctx.parent);
        dialog.exec();
    });
}
