/*
 * Prints the asset list report from the grid rows, with texts for today's date, and reports a
 * failure under one caption.
 */
#include "commands.h"

#include "app/reportcommand.h"
#include "ui/dialogs.h"

#include <QDate>

void CetakDaftarAset(const CommandContext &ctx, ReportFeed &feed, Report &report)
{
    Dialogs::guarded(ctx.parent, QStringLiteral("Laporan tidak dapat dibuat"), [&] {
        CetakLaporan(ctx.parent, ReportKind::DaftarAset, ctx.grid, feed, report,
                     reportTexts(ctx, QDate::currentDate()));
    });
}
