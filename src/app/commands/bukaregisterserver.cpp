#include "commands.h"

#include "core/datamodule.h"
#include "app/formkoneksi.h"
#include "app/registerterakhir.h"
#include "ui/dialogs.h"

bool BukaRegisterServer(const CommandContext &ctx)
{
    TFormKoneksi dialog(ctx.parent);
    dialog.loadSettings();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool opened = false;
    Dialogs::guarded(ctx.parent, QStringLiteral("Register di server tidak dapat dibuka"), [&] {
        ctx.dmAset.quAset.Close();
        ctx.dmAset.DBCon.OpenOther(dialog.connInfo());
        dialog.saveSettings();
        RegisterTerakhir::ingat(dialog.connInfoTanpaSandi());
        opened = true;
    });
    return opened;
}
