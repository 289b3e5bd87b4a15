#pragma once

#include "reportstyle.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// The in-memory form of a report template (.lrf). A template has pages; a page
// has bands stacked from top to bottom; a band has objects placed relative to
// the band's top-left corner. Lengths are millimetres.

struct TemplateObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect; // a line runs from rect.topLeft() to rect.bottomRight()
    ReportStyle style;

    // Text objects only. Template text may hold references such as [noaset],
    // [PAGE#], [TOTALPAGES], [DATE] and [LINE#]. Text set by the program is
    // printed as given, so a search text like "[user]" is not expanded.
    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        m_text = text;
        m_expand = false;
    }
    void setTemplateText(const QString &text)
    {
        m_text = text;
        m_expand = true;
    }
    bool expandsReferences() const { return m_expand; }

private:
    QString m_text;
    bool m_expand = true;
};

enum class BandType {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    MasterData,
    ReportSummary,
    PageFooter
};

struct TemplateBand
{
    BandType type = BandType::MasterData;
    double height = 0;
    // Page header only: false leaves it off the first page, where the report
    // title already says the same.
    bool onFirstPage = true;
    std::vector<TemplateObject> objects;
    int line = 0, column = 0; // where the file has it, for errors; 0 when unknown
};

struct TemplatePage
{
    QString name;
    QSizeF paperSize{210, 297}; // already turned for landscape
    QMarginsF margins{10, 10, 10, 10};
    std::vector<TemplateBand> bands; // in file order

    // First object in page order whose name equals name ignoring case; null if none.
    TemplateObject *FindObject(const QString &name);
    const TemplateBand *band(BandType type) const;
};

struct ReportTemplate
{
    QString fileName;
    std::vector<TemplatePage> pages;
};

// Reads a template file. Throws korvat::Error whose text starts with
// "Error while loading report" and names the file: "File not found" for a
// missing file with where a fresh copy is, "Baris L, kolom C: ..." saying in
// Indonesian what is wrong for malformed or unknown content (the XML reader's
// own English text goes to the log).
ReportTemplate readTemplate(const QString &fileName);
