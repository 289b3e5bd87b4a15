/*
 * Asks for a CSV or Excel file and writes the grid's rows to it. A non-empty list returned by
 * Ekspor::toFile brings a warning first, then a completion note with the row count and file name.
 */
#include "commands.h"

#include "core/ekspor.h"
#include "ui/dialogs.h"

#include <QFileInfo>

void EksporDataAset(const CommandContext &ctx)
{
    Dialogs::guarded(ctx.parent, [&] {
        const QString path = Dialogs::SaveFileName(
            ctx.parent, QStringLiteral("Ekspor Data"), QStringLiteral("daftar-aset.csv"),
            QStringLiteral("Berkas CSV (*.csv);;Buku kerja Excel (*.xlsx)"));
        if (path.isEmpty())
            return;
        const QList<int> cut = Ekspor::toFile(ctx.rows, path);
        // pesanDipotong turns what toFile had to cut into the warning, which shows before the
        // completion note.
        if (!cut.isEmpty())
            Dialogs::Peringatan(ctx.parent, Ekspor::pesanDipotong(ctx.rows, cut));
        Dialogs::Selesai(ctx.parent,
                         QStringLiteral("%1 aset diekspor: %2")
                             .arg(ctx.rows.rowCount())
                             .arg(QFileInfo(path).fileName()),
                         path);
    });
}
