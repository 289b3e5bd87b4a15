/*
 * Switches the program to a register file the user picks, reports a failure under one caption and
 * returns whether the switch happened.
 */
#include "commands.h"

#include "core/datamodule.h"
#include "app/registerterakhir.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QFileInfo>

bool BukaRegister(const CommandContext &ctx)
{
    bool opened = false;
    Dialogs::guarded(ctx.parent, QStringLiteral("Register tidak dapat dibuka"), [&] {
        const QString path =
            Dialogs::OpenFileName(ctx.parent, QStringLiteral("Buka Register"),
                                  QStringLiteral("Register KORVAT (dataast.sdb)"));
        if (path.isEmpty())
            return;
        const QString file = QFileInfo(path).absoluteFilePath();
        // The shared query is closed before the connection moves to the other file.
        ctx.dmAset.quAset.Close();
        ctx.dmAset.DBCon.OpenOther(file);
        // The program works in its register's folder: the report templates
        // and the suggested backups are there.
        QDir::setCurrent(QFileInfo(file).absolutePath());
        RegisterTerakhir::ingat(QString());
        // Set only after every step succeeded, so a thrown error returns false.
        opened = true;
    });
    return opened;
}
