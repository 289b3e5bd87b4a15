#include "commands.h"

#include "core/datamodule.h"
#include "core/serverregister.h"
#include "app/formkoneksi.h"
#include "app/registerterakhir.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QCursor>

bool SiapkanRegisterServer(const CommandContext &ctx)
{
    TFormKoneksi dialog(ctx.parent);
    dialog.setWindowTitle(QStringLiteral("Siapkan Register di Server"));
    dialog.loadSettings();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool opened = false;
    Dialogs::guarded(ctx.parent, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString text;
        try {
            text = ServerRegister::siapkan(dialog.connInfo());
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        dialog.saveSettings();
        Dialogs::Informasi(ctx.parent, QStringLiteral("Siapkan Register di Server"), text);
        if (!Dialogs::Konfirmasi(ctx.parent,
                                 QStringLiteral("Buka register di server ini sekarang?")))
            return;
        ctx.dmAset.quAset.Close();
        ctx.dmAset.DBCon.OpenOther(dialog.connInfo());
        RegisterTerakhir::ingat(dialog.connInfoTanpaSandi());
        opened = true;
    });
    return opened;
}
