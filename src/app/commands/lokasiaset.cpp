#include "commands.h"

#include "app/formlokasi.h"
#include "core/gridcells.h"
#include "ui/dialogs.h"

#include <vector>

void LokasiAset(const CommandContext &ctx)
{
    const GridCells &grid = ctx.grid;
    Dialogs::guarded(ctx.parent, QStringLiteral("Lokasi aset tidak dapat dibaca"), [&] {
        if (grid.RowCount() < 2) {
            Dialogs::Peringatan(ctx.parent,
                                QStringLiteral("Silahkan buka atau cari aset untuk memuat data"));
            return;
        }
        const AsetRecord aset =
            ctx.dmAset.ReadAset(parseRowKey(grid.Cells(AsetGridModel::ColNoIdx, grid.Row())));
        std::vector<qint64> daftar;
        daftar.reserve(size_t(grid.RowCount() - 1));
        for (int r = 1; r < grid.RowCount(); ++r)
            daftar.push_back(parseRowKey(grid.Cells(AsetGridModel::ColNoIdx, r)));
        TFormLokasi dialog(ctx.parent, ctx.dmAset, aset, std::move(daftar));
        if (dialog.exec() == QDialog::Accepted)
            ctx.Baca_Aset(QString::number(aset.noidx));
    });
}
