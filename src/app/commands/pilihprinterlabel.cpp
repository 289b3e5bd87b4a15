/*
 * Lets the user pick the label printer from the system's printers, starting from the stored choice
 * or the current one when nothing was read. It saves the choice with what read placed in
 * tersimpan.
 */
#include "commands.h"

#include "app/formprinterlabel.h"
#include "app/labelprinter.h"
#include "rawprint/rawprinter.h"
#include "ui/dialogs.h"

void PilihPrinterLabel(const CommandContext &ctx, LabelPrinter &printer)
{
    Dialogs::guarded(ctx.parent, [&] {
        QStringList tersimpan;
        const LabelPrinterChoice current = printer.read(&tersimpan).value_or(printer.choice());
        TFormPrinterLabel dialog(ctx.parent);
        dialog.load(current, Printer().printers());
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Another clerk's choice kept meanwhile is not overwritten unseen.
        printer.save(dialog.choice(), &tersimpan);
    });
}
