#include "commands.h"

#include "app/formimpor.h"
#include "core/impordata.h"
#include "ui/dialogs.h"

void ImporDataAset(const CommandContext &ctx)
{
    Dialogs::guarded(ctx.parent, [&] {
        const QString path =
            Dialogs::OpenFileName(ctx.parent, QStringLiteral("Impor Data"),
                                  QStringLiteral("Berkas CSV (*.csv *.txt);;Semua berkas (*)"));
        if (path.isEmpty())
            return;
        ImporData data;
        data.read(path);
        data.check(ctx.dmAset);
        TFormImpor dialog(&data, path, ctx.dmAset, ctx.parent);
        if (dialog.exec() != QDialog::Accepted || dialog.firstKey() == 0)
            return;
        ctx.Baca_Aset(QString::number(dialog.firstKey()));
    });
}
