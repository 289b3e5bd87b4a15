/*
 * Records the disposal of the asset under the cursor. Deleted rows are refused, and the shown row
 * is checked against the stored version. The asset is then reread, its fiscal settings loaded and
 * TFormPelepasan run with that version. On success the list is reread at a neighbouring row.
 */
#include "commands.h"

#include "app/formpelepasan.h"
#include "core/fiskalstore.h"
#include "core/gridcells.h"
#include "ui/dialogs.h"

void PelepasanAset(const CommandContext &ctx)
{
    const GridCells &grid = ctx.grid;
    Dialogs::guarded(ctx.parent, [&] {
        if (!ctx.adaAset())
            return;
        const int row = grid.Row();
        const QString key = grid.Cells(AsetGridModel::ColNoIdx, row);
        // Grid row 0 is the header, so grid row r is model row r - 1.
        if (ctx.rows.isDeleted(row - 1)) {
            Dialogs::Peringatan(ctx.parent,
                                QStringLiteral("Aset nomor %1 sudah dihapus dari daftar. "
                                               "Pelepasan hanya dicatat untuk aset yang aktif.")
                                    .arg(grid.Cells(AsetGridModel::ColNoAset, row)));
            return;
        }
        const AsetRecord shown = ctx.shownAset(row);
        AsetVersi versi;
        // VersiTampil throws AsetBerubah when the stored asset no longer matches the shown row.
        // The list is then reread at the same key so it shows the current state, and the error is
        // rethrown for guarded to report.
        try {
            versi = ctx.dmAset.VersiTampil(shown);
        } catch (const AsetBerubah &) {
            Dialogs::guarded(ctx.parent, [&] { ctx.Baca_Aset(key); });
            throw;
        }
        const AsetRecord aset = ctx.dmAset.ReadAset(shown.noidx, UnreadableDate::Invalid);
        QString salah;
        const std::optional<Fiskal::Pengaturan> pengaturan =
            FiskalStore(ctx.dmAset).Baca(aset.noidx, &salah);
        TFormPelepasan dialog(ctx.parent, ctx.dmAset, aset, versi, Fiskal::rupiah(aset.harga),
                              pengaturan);
        if (dialog.exec() != QDialog::Accepted) {
            // A Berubah result still rereads the row at its key; any other rejection leaves the
            // list as it is.
            if (dialog.result() == TFormPelepasan::Berubah)
                ctx.Baca_Aset(key);
            return;
        }
        // As after a delete: the row above, or the asset itself when it was
        // the only one; above row 1 is the header, whose text matches no key.
        const QString reselect = grid.RowCount() <= 2
                                     ? grid.Cells(AsetGridModel::ColNoIdx, 1)
                                     : grid.Cells(AsetGridModel::ColNoIdx, row - 1);
        ctx.Baca_Aset(reselect);
    });
}
