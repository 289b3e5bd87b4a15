/*
 * Prepares a register on the database server chosen in the connection dialog and shows the text
 * ServerRegister::siapkan returns. It then offers to open that register and returns true only when
 * it was opened. The connection settings are saved only after preparation succeeded.
 */
#include "commands.h"

#include "app/formkoneksi.h"
#include "core/datamodule.h"
#include "core/serverregister.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>

bool SiapkanRegisterServer(const CommandContext &ctx)
{
    TFormKoneksi dialog(ctx.parent);
    dialog.setWindowTitle(QStringLiteral("Siapkan Register di Server"));
    dialog.loadSettings();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool opened = false;
    Dialogs::guarded(ctx.parent, [&] {
        QString text;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The scope guard restores the wait cursor even when siapkan throws.
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            text = ServerRegister::siapkan(dialog.connInfo());
        }
        dialog.saveSettings();
        Dialogs::Informasi(ctx.parent, QStringLiteral("Siapkan Register di Server"), text);
        if (!Dialogs::Konfirmasi(ctx.parent,
                                 QStringLiteral("Buka register di server ini sekarang?")))
            return;
        dialog.bukaRegister(ctx.dmAset);
        opened = true;
    });
    return opened;
}
