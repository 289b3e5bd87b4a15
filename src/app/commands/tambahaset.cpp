#include "commands.h"

#include "app/formaset.h"

void TambahAset(const CommandContext &ctx, TFormAset &FormAset)
{
    Q_UNUSED(ctx);
    // Whether or not the grid lists anything; the dialog proposes the key.
    FormAset.setMode(TFormAset::Mode::New);
    FormAset.setWindowTitle(QStringLiteral("Aset - Tambah"));
    FormAset.exec();
}
