/*
 * Copies the open file register to a database server and offers to open it there. It returns true
 * only when the server register was opened. A register already on a server is refused before any
 * dialog appears. The connection dialog's settings are saved only after the move succeeded, and
 * the confirmation names the server without its password.
 */
#include "commands.h"

#include "app/formkoneksi.h"
#include "core/datamodule.h"
#include "core/serverregister.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>

bool PindahkanRegisterServer(const CommandContext &ctx)
{
    if (ctx.dmAset.DBCon.Server()) {
        Dialogs::Peringatan(ctx.parent,
                            QStringLiteral("Register yang terbuka sudah berada di server. Buka "
                                           "register berkas yang akan dipindahkan dahulu."));
        return false;
    }
    TFormKoneksi dialog(ctx.parent);
    dialog.setWindowTitle(QStringLiteral("Pindahkan Register ke Server"));
    dialog.loadSettings();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool opened = false;
    Dialogs::guarded(ctx.parent, [&] {
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The scope guard restores the cursor even when pindahkan throws, before guarded
            // reports the error.
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            ServerRegister::pindahkan(ctx.dmAset, dialog.connInfo());
        }
        dialog.saveSettings();
        if (!Dialogs::Konfirmasi(
                ctx.parent,
                QStringLiteral("Seluruh register telah dipindahkan ke server \"%1\" dan jumlah "
                               "baris serta harga setiap tabel sudah diperiksa; berkas ini tidak "
                               "diubah. Buka register di server sekarang?")
                    .arg(ServerRegister::label(dialog.connInfoTanpaSandi()))))
            return;
        // Reached only after Yes; opened stays false for No or any thrown error.
        dialog.bukaRegister(ctx.dmAset);
        opened = true;
    });
    return opened;
}
