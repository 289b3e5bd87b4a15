/*
 * Exports the asset grid as a semicolon-separated CSV or as an xlsx workbook; toFile picks the
 * format from the path's suffix. The CSV is assembled in a byte string and written in chunks
 * through QSaveFile. The xlsx goes through libxlsxwriter in constant-memory mode to a temporary
 * file beside the target, which AtomicFile::replace then moves over it. Both formats write the
 * eight kColumns fields per asset, and the xlsx adds five depreciation amounts from Depresiasi.
 * Write failures throw std::runtime_error with a message naming the path.
 */
#include "exportdata.h"

#include "asetgridmodel.h"
#include "atomicfile.h"
#include "depreciation.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

#ifndef Q_OS_WIN
#include <locale.h>
#endif

#include <clocale>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace Ekspor {

namespace {
const char *const kColumns[] = {"No. Aset", "User",       "Tgl. Pembelian", "Nama Barang",
                                "Harga",    "No. Serial", "Keterangan",     "Status"};
const char *const kDepresiasi[] = {"Depresisi I", "Depresisi II", "Depresisi III", "Depresisi IV",
                                   "Depresisi V"};
// The two columns that lead each CSV row, written by the loop before the date.
const int kTextColumns[] = {AsetGridModel::ColNoAset, AsetGridModel::ColUser};

// Every write failure ends here: the message names the path, with the reason appended when one is
// known.
[[noreturn]] void fail(const QString &path, const QString &why = {})
{
    QString text = QStringLiteral("Berkas \"%1\" tidak dapat ditulis").arg(path);
    if (!why.isEmpty())
        text += QStringLiteral(": ") + why;
    throw std::runtime_error(text.toStdString());
}

void appendField(std::string &out, std::string_view field)
{
    // A field is quoted only if it contains a semicolon, quote, CR or LF, and inner quotes are
    // doubled: a"b becomes "a""b".
    if (field.find_first_of(";\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendDate(std::string &out, const QDate &date)
{
    char buffer[16];
    // Day, month and year are zero-padded to 2, 2 and 4 digits, so day 5 prints as 05.
    const int n = std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", date.day(), date.month(),
                                date.year());
    out.append(buffer, size_t(n));
}

void appendWhole(std::string &out, double value)
{
    char buffer[32];
    // The value is rounded half away from zero before printing: 1234.5 gives 1235 and -0.5 gives
    // -1.
    const int n = std::snprintf(buffer, sizeof buffer, "%lld", std::llround(value));
    out.append(buffer, size_t(n));
}
// libxlsxwriter prints numbers with printf, which follows LC_NUMERIC: under an
// Indonesian locale it would write "0,7" into the XML and break the file.
class CNumbers
{
public:
#ifdef Q_OS_WIN
    // On Windows, the locale is switched to per-thread first, so the setlocale below changes only
    // this thread; the previous name and mode are restored in the destructor.
    CNumbers() : m_mode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE))
    {
        const char *old = std::setlocale(LC_NUMERIC, nullptr);
        m_old = old ? old : "C";
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CNumbers()
    {
        std::setlocale(LC_NUMERIC, m_old.c_str());
        _configthreadlocale(m_mode);
    }

private:
    int m_mode;
    std::string m_old;
#else
    // On POSIX, a C numeric locale is installed for this thread only; the destructor puts the
    // previous one back, then frees the new one.
    CNumbers() : m_c(newlocale(LC_NUMERIC_MASK, "C", locale_t(0))), m_old(uselocale(m_c)) {}
    ~CNumbers()
    {
        uselocale(m_old);
        freelocale(m_c);
    }

private:
    locale_t m_c;
    locale_t m_old;
#endif
};
} // namespace

QStringList columnNames()
{
    QStringList names;
    for (const char *c : kColumns)
        names << QString::fromUtf8(c);
    return names;
}

void csv(const AsetGridModel &grid, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    // The UTF-8 byte order mark at the start lets spreadsheet programs read the texts as UTF-8.
    std::string out = "\xEF\xBB\xBF";
    // Eight headings, one per kColumns entry, separated by semicolons; the depreciation columns
    // exist only in the xlsx.
    for (int c = 0; c < 8; ++c) {
        if (c > 0)
            out += ';';
        out += kColumns[c];
    }
    out += "\r\n";
    const int rows = grid.rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int col : kTextColumns) {
            appendField(out, grid.utf8(r, col));
            out += ';';
        }
        appendDate(out, grid.tglbeli(r));
        out += ';';
        appendField(out, grid.utf8(r, AsetGridModel::ColNamaBarang));
        out += ';';
        appendWhole(out, grid.harga(r));
        out += ';';
        appendField(out, grid.utf8(r, AsetGridModel::ColNoSerial));
        out += ';';
        appendField(out, grid.utf8(r, AsetGridModel::ColKeterangan));
        out += ';';
        // Status is the last field, so the row's CR LF is written together with it.
        out += grid.isDeleted(r) ? "Dihapus\r\n" : "Aktif\r\n";
        // Once the buffer passes 1 MiB it is written to the file and cleared, so memory stays
        // bounded however many rows the grid has.
        if (out.size() > (1 << 20)) {
            if (file.write(out.data(), qint64(out.size())) != qint64(out.size()))
                fail(path, file.errorString());
            out.clear();
        }
    }
    // The rest is written and commit moves the temporary file into place; any failure before
    // commit leaves the target as it was.
    if (file.write(out.data(), qint64(out.size())) != qint64(out.size()) || !file.commit())
        fail(path, file.errorString());
}

void xlsx(const AsetGridModel &grid, const QString &path)
{
    const QString temp = AtomicFile::tempNameBeside(path);
    // Declared before the workbook so that the C number locale covers every write, including
    // workbook_close, which produces the XML, and is released only when the function returns.
    const CNumbers numbers;
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go out in order: small and fast
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook *book = workbook_new_opt(tempName.constData(), &options);
    if (!book)
        fail(path);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Aset");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "#,##0");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");

    // Thirteen widths: the eight data columns, then the five depreciation columns.
    const double widths[] = {14, 18, 14, 30, 14, 18, 36, 9, 14, 14, 14, 14, 14};
    for (lxw_col_t c = 0; c < 13; ++c)
        worksheet_set_column(sheet, c, c, widths[c], nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    for (lxw_col_t c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, c, kColumns[c], bold);
    for (lxw_col_t c = 0; c < 5; ++c)
        worksheet_write_string(sheet, 0, 8 + c, kDepresiasi[c], bold);

    std::string text;
    auto writeText = [&](lxw_row_t row, lxw_col_t col, std::string_view value) {
        // Empty values leave the cell absent instead of writing an empty string.
        if (value.empty())
            return;
        text.assign(value);
        // A cell breaks lines with LF; a CR would be written as _x000D_.
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
        worksheet_write_string(sheet, row, col, text.c_str(), nullptr);
    };
    const int rows = grid.rowCount();
    // In constant-memory mode rows must be written in increasing order; data row r goes to sheet
    // row r + 1, under the header.
    for (int r = 0; r < rows; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        writeText(row, 0, grid.utf8(r, AsetGridModel::ColNoAset));
        writeText(row, 1, grid.utf8(r, AsetGridModel::ColUser));
        const QDate tgl = grid.tglbeli(r);
        // Excel's date serials start in 1900, so an earlier or null date leaves the cell empty.
        if (tgl.year() >= 1900) {
            lxw_datetime when = {tgl.year(), tgl.month(), tgl.day(), 0, 0, 0};
            worksheet_write_datetime(sheet, row, 2, &when, date);
        }
        writeText(row, 3, grid.utf8(r, AsetGridModel::ColNamaBarang));
        const double harga = grid.harga(r);
        worksheet_write_number(sheet, row, 4, harga, money);
        writeText(row, 5, grid.utf8(r, AsetGridModel::ColNoSerial));
        writeText(row, 6, grid.utf8(r, AsetGridModel::ColKeterangan));
        worksheet_write_string(sheet, row, 7, grid.isDeleted(r) ? "Dihapus" : "Aktif", nullptr);
        // Five amounts derived from the price, written to columns 8 to 12 under their kDepresiasi
        // headings.
        const Depresiasi d = Depresiasi::of(harga);
        for (int k = 0; k < 5; ++k)
            worksheet_write_number(sheet, row, lxw_col_t(8 + k), d.tampil(k), money);
    }
    // workbook_close writes the whole file under the temporary name; on error the temporary file
    // is removed and the target is never touched.
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        QFile::remove(temp);
        fail(path, QString::fromUtf8(lxw_strerror(error)));
    }
    try {
        // If the replace throws, the temporary file is deleted and the original exception is
        // rethrown.
        AtomicFile::replace(temp, path);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

void toFile(const AsetGridModel &grid, const QString &path)
{
    // The suffix is compared in lower case, so DATA.CSV is treated as CSV; an unknown or missing
    // suffix throws before anything is written.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        csv(grid, path);
    else if (suffix == QLatin1String("xlsx"))
        xlsx(grid, path);
    else
        throw std::runtime_error(
            QStringLiteral("Jenis berkas \"%1\" tidak dikenal; pilih .csv atau .xlsx")
                .arg(QFileInfo(path).fileName())
                .toStdString());
}

} // namespace Ekspor
