/*
 * Puts the shared asset form into edit mode, titles it and fills it from the row under the cursor.
 * The form is shown only when filling threw nothing, and never when the grid has only its header
 * row.
 */
#include "commands.h"

#include "app/formaset.h"
#include "core/gridcells.h"
#include "ui/dialogs.h"

void PerbaruiDataAset(const CommandContext &ctx, TFormAset &FormAset)
{
    if (ctx.grid.RowCount() <= 1)
        return;
    const bool filled =
        Dialogs::guarded(ctx.parent, QStringLiteral("Data aset tidak dapat dibaca"), [&] {
            const qint64 noidx =
                parseRowKey(ctx.grid.Cells(AsetGridModel::ColNoIdx, ctx.grid.Row()));
            FormAset.setMode(TFormAset::Mode::Edit);
            FormAset.setWindowTitle(QStringLiteral("Aset - Edit"));
            FormAset.fillFromAset(noidx);
        });
    if (filled)
        FormAset.exec();
}
