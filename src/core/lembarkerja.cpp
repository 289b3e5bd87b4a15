/*
 * Writes spreadsheet exports either as semicolon-separated CSV text, buffered in memory and handed
 * to an AtomicFile::Writer, or as an XLSX workbook that libxlsxwriter builds in that writer's
 * temporary file. A Csv is fed field by field: separate() puts in the delimiter, endLine() closes
 * the row, and commit() writes out the rest and publishes the file. An Xlsx keeps a C numeric
 * locale for its whole life, makes its formats in the constructor and publishes only after
 * workbook_close succeeds in commit(). alasanXlsx and alasanC turn library and C errors into
 * Indonesian reasons.
 */
#include "lembarkerja.h"
#include "error.h"

#include "atomicfile.h"
#include "formats.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <xlsxwriter.h>

#ifndef Q_OS_WIN
#include <locale.h>
#endif

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace LembarKerja {

Jenis jenisBerkas(const QString &path)
{
    // Only the last suffix counts, and its case is folded. "Data.XLSX" picks Xlsx, while
    // "data.csv.bak" or a name without a dot throws.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return Jenis::Csv;
    if (suffix == QLatin1String("xlsx"))
        return Jenis::Xlsx;
    throw korvat::Error(QStringLiteral("Jenis berkas \"%1\" tidak dikenal; pilih .csv atau .xlsx")
                            .arg(QFileInfo(path).fileName()));
}

void gagal(const QString &path, const QString &why)
{
    QString text = QStringLiteral("Berkas \"%1\" tidak dapat ditulis").arg(path);
    if (!why.isEmpty())
        text += QStringLiteral(": ") + why;
    throw korvat::Error(text);
}

bool miripFormula(std::string_view text)
{
    // Leading apostrophes are skipped, so "''=A1" still counts as a formula. An empty text, or one
    // made only of apostrophes, gives npos and so false.
    const size_t first = text.find_first_not_of('\'');
    return first != std::string_view::npos &&
           std::string_view("=+-@\t\r").find(text[first]) != std::string_view::npos;
}

std::string_view tanpaPengaman(std::string_view cell)
{
    // Only one apostrophe is taken off, and only when a formula-like rest follows it. "''=x" reads
    // back as "'=x", but "'abc" keeps its apostrophe because the writer never guarded it.
    if (!cell.empty() && cell.front() == '\'' && miripFormula(cell))
        cell.remove_prefix(1);
    return cell;
}

Csv::Csv(const QString &path) : m_file(path), m_out("\xEF\xBB\xBF") {}

void Csv::separate()
{
    if (m_lineStarted)
        m_out += ';';
    m_lineStarted = true;
}

void Csv::field(std::string_view text)
{
    separate();
    if (miripFormula(text)) {
        // The guarded copy lives in the member so that the view in text stays valid until it is
        // appended below. Reusing the member saves an allocation for each field.
        m_guarded.assign(1, '\'').append(text);
        text = m_guarded;
    }
    // A field with no delimiter, quote or line break goes out bare. Any other field is quoted
    // whole with each quote doubled, so a"b becomes "a""b".
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
        m_out.append(text);
        return;
    }
    m_out += '"';
    for (char c : text) {
        if (c == '"')
            m_out += '"';
        m_out += c;
    }
    m_out += '"';
}

void Csv::field(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    field(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void Csv::whole(double value)
{
    separate();
    // 9e18 is below the largest long long, so llround cannot overflow here. It rounds halves away
    // from zero: 2.5 gives 3 and -2.5 gives -3.
    if (std::fabs(value) < 9e18) {
        char buffer[32];
        const int n = std::snprintf(buffer, sizeof buffer, "%lld", std::llround(value));
        m_out.append(buffer, size_t(n));
    } else { // beyond 64 bits, as stored data may be
        m_out += Formats::bilanganBulat(value).toStdString();
    }
}

void Csv::date(const QDate &date)
{
    separate();
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", date.day(), date.month(),
                                date.year());
    m_out.append(buffer, size_t(n));
}

void Csv::empty()
{
    separate();
}

void Csv::endLine()
{
    m_out += "\r\n";
    m_lineStarted = false;
    // Once the buffer passes 1 << 20 bytes (1048576), it is written out at the end of that line,
    // so a large export is never held in memory whole.
    if (m_out.size() > (1 << 20))
        flush();
}

void Csv::flush()
{
    m_file.write(m_out.data(), qint64(m_out.size()));
    m_out.clear();
}

void Csv::commit()
{
    // The buffered tail must reach the writer before commit. Without this flush, up to the last
    // megabyte of lines would be missing from the file.
    flush();
    m_file.commit();
}

namespace {
// errno of the C library, which on Windows is no GetLastError() code; empty
// when it tells nothing.
QString alasanC(int e)
{
    // ENOSPC is recognised on every platform. 0, EINVAL and ENOMEM give an empty text, as does
    // every other code on Windows, so the caller falls back to its own wording.
    if (e == ENOSPC)
        return QStringLiteral("disk penuh");
#ifndef Q_OS_WIN
    if (e != 0 && e != EINVAL && e != ENOMEM)
        return AtomicFile::reasonOf(e);
#endif
    return {};
}
} // namespace

QString alasanXlsx(int code, int systemError, const QString &path)
{
    const auto error = lxw_error(code);
    const QString library = QStringLiteral(" (%1)").arg(QString::fromUtf8(lxw_strerror(error)));
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        if (const QString why = alasanC(systemError); !why.isEmpty())
            return why;
        return QStringLiteral("memori tidak cukup; tutup program lain lalu ulangi");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("berkas sementara di folder sementara sistem tidak dapat dipakai; "
                              "periksa ruang disk%1")
            .arg(library);
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
        // The zip layer says only "ZIP_ERRNO"; the system's error or the
        // disk's free space tell what happened.
        if (const QString why = alasanC(systemError); !why.isEmpty())
            return why + library;
        // When errno tells nothing, fewer than 1 << 16 (65536) free bytes on the target's volume
        // is reported as a full disk.
        if (QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable() < (1 << 16))
            return QStringLiteral("disk penuh") + library;
        return QStringLiteral("penulisan ke disk gagal; periksa ruang dan izin folder") + library;
    default:
        return QStringLiteral("isi lembar kerja ditolak pustaka XLSX") + library;
    }
}

// libxlsxwriter prints numbers with printf, which follows LC_NUMERIC: under an
// Indonesian locale it would write "0,7" into the XML and break the file.
class Xlsx::CNumbers
{
public:
#ifdef Q_OS_WIN
    // Per-thread locale mode makes the setlocale below affect this thread only. The destructor
    // restores the old LC_NUMERIC name first and the old mode second.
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
    // A locale object with C number rules is created and installed for the calling thread only.
    // uselocale returns the locale that was in force before, and the destructor puts it back
    // before freeing the C object.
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

Xlsx::Xlsx(const QString &path, const char *sheetName)
    : m_numbers(std::make_unique<CNumbers>()), m_file(path)
{
    lxw_workbook_options options = {};
    // In this library mode a row is written out once a later row is started. Cells of an earlier
    // row can then no longer be added.
    options.constant_memory = LXW_TRUE; // rows go out in order: small and fast
    const QByteArray tempName = QFile::encodeName(m_file.tempName());
    // errno is cleared so that a value left over from an earlier call is not reported as the
    // reason for this one.
    errno = 0;
    m_book = workbook_new_opt(tempName.constData(), &options);
    if (!m_book)
        throw AtomicFile::Failure(path, alasanXlsx(LXW_ERROR_MEMORY_MALLOC_FAILED, errno, path));
    m_sheet = workbook_add_worksheet(m_book, sheetName);
    if (!m_sheet) {
        // A constructor that throws does not run the destructor, so the workbook is freed here.
        lxw_workbook_free(m_book);
        throw AtomicFile::Failure(path, alasanXlsx(LXW_ERROR_PARAMETER_VALIDATION, 0, path));
    }
    m_bold = workbook_add_format(m_book);
    format_set_bold(m_bold);
    m_money = workbook_add_format(m_book);
    format_set_num_format(m_money, Formats::kPolaNilai);
    m_date = workbook_add_format(m_book);
    format_set_num_format(m_date, "dd/mm/yyyy");
}

Xlsx::~Xlsx()
{
    if (m_book)
        lxw_workbook_free(m_book); // the writer then removes the temporary file
}

lxw_format *Xlsx::bold() const
{
    return m_bold;
}
lxw_format *Xlsx::money() const
{
    return m_money;
}
lxw_format *Xlsx::date() const
{
    return m_date;
}

lxw_format *Xlsx::boldMoney()
{
    if (!m_boldMoney) {
        m_boldMoney = workbook_add_format(m_book);
        format_set_bold(m_boldMoney);
        format_set_num_format(m_boldMoney, Formats::kPolaNilai);
    }
    return m_boldMoney;
}

void Xlsx::widths(const double *widths, int count)
{
    for (int c = 0; c < count; ++c)
        worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
}

void Xlsx::header(int row, int first, const char *const *names, int count)
{
    for (int c = 0; c < count; ++c)
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(first + c), names[c], m_bold);
}

void Xlsx::freezeRows(int rows)
{
    worksheet_freeze_panes(m_sheet, lxw_row_t(rows), 0);
}

bool Xlsx::text(int row, int col, std::string_view value, lxw_format *format)
{
    if (value.empty())
        return false;
    m_text.assign(value);
    // A cell breaks lines with LF; a CR would be written as _x000D_.
    for (size_t at = m_text.find("\r\n"); at != std::string::npos; at = m_text.find("\r\n", at))
        m_text.erase(at, 1);
    bool cut = false;
    if (m_text.size() > size_t(kTeksMaks)) { // UTF-8 never has fewer bytes than UTF-16 units
        QString s = QString::fromUtf8(m_text.data(), qsizetype(m_text.size()));
        if (s.size() > kTeksMaks) {
            // kTeksMaks - 1 units are kept, then the one-unit ellipsis is added. If the last kept
            // unit is a high surrogate, one more unit is dropped so no pair is split. A 40000-unit
            // text ends as 32766 units plus "…", 32767 in all.
            qsizetype keep = kTeksMaks - 1;
            if (s.at(keep - 1).isHighSurrogate())
                --keep;
            s.truncate(keep);
            s += QChar(0x2026);
            m_text = s.toStdString();
            cut = true;
        }
    }
    worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), m_text.c_str(), format);
    return cut;
}

bool Xlsx::text(int row, int col, const QString &value, lxw_format *format)
{
    const QByteArray utf8 = value.toUtf8();
    return text(row, col, std::string_view(utf8.constData(), size_t(utf8.size())), format);
}

void Xlsx::number(int row, int col, double value, lxw_format *format)
{
    worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, format);
}

void Xlsx::date(int row, int col, const QDate &value)
{
    if (!value.isValid())
        return;
    if (value.year() < 1900 || value.year() > 9999) { // no date cell can hold it
        text(row, col, value.toString(QStringLiteral("dd/MM/yyyy")));
        return;
    }
    lxw_datetime when = {value.year(), value.month(), value.day(), 0, 0, 0};
    worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(col), &when, m_date);
}

void Xlsx::commit()
{
    // m_book is cleared before closing because workbook_close also frees the workbook. The
    // destructor must then not free it again, even when the close fails.
    lxw_workbook *book = m_book;
    m_book = nullptr;
    errno = 0;
    const lxw_error error = workbook_close(book);
    const int systemError = errno;
    if (error != LXW_NO_ERROR) {
        // On failure the temporary file is discarded, and the error names the target path rather
        // than the temporary one.
        m_file.discard();
        throw AtomicFile::Failure(m_file.target(), alasanXlsx(error, systemError, m_file.target()));
    }
    m_file.commit();
}

} // namespace LembarKerja
