#pragma once

#include "atomicfile.h"

#include <QDate>
#include <QString>

#include <memory>
#include <string>
#include <string_view>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// The pieces every spreadsheet export shares: the CSV form, the XLSX
// workbook and the choice between them by extension. Every function throws
// korvat::Error with a text for the user when the file cannot be
// written; the target is then untouched.
namespace LembarKerja {

enum class Jenis { Csv, Xlsx };

// By the file's extension: .csv or .xlsx (case ignored); any other throws.
Jenis jenisBerkas(const QString &path);

// Calls csv(data, path) or xlsx(data, path) by the file's extension.
template <typename Data>
void menurutJenis(const Data &data, const QString &path, void (*csv)(const Data &, const QString &),
                  void (*xlsx)(const Data &, const QString &))
{
    (jenisBerkas(path) == Jenis::Csv ? csv : xlsx)(data, path);
}

// "Berkas "<path>" tidak dapat ditulis[: why]"
[[noreturn]] void gagal(const QString &path, const QString &why = {});

// What a libxlsxwriter error code means for the clerk, in Indonesian, with
// the library's text in parentheses; systemError is errno right after the
// failed call, path the file being written.
QString alasanXlsx(int code, int systemError, const QString &path);

// A text cell that a spreadsheet would run as a formula: one starting with
// "=", "+", "-", "@", a tab or a CR, after any apostrophes. The CSV writes
// such a text behind one more apostrophe, and the import takes that one off
// again, so a text that itself starts with "'=" survives the round trip.
bool miripFormula(std::string_view text);
// The cell as read back: one apostrophe less when it guards a formula.
std::string_view tanpaPengaman(std::string_view cell);

// UTF-8 with a byte-order mark, ";" between fields, fields holding ";",
// quotes or line breaks quoted with their quotes doubled, CR LF line ends.
// Texts guarded against formulas (above); numbers are not texts.
// Written through an AtomicFile::Writer: nothing appears until commit().
class Csv
{
public:
    explicit Csv(const QString &path);

    // Separates the fields of a line; the first field of a line has none.
    void field(std::string_view text);
    void field(const QString &text);
    void whole(double value);     // rounded, no grouping
    void date(const QDate &date); // dd/MM/yyyy
    void empty();
    void endLine();
    void commit();

private:
    void separate();
    void flush();

    AtomicFile::Writer m_file;
    std::string m_out;
    std::string m_guarded;
    bool m_lineStarted = false;
};

// One worksheet written row by row (rows in order) by libxlsxwriter under
// the temporary name of an AtomicFile::Writer, renamed over the target by
// commit(). Numbers go into the XML in the C locale whatever the process's
// locale is, for as long as the object lives. Without commit() the
// temporary file is removed.
class Xlsx
{
public:
    Xlsx(const QString &path, const char *sheetName);
    ~Xlsx();
    Xlsx(const Xlsx &) = delete;
    Xlsx &operator=(const Xlsx &) = delete;

    lxw_format *bold() const;  // header
    lxw_format *money() const; // "#,##0"
    lxw_format *date() const;  // "dd/mm/yyyy"
    lxw_format *boldMoney();   // "#,##0" in bold, made on first use

    void widths(const double *widths, int count);
    // Bold texts from column first on, rows above freeze rows frozen.
    void header(int row, int first, const char *const *names, int count);
    void freezeRows(int rows);
    // A cell holds at most this many characters (UTF-16 units).
    static constexpr int kTeksMaks = 32767;
    // Empty text writes nothing; CR LF becomes the cell's LF. A longer text
    // than a cell holds is cut to end in "…" within it: true then.
    bool text(int row, int col, std::string_view value, lxw_format *format = nullptr);
    bool text(int row, int col, const QString &value, lxw_format *format = nullptr);
    void number(int row, int col, double value, lxw_format *format);
    // Dates before 1900 (or after 9999) have no cell value: written as the
    // text dd/MM/yyyy.
    void date(int row, int col, const QDate &value);
    void commit();

private:
    class CNumbers;
    std::unique_ptr<CNumbers> m_numbers;
    AtomicFile::Writer m_file;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_money = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_boldMoney = nullptr;
    std::string m_text;
};

} // namespace LembarKerja
