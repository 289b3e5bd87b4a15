#pragma once

#include "core/daftarfiskal.h"
#include "core/datamodule.h"
#include "report/report.h"
#include "report/reportdatasource.h"
#include "report/reportfeed.h"

#include <QDate>
#include <QList>

#include <optional>

#include <vector>

class QWidget;

// The yearly list of fiscal depreciation ("Cetak Penyusutan Fiskal...") from
// the template rptfiskal.lrf. Group headings, subtotals and the grand total
// are rows of the feed like the asset lines, so the engine's fixed-height
// pagination holds; the template's first page carries memo16, memo17, memo18
// (organisation) and memo1 (title).

// The feed's text fields: nourut, namabarang, noaset, perolehan, harga,
// metode, nilaiawal, penyusutan, nilaiakhir, catatan. The rows of the year's
// disposals use the same fields under their own column titles.
const QList<ReportFeed::FieldDef> &fiskalFeedFields();

// "rptfiskal.lrf", opened relative to the working directory.
QString fiskalTemplateFile();

// "DAFTAR PENYUSUTAN DAN AMORTISASI FISKAL TAHUN <tahun>"
QString fiskalReportTitle(int tahun);

// Appends one record per row; money as "#,##0", an empty cell stays empty.
void fillFiskalFeed(ReportFeed &feed, const std::vector<Fiskal::BarisDaftar> &rows);

// A report over its own feed, ready to show.
class LaporanFiskal
{
public:
    LaporanFiskal();
    // Fills the feed from the list, loads the template and writes the
    // organisation and the title. Throws korvat::Error when the template is
    // missing or unreadable or lacks one of the named text objects.
    void siapkan(const Fiskal::DaftarFiskal &daftar, const OrgDetails &org);

    ReportFeed feed;
    ReportDataSource source;
    Report report;
};

// Asks the tax year ("Tahun Pajak", default the year before today's) and
// builds the list of the assets held in that year from the database; no list when the
// question is cancelled, the year unreadable or without assets (each said to
// the user). Throws on a database error.
std::optional<Fiskal::DaftarFiskal> TanyaDaftarFiskal(QWidget *parent, TdmAset &dmAset,
                                                      const QDate &today);

// Says how many assets of the list have no fiscal settings yet, if any.
void BeritahuTanpaData(QWidget *parent, const Fiskal::DaftarFiskal &daftar);
