#pragma once

#include "core/depresiasi.h"
#include "report/reportfeed.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class GridCells;
class QWidget;
class Report;
struct CommandContext;

// The two print commands of the main window: the asset list ("Cetak dalam
// Daftar", frReport1, rptaset.lrf) and the depreciation list ("Cetak
// Depresiasi Aset", frReport2, rptdep.lrf).
//
// The main window owns the pieces and wires them once:
//   ReportFeed MemDataset1{reportFeedFields()};
//   ReportDataSource frDBDataSet1;   // setDataSet(&MemDataset1)
//   Report frReport1, frReport2;     // setDataSet(&frDBDataSet1)

enum class ReportKind { DaftarAset, Depresiasi };

// What a report shows besides the grid's rows, taken when the command runs.
struct ReportTexts
{
    QString orgNama;
    QString orgAlamat;
    QString orgInfo;
    QString search;                  // the search box, untrimmed
    double totalNilai = 0;           // the last load's sum of prices
    TotalDepresiasi totalDepresiasi; // the last load's five depreciation sums
    QDate today;
};

// The texts of a command's context: its organisation details, search text
// and the totals of the last load.
ReportTexts reportTexts(const CommandContext &ctx, const QDate &today);

// The feed's 13 text fields with their sizes, filled from grid columns 1-13;
// the amounts and the running number are number fields, never cut.
const QList<ReportFeed::FieldDef> &reportFeedFields();

// "rptaset.lrf" or "rptdep.lrf", opened relative to the working directory.
QString reportTemplateFile(ReportKind kind);

// "DAFTAR ASET, TANGGAL d" or "DAFTAR ASET (FILTER CARI: "s"), TANGGAL d", and
// the same with DEPRESIASI ASET; an all-blank search counts as given.
QString reportTitle(ReportKind kind, const QString &search, const QDate &today);

// Appends one record per data row 1 .. RowCount()-1, fields from columns 1-13
// in field order. The feed must be open; existing records stay. progress
// hears (rows done, rows) now and then; false from it stops the fill, and
// then fillFeed returns false.
bool fillFeed(ReportFeed &feed, const GridCells &grid,
              const std::function<bool(int, int)> &progress = {});

// The whole command. A grid without data rows gives the "Peringatan" warning
// and nothing else. Otherwise: opens the feed if closed, clears and fills it,
// loads the template into report, writes memo16, memo17, memo18, memo1,
// memo21 (and memo27-memo31 for the depreciation list) on the first page, each
// looked up afresh, the totals written "#,##0" as the main window shows them,
// and shows the modal preview. The fill shows a progress
// display once it takes a while; Batal there ends the command quietly.
// Throws korvat::Error, before any preview, when the template is missing
// or unreadable, has no page, or lacks one of those text objects on its first
// page; the feed then keeps the rows just copied.
void CetakLaporan(QWidget *parent, ReportKind kind, const GridCells &grid, ReportFeed &feed,
                  Report &report, const ReportTexts &texts);
