/*
 * Replaces the register with a chosen backup file. The file is inspected first so the confirmation
 * can state its asset count and last change time. The path for a copy of the current data is built
 * from the database folder and the current time. The restore runs with a progress display.
 * Afterwards the list and organisation details are reread, and the completion note names the copy.
 */
#include "commands.h"

#include "core/cadangan.h"
#include "core/formats.h"
#include "report/preview/progressdisplay.h"
#include "ui/dialogs.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

void PulihkanCadangan(const CommandContext &ctx)
{
    Dialogs::guarded(ctx.parent, [&] {
        const QString path =
            Dialogs::OpenFileName(ctx.parent, QStringLiteral("Pulihkan dari Cadangan"),
                                  QStringLiteral("Basis data KORVAT (*.sdb);;Semua berkas (*)"));
        if (path.isEmpty())
            return;
        const Cadangan::Info info = Cadangan::periksa(path);
        // The same path appears in the question, is passed to restore and is shown in the final
        // note, so the user knows where the replaced data went.
        const QString safety =
            Cadangan::sebelumPulihDi(ctx.databaseFolder(), QDateTime::currentDateTime());
        const QString question =
            QStringLiteral("Berkas %1 berisi %2 aset, perubahan terakhir %3.\n"
                           "Data sekarang akan diganti dengan isi berkas ini; salinannya "
                           "disimpan sebagai %4. Lanjutkan?")
                .arg(QFileInfo(path).fileName())
                .arg(info.jumlahAset)
                .arg(QLocale::system().toString(info.perubahanTerakhir,
                                                Formats::shortDateFormat() +
                                                    QStringLiteral(" HH:mm")),
                     QFileInfo(safety).fileName());
        if (!Dialogs::Konfirmasi(ctx.parent, question))
            return;
        {
            // The block scope closes the progress display before the list is reread and the note
            // appears.
            ProgressDisplay progress(ctx.parent, QStringLiteral("Memulihkan data dari cadangan..."),
                                     QStringLiteral("Pulihkan dari Cadangan"));
            if (!Cadangan::restore(ctx.dmAset, path, safety, progress.callback()))
                return; // Batal: the register is as it was
        }
        ctx.Baca_Aset(QString());
        ctx.setOrganisasi(ctx.dmAset.ReadOrganisasi());
        Dialogs::Selesai(ctx.parent,
                         QStringLiteral("Data dipulihkan dari %1: %2 aset. Data sebelumnya "
                                        "disimpan sebagai %3.")
                             .arg(QFileInfo(path).fileName())
                             .arg(info.jumlahAset)
                             .arg(QFileInfo(safety).fileName()),
                         safety);
    });
}
