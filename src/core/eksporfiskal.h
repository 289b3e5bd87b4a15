#pragma once

#include "daftarfiskal.h"

#include <QString>

// The yearly list of fiscal depreciation as a spreadsheet file, row for row
// as printed: a title line with the tax year, the printed list's headings,
// then the group headings, asset lines, subtotals, the grand total and the
// block of assets without fiscal settings. Amounts are whole numbers (number
// cells "#,##0" in .xlsx). The file appears whole or not at all; on failure
// korvat::Error with a text for the user, the target untouched.
namespace Fiskal {

// "DAFTAR PENYUSUTAN DAN AMORTISASI FISKAL TAHUN <tahun>", printed and exported.
QString judulDaftar(int tahun);

void eksporCsv(const DaftarFiskal &daftar, const QString &path);
// Headings, subtotals and totals in bold; header rows frozen.
void eksporXlsx(const DaftarFiskal &daftar, const QString &path);
// By the file's extension: .csv or .xlsx (case ignored); any other throws.
void eksporKeBerkas(const DaftarFiskal &daftar, const QString &path);

} // namespace Fiskal
