#pragma once

#include <QDate>
#include <QString>

// Display forms of numbers and dates, in the system locale.
namespace Formats {

// "#,###": rounded to whole units, locale group separator; 0 gives "".
QString harga(double value);
// "#,##0": as harga(), but 0 gives "0".
QString nilai(double value);
// The same pattern for spreadsheet cells, which keep the number itself.
inline constexpr char kPolaNilai[] = "#,##0";

// The system short date format with its year widened to four digits, so a
// date shown in the grid reads back in the same century.
QString shortDateFormat();
QString tanggal(const QDate &date);

// The dates the program accepts from the user: 01/01/1900 to 31/12/9999.
QDate tanggalAwal();
QDate tanggalAkhir();
bool dalamRentang(const QDate &date);
// Reads a date text exactly as tanggal() writes it (four-digit year) and
// within the accepted dates; false, with *date untouched, for anything else.
bool readTanggal(const QString &text, QDate *date);
// The one range of a price, in whole rupiah: 0 to 999.999.999.999.999. The
// entry dialog, the import and the fiscal schedule refuse what lies outside;
// a stored price outside it (older data may hold a negative one) stays
// readable and shown.
inline constexpr qint64 kHargaMaks = 999'999'999'999'999;
bool hargaDalamBatas(double value);
// A whole number as decimal text without grouping; never a wrapped integer,
// also for a value outside 64 bits. Not a number gives "".
QString bilanganBulat(double value);

// Reads a price text: digits only, as the digit key set types it. False, with
// *value untouched, for anything else ("12abc", "nan", "inf", "-5", blanks).
bool readHarga(const QString &text, double *value);

// A whole number in Indonesian words, as a cheque spells it: 125000000
// gives "seratus dua puluh lima juta"; 0 gives "nol". Up to kHargaMaks.
QString terbilang(qint64 value);

} // namespace Formats
