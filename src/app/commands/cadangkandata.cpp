/*
 * Copies the open database to a file the user names, suggesting a time-stamped name in the
 * database's folder, and then says where the copy went.
 */
#include "commands.h"

#include "core/cadangan.h"
#include "ui/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

void CadangkanData(const CommandContext &ctx)
{
    Dialogs::guarded(ctx.parent, [&] {
        const QString suggested =
            QDir(ctx.databaseFolder())
                .filePath(Cadangan::namaCadangan(QDateTime::currentDateTime()));
        const QString path =
            Dialogs::SaveFileName(ctx.parent, QStringLiteral("Cadangkan Data"), suggested,
                                  QStringLiteral("Basis data KORVAT (*.sdb)"));
        // A cancelled dialog gives an empty path and nothing is written.
        if (path.isEmpty())
            return;
        Cadangan::backup(ctx.dmAset, path);
        Dialogs::Informasi(ctx.parent, QStringLiteral("Informasi"),
                           QStringLiteral("Data telah dicadangkan ke ") +
                               QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    });
}
