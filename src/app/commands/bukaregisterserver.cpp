/*
 * Asks for the server connection, opens that register and saves the settings only after it opened;
 * a cancel or a failure returns false.
 */
#include "commands.h"

#include "app/formkoneksi.h"
#include "core/datamodule.h"
#include "ui/dialogs.h"

bool BukaRegisterServer(const CommandContext &ctx)
{
    TFormKoneksi dialog(ctx.parent);
    dialog.loadSettings();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool opened = false;
    Dialogs::guarded(ctx.parent, QStringLiteral("Register di server tidak dapat dibuka"), [&] {
        dialog.bukaRegister(ctx.dmAset);
        dialog.saveSettings();
        opened = true;
    });
    return opened;
}
