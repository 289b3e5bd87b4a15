#include "commands.h"

#include "core/fiskalstore.h"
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
    bool dilepas = false;
    Dialogs::guarded(ctx.parent, QStringLiteral("Aset tidak dapat dihapus"), [&] {
        // Refused when another program changed the asset since the list
        // was loaded; the list then shows it as it is now.
        try {
            const AsetRecord shown = ctx.shownAset(row);
            // An asset with fiscal settings leaves the register either by a
            // disposal, which the tax lists must show, or as entered by
            // mistake, which takes it off every one of them.
            QString salah;
            const bool fiskal = !ctx.rows.isDeleted(row - 1) &&
                                (FiskalStore(ctx.dmAset).Baca(shown.noidx, &salah).has_value() ||
                                 !salah.isEmpty());
            if (fiskal &&
                Dialogs::Konfirmasi(
                    ctx.parent,
                    QStringLiteral("Aset ini memiliki data fiskal. Apakah aset ini dilepas "
                                   "(dijual, dibuang/dimusnahkan, hilang, dihibahkan atau "
                                   "diganti asuransi)?\n\nYa: catat pelepasannya.\nTidak: "
                                   "hapus karena salah input; aset tidak tercantum di daftar "
                                   "penyusutan fiskal tahun mana pun."))) {
                dilepas = true;
                return;
            }
            if (fiskal)
                FiskalStore(ctx.dmAset).HapusSalahInput(shown.noidx,
                                                        ctx.dmAset.VersiTampil(shown));
            else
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
    if (dilepas)
        PelepasanAset(ctx);
}
