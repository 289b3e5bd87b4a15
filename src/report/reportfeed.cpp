#include "reportfeed.h"

#include "core/error.h"
#include "core/gridcells.h"

#include <algorithm>
#include <memory>

namespace {
// Whether text takes at most maxBytes of UTF-8, counted without converting it.
bool fitsUtf8(QStringView text, int maxBytes)
{
    // A UTF-16 unit never takes more than three UTF-8 bytes.
    if (text.size() * 3 <= maxBytes)
        return true;
    if (text.size() > maxBytes)
        return false;
    // Surrogates count three each, more than a pair takes; the exact count
    // after converting settles those. No early exit, so the loop vectorises.
    qsizetype bytes = 0;
    for (const QChar c : text)
        bytes += 1 + (c.unicode() >= 0x80) + (c.unicode() >= 0x800);
    return bytes <= maxBytes;
}
} // namespace

ReportFeed::ReportFeed(QList<FieldDef> fields) : m_fields(std::move(fields)) {}

void ReportFeed::Open()
{
    m_active = true;
}

void ReportFeed::Clear()
{
    m_cells.clear();
}

void ReportFeed::Append()
{
    if (!m_active)
        throw korvat::Error(QStringLiteral("Operation cannot be performed on a closed dataset"));
    m_cells.resize(m_cells.size() + m_fields.size());
}

ReportFeed::Field ReportFeed::FieldByName(const QString &name)
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw korvat::Error(QStringLiteral("Field not found: \"%1\"").arg(name));
    return Field(this, index);
}

int ReportFeed::FieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ReportFeed::FillFromGrid(const GridCells &grid, int firstColumn,
                              const std::function<bool(int, int)> &progress)
{
    if (!m_active)
        throw korvat::Error(QStringLiteral("Operation cannot be performed on a closed dataset"));
    const int fields = int(m_fields.size());
    const int rows = grid.RowCount();
    // A hundred thousand rows take a fraction of a second: often enough for the
    // progress display to repaint and hear Batal, seldom enough to cost nothing.
    constexpr int kChunk = 2000;
    const auto texts = std::make_unique<QString[]>(size_t(std::max(fields, 1)));
    m_cells.reserve(m_cells.size() + qsizetype(std::max(rows - 1, 0)) * fields);
    for (int r = 1; r < rows; ++r) {
        if (progress && r % kChunk == 1 && !progress(r - 1, rows - 1))
            return false;
        grid.RowCells(r, firstColumn, fields, texts.get());
        for (int f = 0; f < fields; ++f)
            m_cells.append(stored(f, std::move(texts[f])));
    }
    return true;
}

QString ReportFeed::stored(int field, QString text) const
{
    const FieldDef &def = m_fields[field];
    if (def.kind == FieldKind::Number || fitsUtf8(text, def.size))
        return text;
    return shorten(text, def.size);
}

int ReportFeed::RecordCount() const
{
    return m_fields.isEmpty() ? 0 : int(m_cells.size() / m_fields.size());
}

QString ReportFeed::value(int record, int field) const
{
    return m_cells.at(qsizetype(record) * m_fields.size() + field);
}

QString ReportFeed::cut(const QString &text, int maxBytes)
{
    if (fitsUtf8(text, maxBytes))
        return text;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return text;
    int end = maxBytes;
    while (end > 0 && (uchar(utf8[end]) & 0xC0) == 0x80) // continuation byte
        --end;
    return QString::fromUtf8(utf8.constData(), end);
}

QString ReportFeed::shorten(const QString &text, int maxBytes)
{
    static const QString ellipsis = QStringLiteral("\u2026");
    const int mark = int(ellipsis.toUtf8().size());
    const QString head = cut(text, maxBytes);
    if (head.size() == text.size())
        return text;
    if (maxBytes < mark) // no room for the mark itself
        return head;
    return cut(head, maxBytes - mark) + ellipsis;
}

void ReportFeed::Field::SetAsString(const QString &text)
{
    if (!m_feed->m_active || m_feed->m_cells.isEmpty())
        throw korvat::Error(QStringLiteral("Dataset is not in insert or edit mode"));
    m_feed->m_cells[m_feed->m_cells.size() - m_feed->m_fields.size() + m_index] =
        m_feed->stored(m_index, text);
}

QString ReportFeed::Field::AsString() const
{
    if (m_feed->m_cells.isEmpty())
        return QString();
    return m_feed->m_cells.at(m_feed->m_cells.size() - m_feed->m_fields.size() + m_index);
}
