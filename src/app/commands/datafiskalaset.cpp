/*
 * Opens the fiscal settings dialog for the asset under the grid cursor. It passes the price in
 * rupiah, any stored settings with their read error, the listed keys and any recorded disposal.
 */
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
    Dialogs::guarded(ctx.parent, [&] {
        if (!ctx.adaAset())
            return;
        const AsetRecord aset = ctx.dmAset.ReadAset(ctx.currentKey());
        const qint64 harga = Fiskal::rupiah(aset.harga);
        QString salah;
        // An empty result with text in salah means the settings exist but could not be read. Both
        // are passed on, since the optional alone cannot tell that case from no settings at all.
        const std::optional<Fiskal::Pengaturan> tersimpan =
            FiskalStore(ctx.dmAset).Baca(aset.noidx, &salah);
        std::vector<qint64> daftar = ctx.listedKeys();
        TFormFiskal dialog(ctx.parent, ctx.dmAset, aset, harga, tersimpan, std::move(daftar), salah,
                           FiskalStore(ctx.dmAset).BacaPelepasan(aset.noidx));
        dialog.exec();
    });
}
