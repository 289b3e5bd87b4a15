#pragma once

#include <QString>
#include <QList>
#include <QStringList>

class AsetGridModel;

// Writing the grid's rows, in its order, to a spreadsheet file. The file
// appears whole or not at all: it is written under a temporary name and
// renamed at the end. Every function throws korvat::Error with a text
// for the user when the file cannot be written; the target is then untouched.
namespace Ekspor {

// The columns of an export, also the names an import looks for.
QStringList columnNames();

// UTF-8 with a byte-order mark, ";" between fields, fields holding ";",
// quotes or line breaks quoted with their quotes doubled, CR LF line ends.
void csv(const AsetGridModel &grid, const QString &path);
// Price and depreciation as numbers ("#,##0"), the date as a date cell (as
// text before 1900), bold frozen header row. Returns the grid rows of which
// a text was too long for a cell and was cut.
QList<int> xlsx(const AsetGridModel &grid, const QString &path);
// By the file's extension: .csv or .xlsx (case ignored); any other throws.
QList<int> toFile(const AsetGridModel &grid, const QString &path);
// The warning for the user about the cut rows (sheet row and asset number);
// empty when none.
QString pesanDipotong(const AsetGridModel &grid, const QList<int> &rows);

} // namespace Ekspor
