/*
 * Reads the chosen CSV file, checks it against the register and lets TFormImpor carry out the
 * import. Afterwards the list is reread at dialog.firstKey() and the imported row count is
 * reported.
 */
#include "commands.h"

#include "app/formimpor.h"
#include "core/impordata.h"
#include "ui/dialogs.h"

#include <QFileInfo>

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
        // A zero firstKey counts as a cancel: no reload and no completion message follow.
        if (dialog.exec() != QDialog::Accepted || dialog.firstKey() == 0)
            return;
        ctx.Baca_Aset(QString::number(dialog.firstKey()));
        Dialogs::Selesai(ctx.parent, QStringLiteral("%1 aset diimpor dari %2")
                                         .arg(data.size())
                                         .arg(QFileInfo(path).fileName()));
    });
}
