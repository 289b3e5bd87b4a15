#include "commands.h"

#include "app/formfiskal.h"
#include "core/fiskal.h"
#include "core/fiskalstore.h"
#include "core/gridcells.h"
#include "ui/dialogs.h"

#include <optional>
#include <vector>

void DataFiskalAset(const CommandContext &ctx)
{
    const GridCells &grid = ctx.grid;
    Dialogs::guarded(ctx.parent, [&] {
        if (grid.RowCount() < 2) {
            Dialogs::Peringatan(ctx.parent,
                                QStringLiteral("Silahkan buka atau cari aset untuk memuat data"));
            return;
        }
        const AsetRecord aset =
            ctx.dmAset.ReadAset(parseRowKey(grid.Cells(AsetGridModel::ColNoIdx, grid.Row())));
        const qint64 harga = Fiskal::rupiah(aset.harga);
        QString salah;
        const std::optional<Fiskal::Pengaturan> tersimpan =
            FiskalStore(ctx.dmAset).Baca(aset.noidx, &salah);
        std::vector<qint64> daftar;
        daftar.reserve(size_t(grid.RowCount() - 1));
        for (int r = 1; r < grid.RowCount(); ++r)
            daftar.push_back(parseRowKey(grid.Cells(AsetGridModel::ColNoIdx, r)));
        TFormFiskal dialog(ctx.parent, ctx.dmAset, aset, harga, tersimpan, std::move(daftar),
                           salah, FiskalStore(ctx.dmAset).BacaPelepasan(aset.noidx));
        dialog.exec();
    });
}
