/*
 * Asks which fiscal depreciation list to build, then for a target file named after that list's
 * year. It writes the list as Excel or CSV and finally passes it to BeritahuTanpaData.
 */
#include "commands.h"

#include "app/laporanfiskal.h"
#include "core/eksporfiskal.h"
#include "ui/dialogs.h"

#include <QDate>

void EksporPenyusutanFiskal(const CommandContext &ctx)
{
    Dialogs::guarded(ctx.parent, [&] {
        const std::optional<Fiskal::DaftarFiskal> daftar =
            TanyaDaftarFiskal(ctx.parent, ctx.dmAset, QDate::currentDate());
        // Without a list the file dialog is never shown and nothing is written.
        if (!daftar)
            return;
        // For a list with tahun 2024, the suggested name is penyusutan-fiskal-2024.xlsx.
        const QString path =
            Dialogs::SaveFileName(ctx.parent, QStringLiteral("Ekspor Penyusutan Fiskal"),
                                  QStringLiteral("penyusutan-fiskal-%1.xlsx").arg(daftar->tahun),
                                  QStringLiteral("Buku kerja Excel (*.xlsx);;Berkas CSV (*.csv)"));
        if (path.isEmpty())
            return;
        Fiskal::eksporKeBerkas(*daftar, path);
        BeritahuTanpaData(ctx.parent, *daftar);
    });
}
