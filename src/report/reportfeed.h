#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class GridCells;

// An in-memory table of text records that feeds a report. The field
// definitions are fixed when the feed is made; every field is text with a
// maximum size in UTF-8 bytes.
class ReportFeed
{
public:
    // A text field keeps at most its size; a longer text is cut and ends in
    // "…" so the reader sees that it goes on. A number field (an amount, a
    // running number) is kept whole: a cut number would print as another one.
    enum class FieldKind { Text, Number };

    struct FieldDef
    {
        QString name;
        int size; // bytes
        FieldKind kind = FieldKind::Text;
    };

    // A handle on one field of the record being filled.
    class Field
    {
    public:
        // Stores text as its field's kind says (see FieldKind), never cut
        // inside a multi-byte character. Throws korvat::Error when no
        // record is being filled.
        void SetAsString(const QString &text);
        QString AsString() const;

    private:
        friend class ReportFeed;
        Field(ReportFeed *feed, int index) : m_feed(feed), m_index(index) {}
        ReportFeed *m_feed;
        int m_index;
    };

    explicit ReportFeed(QList<FieldDef> fields);

    // A feed starts closed; opening it makes its empty table.
    bool Active() const { return m_active; }
    void Open();
    // Drops every record, the one being filled included; stays open.
    void Clear();
    // Starts a new record at the end. Throws korvat::Error when closed.
    void Append();
    // Throws korvat::Error for an unknown name (letter case ignored).
    Field FieldByName(const QString &name);
    int FieldIndex(const QString &name) const; // -1 when unknown

    // Appends one record per data row 1 .. RowCount()-1 of grid, field i from
    // grid column firstColumn + i, stored as SetAsString() stores it. The feed
    // must be open; existing records stay. progress hears (rows done, rows)
    // before every 2,000 rows; false from it stops the fill between two
    // records, and then the fill returns false.
    bool FillFromGrid(const GridCells &grid, int firstColumn,
                      const std::function<bool(int, int)> &progress = {});

    int RecordCount() const;
    int FieldCount() const { return int(m_fields.size()); }
    const QList<FieldDef> &fields() const { return m_fields; }
    QString value(int record, int field) const;
    // All records, field by field; shares the storage until the feed changes.
    QList<QString> cells() const { return m_cells; }

    // text cut to at most maxBytes of UTF-8 without splitting a character.
    static QString cut(const QString &text, int maxBytes);
    // text unchanged when it fits maxBytes of UTF-8; otherwise cut so that it
    // ends in "…" and takes at most maxBytes with it.
    static QString shorten(const QString &text, int maxBytes);

private:
    QString stored(int field, QString text) const;

    QList<FieldDef> m_fields;
    QList<QString> m_cells;
    bool m_active = false;
};
