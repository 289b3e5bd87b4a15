#include "reportfeed.h"

#include <stdexcept>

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
        throw std::runtime_error("Operation cannot be performed on a closed dataset");
    m_cells.resize(m_cells.size() + m_fields.size());
}

ReportFeed::Field ReportFeed::FieldByName(const QString &name)
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw std::runtime_error(QStringLiteral("Field not found: \"%1\"").arg(name).toStdString());
    return Field(this, index);
}

int ReportFeed::FieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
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
    // A UTF-16 unit never takes more than three UTF-8 bytes.
    if (text.size() * 3 <= maxBytes)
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
        throw std::runtime_error("Dataset is not in insert or edit mode");
    const qsizetype at = m_feed->m_cells.size() - m_feed->m_fields.size() + m_index;
    const FieldDef &def = m_feed->m_fields[m_index];
    m_feed->m_cells[at] = def.kind == FieldKind::Number ? text : shorten(text, def.size);
}

QString ReportFeed::Field::AsString() const
{
    if (m_feed->m_cells.isEmpty())
        return QString();
    return m_feed->m_cells.at(m_feed->m_cells.size() - m_feed->m_fields.size() + m_index);
}

const ReportFeed::FieldDef &ReportFeed::Field::def() const
{
    return m_feed->m_fields[m_index];
}
