/*
 * Prints the depreciation report from the grid rows, with texts for today's date, and reports a
 * failure under one caption.
 */
#include "commands.h"

#include "app/reportcommand.h"
#include "ui/dialogs.h"

#include <QDate>

void CetakDepresiasiAset(const CommandContext &ctx, ReportFeed &feed, Report &report)
{
    Dialogs::guarded(ctx.parent, QStringLiteral("Laporan tidak dapat dibuat"), [&] {
        CetakLaporan(ctx.parent, ReportKind::Depresiasi, ctx.grid, feed, report,
                     reportTexts(ctx, QDate::currentDate()));
    });
}
