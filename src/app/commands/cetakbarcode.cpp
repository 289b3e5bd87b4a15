/*
 * Prepares the label dialog for the current row and opens it only when that succeeds.
 */
#include "commands.h"

#include "app/formcetbar.h"
#include "ui/dialogs.h"

void CetakBarcode(const CommandContext &ctx, TFormCetBar &FormCetBar)
{
    Dialogs::guarded(ctx.parent, [&] {
        if (FormCetBar.prepareSingle())
            FormCetBar.exec();
    });
}
