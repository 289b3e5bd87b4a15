#pragma once

#include "preparedreport.h"
#include "reporttemplate.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <utility>

// Lays a template out over a copy of the data, page by page on demand. Every
// band has a fixed height, so the number of pages and the records of page k
// follow from arithmetic: showing page 1 of a long report costs no more than
// showing page 1 of a short one.
//
// Each template page runs over all records: report title on its first page,
// page header (unless kept off the first page) and column header at the top of
// every page, one master data band per record, the report summary after the
// last record, the page footer at the bottom of every page. When the summary
// does not fit under the last row, that row goes over to the next page with it:
// the summary never stands alone under repeated headings.
class ReportLayout : public PageSource
{
public:
    // fieldNames name the columns of cells, record after record. Throws
    // korvat::Error when a band cannot fit on its page.
    ReportLayout(const ReportTemplate &tpl, const QStringList &fieldNames, QList<QString> cells,
                 int recordCount, const QDate &today);

    int pageCount() const override { return m_totalPages; }
    PreparedPage page(int index) const override;

private:
    struct Segment
    {
        enum Kind { Literal, Field, PageNumber, TotalPages, Date, LineNumber } kind;
        QString literal;
        int field = -1;
    };
    struct Object
    {
        ObjectKind kind;
        int style;
        QRectF rect;
        QString name;
        QString fixedText; // when segments is empty
        QList<Segment> segments;
    };
    struct Band
    {
        bool present = false;
        double height = 0;
        bool onFirstPage = true;
        QList<Object> objects;
        int line = 0, column = 0; // in the template file; 0 when unknown
    };
    struct Section
    {
        QSizeF paper;
        QMarginsF margins;
        std::array<Band, 6> bands;
        bool hasData = false;
        int firstPage = 0;
        int pages = 1;
        int rowsFirst = 0;
        int rowsOther = 0;
        int dataPages = 1;
        bool carried = false; // the last record moved to a page of its own
        const Band &band(BandType t) const { return bands[size_t(t)]; }
    };

    void compile(const TemplatePage &page, Section &section, const QStringList &fieldNames);
    void paginate(Section &section, const QString &pageName) const;
    // Records [first, end) on page p of the section.
    std::pair<int, int> rowsOf(const Section &s, int p) const;
    QList<Segment> parse(const QString &text, const QStringList &fieldNames) const;
    void place(PreparedPage &out, const Band &band, double x, double y, int record,
               int pageNumber) const;
    QString expand(const Object &o, int record, int pageNumber) const;

    QString m_fileName;
    QList<QString> m_cells;
    int m_fieldCount;
    int m_records;
    QString m_date;
    QList<ReportStyle> m_styles;
    QList<Section> m_sections;
    int m_totalPages = 0;
};
