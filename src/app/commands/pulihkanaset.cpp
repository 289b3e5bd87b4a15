/*
 * Restores a deleted asset to the register after confirmation. When a disposal is recorded,
 * FiskalStore::BatalLepas cancels it. Otherwise the status is set back to "1". Both calls pass the
 * shown version, and the list is reread at the same key whether the change succeeds or is refused
 * as changed.
 */
#include "commands.h"

#include "core/fiskalstore.h"
#include "core/gridcells.h"
#include "ui/dialogs.h"

void PulihkanAset(const CommandContext &ctx)
{
    const GridCells &grid = ctx.grid;
    // Applies only when model row (grid row minus one) is marked deleted, and never when only the
    // header row exists.
    if (grid.RowCount() <= 1 || !ctx.rows.isDeleted(grid.Row() - 1))
        return;
    const int row = grid.Row();
    const std::string_view nama = ctx.rows.utf8(row - 1, AsetGridModel::ColNamaBarang);
    std::optional<Fiskal::Pelepasan> lepas;
    // A failing disposal read is reported and ends the command before any question is asked.
    if (!Dialogs::guarded(ctx.parent, [&] {
            lepas = FiskalStore(ctx.dmAset)
                        .BacaPelepasan(parseRowKey(grid.Cells(AsetGridModel::ColNoIdx, row)));
        }))
        return;
    const QString question =
        lepas ? QStringLiteral("Aset nomor %1 (%2) tercatat %3 pada %4. Memulihkannya ke daftar "
                               "aset membatalkan pelepasan itu, juga di daftar penyusutan "
                               "fiskal. Lanjutkan?")
                    .arg(grid.Cells(AsetGridModel::ColNoAset, row),
                         QString::fromUtf8(nama.data(), qsizetype(nama.size())),
                         Fiskal::namaJenisPelepasan(lepas->jenis).toLower(),
                         Fiskal::teksTanggal(lepas->tanggal))
              : QStringLiteral("Akan memulihkan aset nomor ") +
                    grid.Cells(AsetGridModel::ColNoAset, row) + QStringLiteral(" (") +
                    QString::fromUtf8(nama.data(), qsizetype(nama.size())) +
                    QStringLiteral(") ke daftar aset?");
    if (!Dialogs::Konfirmasi(ctx.parent, question))
        return;
    Dialogs::guarded(ctx.parent, [&] {
        const QString key = grid.Cells(AsetGridModel::ColNoIdx, row);
        try {
            const AsetRecord shown = ctx.shownAset(row);
            if (lepas)
                FiskalStore(ctx.dmAset).BatalLepas(shown.noidx, ctx.dmAset.VersiTampil(shown));
            else
                ctx.dmAset.setStatus(shown.noidx, QStringLiteral("1"),
                                     ctx.dmAset.VersiTampil(shown));
        } catch (const AsetBerubah &) {
            // A failing reload is reported on its own and does not replace the AsetBerubah
            // rethrown next.
            Dialogs::guarded(ctx.parent, [&] { ctx.Baca_Aset(key); });
            throw;
        }
        ctx.Baca_Aset(key);
    });
}
