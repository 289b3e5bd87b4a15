#include "commands.h"

#include "core/datamodule.h"
#include "core/serverregister.h"
#include "app/formkoneksi.h"
#include "app/registerterakhir.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QCursor>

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
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            ServerRegister::pindahkan(ctx.dmAset, dialog.connInfo());
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        dialog.saveSettings();
        if (!Dialogs::Konfirmasi(
                ctx.parent,
                QStringLiteral("Seluruh register telah dipindahkan ke server \"%1\" dan jumlah "
                               "baris serta harga setiap tabel sudah diperiksa; berkas ini tidak "
                               "diubah. Buka register di server sekarang?")
                    .arg(ServerRegister::label(dialog.connInfoTanpaSandi()))))
            return;
        ctx.dmAset.quAset.Close();
        ctx.dmAset.DBCon.OpenOther(dialog.connInfo());
        RegisterTerakhir::ingat(dialog.connInfoTanpaSandi());
        opened = true;
    });
    return opened;
}
