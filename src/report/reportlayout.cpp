/*
 * Turns a template and a copy of the record cells into pages on demand. The constructor compiles
 * each template page into a Section of fixed-height bands and parsed text objects, then paginates
 * it by arithmetic alone, so each section's first page and page count are known up front. page()
 * finds a page's section, takes its record range from rowsOf, and stacks the bands with place,
 * while expand fills in the references. Page numbers and the total run across all sections.
 */
#include "reportlayout.h"

#include "core/error.h"

#include <QLocale>

#include <cmath>

namespace {
// Tolerance for lengths that add up to exactly a page.
constexpr double Eps = 1e-6;

QString dateText(const QDate &date)
{
    // The short format, but with the full year a signed document wants.
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Only a two-digit year is widened: dd/MM/yy becomes dd/MM/yyyy, and a format that already
    // holds yyyy is left alone.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return QLocale::system().toString(date, format);
}
} // namespace

ReportLayout::ReportLayout(const ReportTemplate &tpl, const QStringList &fieldNames,
                           QList<QString> cells, int recordCount, const QDate &today)
    : m_fileName(tpl.fileName), m_cells(std::move(cells)), m_fieldCount(int(fieldNames.size())),
      m_records(recordCount), m_date(dateText(today))
{
    // Compile must come before paginate, which reads the band heights; firstPage comes from the
    // running total so page() can find the section of any page.
    for (const TemplatePage &page : tpl.pages) {
        Section section;
        compile(page, section, fieldNames);
        section.firstPage = m_totalPages;
        paginate(section, page.name);
        m_totalPages += section.pages;
        m_sections.append(std::move(section));
    }
}

void ReportLayout::compile(const TemplatePage &page, Section &section,
                           const QStringList &fieldNames)
{
    section.paper = page.paperSize;
    section.margins = page.margins;
    for (const TemplateBand &tb : page.bands) {
        // Bands are slotted by type; a type the template lacks keeps height zero and adds nothing
        // to the sums in paginate.
        Band &band = section.bands[size_t(tb.type)];
        band.present = true;
        band.height = tb.height;
        band.onFirstPage = tb.onFirstPage;
        band.line = tb.line;
        band.column = tb.column;
        for (const TemplateObject &to : tb.objects) {
            Object o{to.kind, int(m_styles.size()), to.rect, to.name, {}, {}};
            m_styles.append(to.style);
            if (to.kind == ObjectKind::Text) {
                if (to.expandsReferences())
                    o.segments = parse(to.text(), fieldNames);
                // Plain text is shared by every page instead of rebuilt.
                if (o.segments.size() <= 1 &&
                    (o.segments.isEmpty() || o.segments[0].kind == Segment::Literal)) {
                    // This covers text without references, and text whose references were all
                    // unknown and merged into one literal; place then skips expand for it.
                    o.fixedText = o.segments.isEmpty() ? to.text() : o.segments[0].literal;
                    o.segments.clear();
                }
            }
            band.objects.append(std::move(o));
        }
    }
    section.hasData = section.band(BandType::MasterData).present;
}

QList<ReportLayout::Segment> ReportLayout::parse(const QString &text,
                                                 const QStringList &fieldNames) const
{
    QList<Segment> out;
    // Adjacent literals are merged, so an unknown reference such as [X] between two texts leaves a
    // single literal that compile can keep as fixed text.
    auto literal = [&out](const QString &s) {
        if (s.isEmpty())
            return;
        if (!out.isEmpty() && out.last().kind == Segment::Literal)
            out.last().literal += s;
        else
            out.append({Segment::Literal, s, -1});
    };
    int pos = 0;
    // For "Hal [PAGE#] dari [TOTALPAGES]" the result is Literal "Hal ", PageNumber, Literal " dari
    // ", TotalPages.
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), pos);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        if (open < 0 || close < 0) {
            literal(text.mid(pos));
            break;
        }
        literal(text.mid(pos, open - pos));
        // Field names are tried before the built-in words, with case ignored and spaces trimmed,
        // so a field named DATE hides the date; among duplicate names the first wins.
        const QString name = text.mid(open + 1, close - open - 1).trimmed();
        int field = -1;
        for (int i = 0; i < fieldNames.size() && field < 0; ++i)
            if (fieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
                field = i;
        if (field >= 0)
            out.append({Segment::Field, {}, field});
        else if (name.compare(QLatin1String("PAGE#"), Qt::CaseInsensitive) == 0)
            out.append({Segment::PageNumber, {}, -1});
        else if (name.compare(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive) == 0)
            out.append({Segment::TotalPages, {}, -1});
        else if (name.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0)
            out.append({Segment::Date, {}, -1});
        else if (name.compare(QLatin1String("LINE#"), Qt::CaseInsensitive) == 0)
            out.append({Segment::LineNumber, {}, -1});
        else
            literal(text.mid(open, close - open + 1)); // not ours: print as written
        pos = close + 1;
    }
    return out;
}

void ReportLayout::paginate(Section &s, const QString &pageName) const
{
    // The band that does not fit is named by where the file has it.
    auto fail = [&](const Band &band, const QString &what) {
        const QString where = band.line > 0 ? QStringLiteral("Baris %1, kolom %2: ")
                                                  .arg(band.line)
                                                  .arg(band.column)
                                            : QString();
        throw korvat::Error(QStringLiteral("Templat laporan \"%1\", halaman \"%2\": %3%4")
                                .arg(m_fileName, pageName, where, what));
    };
    const double body = s.paper.height() - s.margins.top() - s.margins.bottom();
    const Band &title = s.band(BandType::ReportTitle);
    const Band &header = s.band(BandType::PageHeader);
    const double fixedOther =
        header.height + s.band(BandType::ColumnHeader).height + s.band(BandType::PageFooter).height;
    // Absent bands count as zero. Example: paper 297 with margins 10 and 10 gives body 277. Header
    // 20, column header 10 and footer 15 give availOther 232, and a title of 30 with the header on
    // the first page gives availFirst 202.
    const double fixedFirst = fixedOther + title.height - (header.onFirstPage ? 0 : header.height);
    const double availFirst = body - fixedFirst;
    const double availOther = body - fixedOther;
    if (availFirst < -Eps || availOther < -Eps)
        fail(title.present ? title : header,
             QStringLiteral("pita judul, kepala dan kaki halaman bersama-sama lebih tinggi dari "
                            "ruang di kertas"));

    const double summary = s.band(BandType::ReportSummary).height;
    const int records = s.hasData ? m_records : 0;
    double freeOnLast = availFirst;
    double row = 0;
    if (s.hasData) {
        row = s.band(BandType::MasterData).height;
        // Eps keeps an exact fit from losing a row to rounding. With rows of 8 the example gives
        // rowsFirst 25 and rowsOther 29; the first page may hold no rows.
        s.rowsFirst = int(std::floor(availFirst / row + Eps));
        s.rowsOther = int(std::floor(availOther / row + Eps));
        if (s.rowsOther < 1)
            fail(s.band(BandType::MasterData),
                 QStringLiteral("pita data (master-data) lebih tinggi dari ruang di kertas"));
        if (records <= s.rowsFirst) {
            s.dataPages = 1;
            freeOnLast = availFirst - records * row;
        } else {
            const int rest = records - s.rowsFirst;
            // This is ceiling division over the later pages. 100 records leave rest 75, so
            // dataPages is 1 + 3 = 4, with the last page holding 75 - 2 * 29 = 17 rows and 232 -
            // 136 = 96 free.
            s.dataPages = 1 + (rest + s.rowsOther - 1) / s.rowsOther;
            const int onLast = rest - (s.dataPages - 2) * s.rowsOther;
            freeOnLast = availOther - onLast * row;
        }
    }
    s.pages = s.dataPages;
    s.carried = false;
    if (summary > freeOnLast + Eps) {
        // A total under repeated headings alone reads as a report of its own:
        // the last row goes over with it.
        const double needed = summary + (records > 0 ? row : 0);
        // The summary moves to a later page, so the check is against availOther. A summary of 100
        // under 96 free needs 108, which fits and adds a fifth page.
        if (needed > availOther + Eps)
            fail(s.band(BandType::ReportSummary),
                 records > 0 ? QStringLiteral("pita ringkasan (report-summary) tidak muat di "
                                              "kertas bersama satu baris data")
                             : QStringLiteral("pita ringkasan (report-summary) lebih tinggi dari "
                                              "ruang di kertas"));
        // With no records the summary can still move to a page of its own, but no row goes with it
        // and carried stays false.
        s.carried = records > 0;
        ++s.pages;
    }
}

std::pair<int, int> ReportLayout::rowsOf(const Section &s, int p) const
{
    const int records = s.hasData ? m_records : 0;
    // The extra page holds only the carried last record. In the example, pages take [0,25),
    // [25,54), [54,83), [83,99) and [99,100).
    if (s.carried && p == s.pages - 1)
        return {records - 1, records};
    if (p >= s.dataPages)
        return {records, records};
    auto start = [&](int q) {
        return q == 0 ? 0 : qMin(records, s.rowsFirst + (q - 1) * s.rowsOther);
    };
    int end = p + 1 < s.dataPages ? start(p + 1) : records;
    // The last data page stops short of the record that the summary page carries.
    if (s.carried && p == s.dataPages - 1)
        end = records - 1;
    return {start(p), end};
}

PreparedPage ReportLayout::page(int index) const
{
    if (index < 0 || index >= m_totalPages)
        return {};
    int si = int(m_sections.size()) - 1;
    while (m_sections[si].firstPage > index)
        --si;
    const Section &s = m_sections[si];
    const int p = index - s.firstPage;
    const int pageNumber = index + 1;
    const int records = s.hasData ? m_records : 0;

    PreparedPage out;
    out.size = s.paper;
    out.styles = m_styles;

    const auto [first, end] = rowsOf(s, p);
    const int count = end - first;
    // Headings on a page without rows show the last record. With no records at all this is -1,
    // which expand treats as no record.
    const int headRecord = qMin(first, records - 1);
    const int lastRecord = count > 0 ? first + count - 1 : headRecord;

    const double x = s.margins.left();
    double y = s.margins.top();
    auto put = [&](BandType type, int record) {
        const Band &band = s.band(type);
        if (!band.present)
            return;
        place(out, band, x, y, record, pageNumber);
        y += band.height;
    };
    if (p == 0)
        put(BandType::ReportTitle, 0);
    if (p > 0 || s.band(BandType::PageHeader).onFirstPage)
        put(BandType::PageHeader, headRecord);
    put(BandType::ColumnHeader, headRecord);
    for (int r = first; r < first + count; ++r)
        put(BandType::MasterData, r);
    if (p == s.pages - 1)
        put(BandType::ReportSummary, records - 1);
    const Band &footer = s.band(BandType::PageFooter);
    // The footer is pinned to the bottom margin instead of following the bands above it; paginate
    // reserved its height on every page.
    if (footer.present)
        place(out, footer, x, s.paper.height() - s.margins.bottom() - footer.height, lastRecord,
              pageNumber);
    return out;
}

void ReportLayout::place(PreparedPage &out, const Band &band, double x, double y, int record,
                         int pageNumber) const
{
    for (const Object &o : band.objects) {
        ReportItem item;
        item.kind = o.kind;
        item.style = o.style;
        // Object rectangles are relative to their band; the band's top-left position on the page
        // moves them into place.
        item.rect = o.rect.translated(x, y);
        item.name = o.name;
        item.text = o.segments.isEmpty() ? o.fixedText : expand(o, record, pageNumber);
        out.items.append(std::move(item));
    }
}

QString ReportLayout::expand(const Object &o, int record, int pageNumber) const
{
    // A record out of range, such as -1, leaves field and line-number references empty, while page
    // and date references still print.
    const bool haveRecord = record >= 0 && record < m_records;
    QString text;
    for (const Segment &seg : o.segments) {
        switch (seg.kind) {
        case Segment::Literal:
            text += seg.literal;
            break;
        case Segment::Field:
            if (haveRecord)
                text += m_cells.at(qsizetype(record) * m_fieldCount + seg.field);
            break;
        case Segment::PageNumber:
            text += QString::number(pageNumber);
            break;
        case Segment::TotalPages:
            text += QString::number(m_totalPages);
            break;
        case Segment::Date:
            text += m_date;
            break;
        // LINE# counts records from one across the whole data set, not per page.
        case Segment::LineNumber:
            if (haveRecord)
                text += QString::number(record + 1);
            break;
        }
    }
    return text;
}
