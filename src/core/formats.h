#pragma once

#include <QDate>
#include <QString>

// Display forms of numbers and dates, in the system locale.
namespace Formats {

// "#,###": rounded to whole units, locale group separator; 0 gives "".
QString harga(double value);
// "#,##0": as harga(), but 0 gives "0".
QString nilai(double value);

// The system short date format with its year widened to four digits, so a
// date shown in the grid reads back in the same century.
QString shortDateFormat();
QString tanggal(const QDate &date);
// Reads text written by tanggal(); throws std::runtime_error when it is no date.
QDate parseTanggal(const QString &text);

} // namespace Formats
