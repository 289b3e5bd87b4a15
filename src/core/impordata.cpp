/*
 * Reads a CSV file of assets into memory, checks each row, and writes the rows to the asset table
 * in one transaction. read() picks the separator from the header line and feeds the file in 64 KiB
 * chunks to libcsv. The CsvSink callbacks map header names to fields and hand each record to
 * addRow, which copies the cells into one arena and sets problem bits on the row. check() adds the
 * bits that need the database: numbers or serials already stored, repeats in the file, and
 * look-alike numbers. write() refuses while any row has a bit outside kWarnings, inserts rows
 * under consecutive keys and logs one history entry. Calls go read, check, write, and write
 * succeeds once per read.
 */
#include "impordata.h"

#include "datamodule.h"
#include "ekspor.h"
#include "engine.h"
#include "error.h"
#include "formats.h"
#include "lembarkerja.h"
#include "riwayat.h"
#include "schema.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <csv.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// Only spaces and tabs are trimmed, so " 12\t" gives "12" but a trailing CR stays.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads digits [from, to) as a number; false when any is no digit.
bool digits(std::string_view s, size_t from, size_t to, int *out)
{
    // An empty range or one past the end is false. parseTanggal passes at most four digits, so
    // value cannot overflow.
    if (from >= to || to > s.size())
        return false;
    int value = 0;
    for (size_t i = from; i < to; ++i) {
        if (!isDigit(s[i]))
            return false;
        value = value * 10 + (s[i] - '0');
    }
    *out = value;
    return true;
}

// Control characters (C0, DEL, C1) and the bidirectional embeddings,
// overrides and isolates that make a text read otherwise than it is stored;
// a line break (LF or CR LF) is allowed where lineBreaks.
bool hasControl(std::string_view s, bool lineBreaks)
{
    // Walks the UTF-8 bytes. The multi-byte checks come first because their lead bytes are above
    // 0x20 and would otherwise pass. next() gives 0 past the end, so a cut-off sequence does not
    // match.
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        const auto next = [&](size_t k) {
            return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
        };
        if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F)
            return true; // U+0080 to U+009F
        if (c == 0xE2 && ((next(1) == 0x80 && next(2) >= 0xAA && next(2) <= 0xAE) ||
                          (next(1) == 0x81 && next(2) >= 0xA6 && next(2) <= 0xA9)))
            return true; // U+202A to U+202E, U+2066 to U+2069
        if (c >= 0x20 && c != 0x7F)
            continue;
        // Tab is below 0x20 and is refused. With lineBreaks, LF and CR LF pass but a lone CR does
        // not.
        if (lineBreaks && (c == '\n' || (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')))
            continue;
        return true;
    }
    return false;
}

// ASCII comparison without regard to case; lower is in lower case.
bool sameLetters(std::string_view text, std::string_view lower)
{
    // Only A to Z are folded, so "AKTIF" matches "aktif".
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// All whitespace is dropped and letters lowered, so "No. Aset" and "no.aset" give the same key.
QString headerKey(const QString &name)
{
    QString key;
    for (QChar c : name)
        if (!c.isSpace())
            key += c.toLower();
    return key;
}

// Stripped from the first chunk in read() and again from the first header name in readHeader().
const char kBom[] = "\xEF\xBB\xBF";

} // namespace

// Collects libcsv's fields and rows.
struct CsvSink
{
    // Rows go to this object's addRow.
    ImporData *data = nullptr;
    // Reused across records and grown only when a record has more cells than any before it.
    std::vector<std::string> fields;
    size_t count = 0; // fields of the current record
    // Counts records, header included, so the first data record is 2.
    int record = 0;
    bool header = true;
    // Column position of each field in the file, or -1 when the header lacks it.
    int map[ImporData::FieldCount];
    // The first header problem. While set, no row is added, and read() throws after the current
    // chunk.
    QString error;

    // libcsv may pass a null pointer for an empty field; it is stored as an empty string.
    static void field(void *s, size_t length, void *self)
    {
        auto *sink = static_cast<CsvSink *>(self);
        if (sink->count == sink->fields.size())
            sink->fields.emplace_back();
        sink->fields[sink->count++].assign(s ? static_cast<const char *>(s) : "", length);
    }

    static void rowEnd(int, void *self)
    {
        auto *sink = static_cast<CsvSink *>(self);
        ++sink->record;
        // Cells past this record's count would still hold the previous record's text. Clearing
        // them makes a short record read as empty cells.
        for (size_t i = sink->count; i < sink->fields.size(); ++i)
            sink->fields[i].clear();
        sink->count = 0;
        // The first record is always the header, whatever it holds.
        if (sink->header) {
            sink->header = false;
            sink->readHeader();
            return;
        }
        if (sink->error.isEmpty())
            sink->data->addRow(sink->fields, sink->map, sink->record);
    }

    // Each header cell is compared by headerKey with Ekspor::columnNames(). Unknown columns are
    // ignored, and a name seen twice is an error.
    void readHeader()
    {
        const QStringList names = Ekspor::columnNames();
        std::fill(std::begin(map), std::end(map), -1);
        for (size_t i = 0; i < fields.size(); ++i) {
            std::string name = fields[i];
            if (i == 0 && name.rfind(kBom, 0) == 0)
                name.erase(0, 3);
            const QString key = headerKey(QString::fromUtf8(name.data(), qsizetype(name.size())));
            for (int f = 0; f < ImporData::FieldCount; ++f) {
                if (key != headerKey(names.at(f)))
                    continue;
                if (map[f] >= 0) {
                    error = QStringLiteral("Kolom \"%1\" ada dua kali di baris judul; "
                                           "hapus atau ganti nama salah satunya")
                                .arg(names.at(f));
                    return;
                }
                map[f] = int(i);
            }
        }
        QStringList missing;
        // Only the fields before Status are required; Status, when absent, leaves every row
        // active.
        for (int f = 0; f < ImporData::Status; ++f)
            if (map[f] < 0)
                missing << names.at(f);
        if (!missing.isEmpty())
            error = QStringLiteral("Kolom %1 tidak ditemukan di baris judul")
                        .arg(QLatin1Char('"') + missing.join(QStringLiteral("\", \"")) +
                             QLatin1Char('"'));
    }
};

// Accepts d/m/yyyy with a one- or two-digit day and month and a four-digit year, or yyyy-mm-dd in
// exactly ten characters. For "1/2/2024": slash1 = 1, slash2 = 3, and 8 - 3 - 1 = 4 year digits.
// QDate then refuses days such as 31/02. The range is checked later, in addRow.
bool ImporData::parseTanggal(std::string_view s, QDate *date)
{
    s = trimmed(s);
    int d = 0, m = 0, y = 0;
    const size_t slash1 = s.find('/');
    if (slash1 != std::string_view::npos) {
        const size_t slash2 = s.find('/', slash1 + 1);
        if (slash2 == std::string_view::npos || s.size() - slash2 - 1 != 4 || slash1 > 2 ||
            slash2 - slash1 - 1 > 2 || !digits(s, 0, slash1, &d) ||
            !digits(s, slash1 + 1, slash2, &m) || !digits(s, slash2 + 1, s.size(), &y))
            return false;
    } else if (s.size() == 10 && s[4] == '-' && s[7] == '-') {
        if (!digits(s, 0, 4, &y) || !digits(s, 5, 7, &m) || !digits(s, 8, 10, &d))
            return false;
    } else {
        return false;
    }
    *date = QDate(y, m, d);
    return date->isValid();
}

// An empty cell is 0. A leading minus is taken, and a ",00" fraction only if all its digits are
// zero. Dots must group thousands. For "3.250.000" the first dot follows 1 digit and the next
// follows 3, ending with sinceDot 3. "12.34" fails.
bool ImporData::parseHarga(std::string_view s, double *value)
{
    s = trimmed(s);
    if (s.empty()) {
        *value = 0;
        return true;
    }
    bool negative = false;
    if (s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    const size_t comma = s.find(',');
    if (comma != std::string_view::npos) {
        const std::string_view fraction = s.substr(comma + 1);
        if (fraction.empty() || fraction.find_first_not_of('0') != std::string_view::npos)
            return false;
        s = s.substr(0, comma);
    }
    if (s.empty())
        return false;
    const bool grouped = s.find('.') != std::string_view::npos;
    long long whole = 0;
    int count = 0;
    int sinceDot = -1; // digits after the last "."; -1 before the first
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            // The first group holds 1 to 3 digits, each later one exactly 3.
            if ((sinceDot < 0 && (count < 1 || count > 3)) || (sinceDot >= 0 && sinceDot != 3))
                return false;
            sinceDot = 0;
            continue;
        }
        // Fifteen digits at most keeps the value within kHargaMaks and exact as a double.
        if (!isDigit(c) || ++count > 15)
            return false;
        whole = whole * 10 + (c - '0');
        if (sinceDot >= 0)
            ++sinceDot;
    }
    if (grouped && sinceDot != 3)
        return false;
    *value = double(negative ? -whole : whole);
    return true;
}

// A field whose column is missing, or past the end of a short record, stays an empty view.
void ImporData::addRow(const std::vector<std::string> &fields, const int map[FieldCount], int baris)
{
    // Each cell as written, less the apostrophe our export puts before a
    // text that looks like a formula.
    std::string_view values[FieldCount];
    bool blank = true;
    for (int f = 0; f < FieldCount; ++f) {
        if (map[f] >= 0 && size_t(map[f]) < fields.size())
            values[f] = LembarKerja::tanpaPengaman(fields[size_t(map[f])]);
        if (!trimmed(values[f]).empty())
            blank = false;
    }
    // The row is dropped before it gets a number in m_rows, but record numbers still count it.
    if (blank) // an empty line, or one a spreadsheet filled with separators only
        return;

    Row row;
    row.baris = baris;
    // Offsets rather than views are kept because the arena can reallocate as it grows. Field f
    // lies between start[f] and start[f + 1].
    row.start[0] = quint32(m_arena.size());
    for (int f = 0; f < FieldCount; ++f) {
        m_arena.append(values[f]);
        row.start[f + 1] = quint32(m_arena.size());
    }
    unsigned problems = 0;
    const struct
    {
        Field field;
        unsigned problem;
    } required[] = {{NoAset, NoAsetKosong},
                    {User, UserKosong},
                    {TglBeli, TglKosong},
                    {NamaBarang, NamaKosong},
                    {NoSerial, SerialKosong}};
    // The emptiness test is on the untrimmed cell, so spaces count as a value except for NoAset
    // below.
    for (const auto &r : required)
        if (values[r.field].empty())
            problems |= r.problem;
    if (!values[NoAset].empty() && trimmed(values[NoAset]).empty())
        problems |= NoAsetKosong; // spaces only: no number to find the asset by
    // The range check runs only on a date that parsed.
    if (!values[TglBeli].empty() && !parseTanggal(values[TglBeli], &row.tglbeli))
        problems |= TglSalah;
    else if (!values[TglBeli].empty() && !Formats::dalamRentang(row.tglbeli))
        problems |= TglLuarRentang;
    // An empty price parses as 0 and raises no problem.
    if (!parseHarga(values[Harga], &row.harga))
        problems |= HargaSalah;
    else if (row.harga < 0)
        problems |= HargaNegatif;
    const std::string_view status = trimmed(values[Status]);
    // A missing Status column gives an empty value and so an active row.
    if (status.empty() || status == "1" || sameLetters(status, "aktif"))
        row.aktif = true;
    else if (status == "0" || sameLetters(status, "dihapus"))
        row.aktif = false;
    else
        problems |= StatusSalah;
    if (!values[NamaBarang].empty() && values[NamaBarang].back() == '*')
        problems |= NamaBintang;
    // Line breaks are allowed in Keterangan only.
    for (int f = 0; f < FieldCount; ++f) {
        if (!QByteArrayView(values[f].data(), qsizetype(values[f].size())).isValidUtf8())
            problems |= BukanUtf8;
        if (hasControl(values[f], f == Keterangan))
            problems |= KarakterKendali;
    }
    row.masalah = problems;
    m_rows.push_back(row);
}

// Clears the previous rows and the written mark, so write() works once again after each read.
void ImporData::read(const QString &path)
{
    m_rows.clear();
    m_arena.clear();
    m_written = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw korvat::Error(
            QStringLiteral("Berkas \"%1\" tidak dapat dibaca: %2").arg(path, file.errorString()));

    // Room for the whole file's text at once; rows run some 60 bytes and more.
    m_arena.reserve(size_t(file.size()));
    m_rows.reserve(size_t(file.size() / 48));
    // This first chunk serves both the encoding test and the separator count.
    QByteArray chunk = file.read(1 << 16);
    // UTF-16 and UTF-32 (with or without their byte-order mark) hold NUL bytes
    // in any text of ours; a UTF-8 CSV never does.
    if (chunk.startsWith("\xFF\xFE") || chunk.startsWith("\xFE\xFF") || chunk.contains('\0'))
        throw korvat::Error(QStringLiteral("Berkas harus berformat UTF-8"));
    if (chunk.startsWith(kBom))
        chunk.remove(0, 3);
    // The separator is the one the header line uses most; ";" wins a tie.
    char separator = ';';
    {
        // Only the first line is counted: the loop stops at an unquoted line end. Quotes hide
        // separators inside quoted names. A strict > keeps the earlier candidate, so "a,b;c" picks
        // ';'.
        int counts[3] = {0, 0, 0};
        const char candidates[3] = {';', ',', '\t'};
        bool quoted = false;
        for (char c : chunk) {
            if (c == '"')
                quoted = !quoted;
            if (!quoted && (c == '\n' || c == '\r'))
                break;
            for (int k = 0; k < 3; ++k)
                if (!quoted && c == candidates[k])
                    ++counts[k];
        }
        int best = 0;
        for (int k = 1; k < 3; ++k)
            if (counts[k] > counts[best])
                best = k;
        separator = candidates[best];
    }

    csv_parser parser;
    if (csv_init(&parser, 0) != 0)
        throw korvat::Error(QStringLiteral("Pembaca CSV tidak dapat dimulai"));
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    // Fields are kept as written; the checks trim where a value is read.
    csv_set_space_func(&parser, [](unsigned char) { return 0; });
    CsvSink sink;
    sink.data = this;
    // Each throwing path frees the parser first.
    auto feed = [&](const QByteArray &bytes) {
        if (csv_parse(&parser, bytes.constData(), size_t(bytes.size()), CsvSink::field,
                      CsvSink::rowEnd, &sink) != size_t(bytes.size())) {
            const QString why = QString::fromUtf8(csv_strerror(csv_error(&parser)));
            csv_free(&parser);
            throw korvat::Error(
                QStringLiteral("Berkas \"%1\" bukan CSV yang dapat dibaca: %2").arg(path, why));
        }
        // Checked after every chunk, so a bad header stops the read early.
        if (!sink.error.isEmpty()) {
            csv_free(&parser);
            throw korvat::Error(sink.error);
        }
    };
    while (!chunk.isEmpty()) {
        feed(chunk);
        chunk = file.read(1 << 16);
    }
    if (file.error() != QFileDevice::NoError) {
        csv_free(&parser);
        throw korvat::Error(
            QStringLiteral("Berkas \"%1\" tidak dapat dibaca: %2").arg(path, file.errorString()));
    }
    // Flushes the last record when the file does not end with a line break.
    csv_fini(&parser, CsvSink::field, CsvSink::rowEnd, &sink);
    csv_free(&parser);
    // Still in header state means libcsv delivered no record at all.
    if (sink.header)
        throw korvat::Error(QStringLiteral("Berkas \"%1\" kosong").arg(path));
    if (!sink.error.isEmpty())
        throw korvat::Error(sink.error);
}

// The row index is not checked. The view lives until the next read().
std::string_view ImporData::utf8(int row, Field field) const
{
    const Row &r = m_rows[size_t(row)];
    return std::string_view(m_arena.data() + r.start[field], r.start[field + 1] - r.start[field]);
}

QString ImporData::text(int row, Field field) const
{
    const std::string_view s = utf8(row, field);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

namespace {
// An asset number as a clerk would read it: case, surrounding spaces and
// no-break spaces set aside. Most numbers are short ASCII, which needs no
// trip through QString (and fits a std::string without allocating).
std::string kunciNoAset(std::string_view s)
{
    // ASCII text is trimmed of its six whitespace characters and lowered in place. Other text
    // turns no-break spaces into spaces, then is trimmed and case-folded. " INV-001 " gives
    // "inv-001".
    const bool ascii = std::all_of(s.begin(), s.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        const size_t first = s.find_first_not_of(" \t\r\n\v\f");
        if (first == std::string_view::npos)
            return {};
        s = s.substr(first, s.find_last_not_of(" \t\r\n\v\f") - first + 1);
        std::string key(s);
        for (char &c : key)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return key;
    }
    QString t = QString::fromUtf8(s.data(), qsizetype(s.size()));
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    return t.trimmed().toCaseFolded().toStdString();
}

// The first column of each result row, as exact bytes.
std::unordered_set<std::string> columnValues(korvat::Engine &db, const char *sql)
{
    std::unordered_set<std::string> values;
    const auto st = db.prepare(sql);
    while (st->step()) {
        int length = 0;
        const char *text = st->columnText(0, &length);
        values.emplace(text, size_t(length));
    }
    return values;
}
} // namespace

// The database-dependent bits are cleared first, so check() can run again after the table changes.
void ImporData::check(TdmAset &dm)
{
    korvat::Engine &db = dm.database();
    for (Row &r : m_rows)
        r.masalah &= ~unsigned(NoAsetAda | NoAsetGanda | SerialAda | SerialGanda);
    const auto noaset = columnValues(db, "select noaset from aset where noaset is not null");
    const auto serial = columnValues(db, "select noserial from aset where noserial is not null");
    for (int i = 0; i < size(); ++i) {
        const std::string_view a = utf8(i, NoAset);
        const std::string_view s = utf8(i, NoSerial);
        // Exact byte comparison, case and spaces included.
        if (!a.empty() && noaset.count(std::string(a)))
            m_rows[size_t(i)].masalah |= NoAsetAda;
        if (!s.empty() && serial.count(std::string(s)))
            m_rows[size_t(i)].masalah |= SerialAda;
    }
    // Repeats inside the file: the rows after the first of each value. The
    // views point into the rows' own text.
    std::unordered_set<std::string_view> seen;
    // The first row with a value is not flagged, only the ones after it.
    auto repeats = [&](Field field, unsigned problem) {
        seen.clear();
        seen.reserve(m_rows.size());
        for (int i = 0; i < size(); ++i) {
            const std::string_view value = utf8(i, field);
            if (!value.empty() && !seen.insert(value).second)
                m_rows[size_t(i)].masalah |= problem;
        }
    };
    repeats(NoAset, NoAsetGanda);
    repeats(NoSerial, SerialGanda);

    // Numbers that only look different: warned, as the clerk may mean the same asset.
    std::unordered_set<std::string> existing;
    existing.reserve(noaset.size());
    for (const std::string &a : noaset)
        existing.insert(kunciNoAset(a));
    // Maps each key to the first spelling seen. A later row with the same key is flagged only when
    // its text differs, since an identical text is already NoAsetGanda.
    std::unordered_map<std::string, std::string_view> earlier;
    earlier.reserve(size_t(size()));
    for (int i = 0; i < size(); ++i) {
        const std::string_view a = utf8(i, NoAset);
        if (a.empty())
            continue;
        Row &r = m_rows[size_t(i)];
        std::string key = kunciNoAset(a);
        // Only when there is no exact match, which is already an error.
        if (!(r.masalah & NoAsetAda) && existing.count(key))
            r.masalah |= NoAsetMirip;
        const auto at = earlier.find(key);
        if (at == earlier.end())
            earlier.emplace(std::move(key), a);
        else if (at->second != a)
            r.masalah |= NoAsetMiripGanda;
    }
}

// Texts follow this table's order and are joined by "; ".
QString ImporData::masalahText(int row) const
{
    static const struct
    {
        unsigned problem;
        const char *text;
    } texts[] = {
        {NoAsetKosong, "No. Aset kosong"},
        {UserKosong, "User kosong"},
        {TglKosong, "Tgl. Pembelian kosong"},
        {NamaKosong, "Nama Barang kosong"},
        {SerialKosong, "No. Serial kosong"},
        {TglSalah, "Tgl. Pembelian tidak dapat dibaca"},
        {HargaSalah, "Harga tidak dapat dibaca"},
        {StatusSalah, "Status tidak dikenal"},
        {NoAsetAda, "No. Aset sudah ada di daftar aset"},
        {NoAsetGanda, "No. Aset berulang di berkas"},
        {NamaBintang, "Nama Barang berakhir dengan \"*\""},
        {KarakterKendali, "ada karakter kendali"},
        {BukanUtf8, "teks bukan UTF-8"},
        {SerialAda, "No. Serial sudah ada di daftar aset (peringatan)"},
        {SerialGanda, "No. Serial berulang di berkas (peringatan)"},
        {NoAsetMirip, "No. Aset mirip nomor yang sudah ada di daftar aset, hanya beda huruf "
                      "besar/kecil atau spasi (peringatan)"},
        {NoAsetMiripGanda, "No. Aset mirip nomor lain di berkas, hanya beda huruf besar/kecil "
                           "atau spasi (peringatan)"},
        {HargaNegatif, "Harga negatif"},
        {TglLuarRentang, "Tgl. Pembelian di luar 01/01/1900 sampai 31/12/9999"},
    };
    QStringList out;
    const unsigned problems = masalah(row);
    for (const auto &t : texts)
        if (problems & t.problem)
            out << QString::fromUtf8(t.text);
    return out.join(QStringLiteral("; "));
}

// Any bit outside kWarnings makes the row an error.
int ImporData::errorRows() const
{
    int n = 0;
    for (const Row &r : m_rows)
        n += (r.masalah & ~kWarnings) != 0;
    return n;
}

int ImporData::warningRows() const
{
    int n = 0;
    for (const Row &r : m_rows)
        n += (r.masalah & kWarnings) != 0;
    return n;
}

qint64 ImporData::write(TdmAset &dm, const QString &source)
{
    if (m_written)
        throw korvat::Error(QStringLiteral("Data ini sudah diimpor"));
    if (errorRows() > 0)
        throw korvat::Error(QStringLiteral("Ada baris yang bermasalah; tidak ada yang diimpor"));
    TdmAset::WriteTransaction trx(dm);
    korvat::Engine &db = trx.db();
    // Inside the transaction, so a second run of the same file is refused.
    const auto noaset = columnValues(db, "select noaset from aset where noaset is not null");
    // The check repeats inside the write transaction, because the table may have changed since
    // check().
    for (int i = 0; i < size() && !noaset.empty(); ++i)
        if (noaset.count(std::string(utf8(i, NoAset))))
            throw korvat::Error(
                QStringLiteral("Nomor aset \"%1\" sudah ada; tidak ada yang diimpor")
                    .arg(text(i, NoAset)));
    // Keys first to first + size() - 1 are taken for the rows. At least one key is taken even for
    // an empty file.
    qint64 next = db.takeKeys(qMax(size(), 1));
    const qint64 first = next;
    const auto insert = db.prepare(Schema::kInsertAset);
    Riwayat::Writer history(db);
    const QString from = QFileInfo(source).fileName();
    for (int i = 0; i < size(); ++i, ++next) {
        korvat::Statement &st = *insert;
        st.reset();
        st.bindInt64(1, next);
        st.bindTextNoCopy(2, utf8(i, User));
        st.bindTextNoCopy(3, utf8(i, NoAset));
        st.bindDouble(4, TanggalDb::toJulian(tglbeli(i)));
        st.bindTextNoCopy(5, utf8(i, NamaBarang));
        st.bindDouble(6, harga(i));
        st.bindTextNoCopy(7, utf8(i, NoSerial));
        st.bindTextNoCopy(8, utf8(i, Keterangan));
        // Status is stored as the text "1" or "0".
        st.bindTextNoCopy(9, aktif(i) ? "1" : "0");
        st.step();
    }
    // The import is one change: one entry for the keys it added.
    if (size() > 0)
        history.add(first, Riwayat::Impor, {}, from, next - 1);
    // Read before commit, inside the transaction. It is added to the session list only after
    // commit, and only when an entry was written.
    const qint64 entry = Riwayat::newestId(db);
    trx.commit();
    if (size() > 0)
        dm.riwayatSesi.push_back(entry);
    m_written = true;
    return first;
}

// Shows both date forms and a grouped price. With no Status column, every row is active.
QByteArray ImporData::contohCsv()
{
    return QByteArrayLiteral(
        "No. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;Keterangan\r\n"
        "INV-001;Tata Usaha;31/01/2024;Laptop kantor;14500000;SN-12345;Ruang TU\r\n"
        "INV-002;Kepala Sekolah;2023-07-15;Meja rapat;3.250.000;-;Ruang rapat\r\n");
}

// The user-facing rules, matching parseTanggal, parseHarga and the status values addRow accepts.
QString ImporData::petunjuk()
{
    return QStringLiteral(
        "Berkas CSV (UTF-8), dipisah titik koma, koma atau tab, dengan baris judul berisi kolom: "
        "No. Aset, User, Tgl. Pembelian, Nama Barang, Harga, No. Serial, Keterangan, dan "
        "Status bila perlu (1 aktif, 0 dihapus; tanpa kolom ini semua aktif). Tanggal ditulis "
        "31/12/2024, 1/2/2024 atau 2024-12-31. Harga berupa angka bulat, boleh dengan titik "
        "ribuan dan \",00\": 2750000000 atau 2.750.000.000. Baris bermasalah harus "
        "diperbaiki di berkas lebih dulu.");
}
