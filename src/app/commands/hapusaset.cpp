#include "commands.h"

#include "core/gridcells.h"
#include "ui/dialogs.h"

void HapusAset(const CommandContext &ctx)
{
    const GridCells &grid = ctx.grid;
    if (grid.RowCount() <= 1)
        return;
    const int row = grid.Row();
    const QString question = QStringLiteral("Akan menghapus aset nomor ") +
                             grid.Cells(AsetGridModel::ColNoAset, row) + QStringLiteral(" (") +
                             grid.Cells(AsetGridModel::ColNamaBarang, row) +
                             QStringLiteral(") dari daftar aset?");
    if (!Dialogs::Konfirmasi(ctx.parent, question))
        return;
    Dialogs::guarded(ctx.parent, QStringLiteral("Aset tidak dapat dihapus"), [&] {
        // Refused when another program changed the asset since the list
        // was loaded; the list then shows it as it is now.
        try {
            const AsetRecord shown = ctx.shownAset(row);
            ctx.dmAset.DeleteAset(shown.noidx, ctx.dmAset.VersiTampil(shown));
        } catch (const AsetBerubah &) {
            Dialogs::guarded(ctx.parent,
                             [&] { ctx.Baca_Aset(grid.Cells(AsetGridModel::ColNoIdx, row)); });
            throw;
        }
        // The row above, or the deleted row itself when it was the only one;
        // above row 1 is the header, whose text matches no key.
        const QString reselect = grid.RowCount() <= 2
                                     ? grid.Cells(AsetGridModel::ColNoIdx, 1)
                                     : grid.Cells(AsetGridModel::ColNoIdx, row - 1);
        ctx.Baca_Aset(reselect);
    });
}
