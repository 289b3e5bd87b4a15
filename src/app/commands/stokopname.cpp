/*
 * Runs TFormStokOpname, then rereads the list at the row under the cursor. It passes an empty key
 * when the grid has only its header row.
 */
#include "commands.h"

#include "app/formstokopname.h"
#include "core/gridcells.h"
#include "ui/dialogs.h"

void StokOpname(const CommandContext &ctx)
{
    TFormStokOpname dialog(ctx.parent, ctx.dmAset, ctx.org);
    dialog.exec();
    // Moves and conditions changed the register.
    const QString key = ctx.grid.RowCount() > 1
                            ? ctx.grid.Cells(AsetGridModel::ColNoIdx, ctx.grid.Row())
                            : QString();
    Dialogs::guarded(ctx.parent, QStringLiteral("Data aset tidak dapat dibaca"),
                     [&] { ctx.Baca_Aset(key); });
}
