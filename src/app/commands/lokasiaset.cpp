/*
 * Opens TFormLokasi for the asset under the cursor along with the listed keys. The list is reread
 * at that asset only when the dialog is accepted.
 */
#include "commands.h"

#include "app/formlokasi.h"
#include "core/gridcells.h"
#include "ui/dialogs.h"

#include <vector>

void LokasiAset(const CommandContext &ctx)
{
    Dialogs::guarded(ctx.parent, QStringLiteral("Lokasi aset tidak dapat dibaca"), [&] {
        if (!ctx.adaAset())
            return;
        const AsetRecord aset = ctx.dmAset.ReadAset(ctx.currentKey());
        std::vector<qint64> daftar = ctx.listedKeys();
        TFormLokasi dialog(ctx.parent, ctx.dmAset, aset, std::move(daftar));
        if (dialog.exec() == QDialog::Accepted)
            ctx.Baca_Aset(QString::number(aset.noidx));
    });
}
