#include "commands.h"

#include "app/formidentitas.h"
#include "ui/dialogs.h"

void IdentitasOrganisasi(const CommandContext &ctx)
{
    Dialogs::guarded(ctx.parent, QStringLiteral("Identitas organisasi tidak dapat disimpan"), [&] {
        OrgDetails details = ctx.dmAset.ReadOrganisasi();
        if (!TFormIdentitas::edit(ctx.parent, &details))
            return;
        ctx.dmAset.SaveOrganisasi(details);
        ctx.setOrganisasi(details);
    });
}
