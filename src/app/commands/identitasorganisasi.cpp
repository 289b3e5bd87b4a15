/*
 * Edits the organisation details in a dialog and saves them together with the copy first read, so
 * that SaveOrganisasi can refuse a concurrent change.
 */
#include "commands.h"

#include "app/formidentitas.h"
#include "core/datamodule.h"
#include "ui/dialogs.h"

void IdentitasOrganisasi(const CommandContext &ctx)
{
    Dialogs::guarded(ctx.parent, QStringLiteral("Identitas organisasi tidak dapat disimpan"), [&] {
        const OrgDetails read = ctx.dmAset.ReadOrganisasi();
        OrgDetails details = read;
        if (!TFormIdentitas::edit(ctx.parent, &details))
            return;
        try {
            // Another clerk's change since the dialog opened is not overwritten.
            ctx.dmAset.SaveOrganisasi(details, &read);
        } catch (const AsetBerubah &) {
            // On a refused save, the window first takes the stored details, then the error goes to
            // guarded.
            ctx.setOrganisasi(ctx.dmAset.ReadOrganisasi());
            throw;
        }
        ctx.setOrganisasi(details);
    });
}
