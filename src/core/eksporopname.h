#pragma once

#include "opname.h"

#include <QString>

#include <vector>

// The lines of a stock-take session as a spreadsheet file: a title line,
// the headings, then one row per scanned or missing asset in the order
// written (room changes are no rows of their own: each row names its room).
// The file appears whole or not at all; on failure korvat::Error with a text
// for the user, the target untouched.
namespace Opname {

// "HASIL STOK OPNAME SESI <n> (<start date>)"
QString judulEkspor(const Sesi &sesi);

void eksporCsv(const Sesi &sesi, const std::vector<Baris> &baris, const QString &path);
void eksporXlsx(const Sesi &sesi, const std::vector<Baris> &baris, const QString &path);
// By the file's extension: .csv or .xlsx (case ignored); any other throws.
void eksporKeBerkas(const Sesi &sesi, const std::vector<Baris> &baris, const QString &path);

} // namespace Opname
