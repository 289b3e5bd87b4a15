/*
 * Prepares the label dialog for a run of rows and opens it only when that succeeds.
 */
#include "commands.h"

#include "app/formcetbar.h"
#include "ui/dialogs.h"

void CetakBarcodeSampai(const CommandContext &ctx, TFormCetBar &FormCetBar)
{
    Dialogs::guarded(ctx.parent, [&] {
        if (FormCetBar.prepareRun())
            FormCetBar.exec();
    });
}
