/*
 * Asks for a room code, looks the room up and previews its inventory card with the assets in that
 * room; with no rooms, or a code that is not found, it warns and stops.
 */
#include "commands.h"

#include "app/laporanopname.h"
#include "core/ruang.h"
#include "report/preview/previewviewer.h"
#include "ui/dialogs.h"

void CetakKartuInventarisRuangan(const CommandContext &ctx)
{
    Dialogs::guarded(ctx.parent, QStringLiteral("Kartu inventaris ruangan tidak dapat dicetak"),
                     [&] {
        RuangStore store(ctx.dmAset);
        const std::vector<Ruang::DataRuang> semua = store.Daftar();
        if (semua.empty()) {
            Dialogs::Peringatan(ctx.parent, QStringLiteral("Belum ada ruang. Buat ruang lebih dulu "
                                                           "lewat File \u2192 Data Ruang."));
            return;
        }
        // The prompt lists at most eight codes, with ", ..." after them when there are more: of
        // ten rooms, the first eight show.
        QStringList kode;
        for (const Ruang::DataRuang &r : semua)
            kode << r.kode;
        // The first room's code is offered as the answer.
        QString jawab = semua.front().kode;
        if (!Dialogs::InputQuery(ctx.parent, QStringLiteral("Kartu Inventaris Ruangan"),
                                 QStringLiteral("Kode ruang (%1) :")
                                     .arg(kode.mid(0, 8).join(QStringLiteral(", ")) +
                                          (kode.size() > 8 ? QStringLiteral(", ...") : QString())),
                                 &jawab))
            return;
        const std::optional<Ruang::DataRuang> ruang = store.CariKode(jawab);
        if (!ruang) {
            Dialogs::Peringatan(ctx.parent,
                                QStringLiteral("Ruang dengan kode \"%1\" tidak ada").arg(jawab));
            return;
        }
        LaporanKIR laporan;
        // The card gets the organisation details, the room and only that room's assets.
        laporan.siapkan(ctx.org, *ruang, store.AsetDiRuang(ruang->idruang));
        PreviewViewer viewer(ctx.parent);
        laporan.report.ShowReport(viewer);
    });
}
