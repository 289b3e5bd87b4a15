/*
 * Opens TFormRuang modally with the data module, organisation details and label printer.
 */
#include "commands.h"

#include "app/formruang.h"

void DataRuang(const CommandContext &ctx, LabelPrinter &printer)
{
    TFormRuang dialog(ctx.parent, ctx.dmAset, ctx.org, &printer);
    dialog.exec();
}
