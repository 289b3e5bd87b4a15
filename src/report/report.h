#pragma once

#include "preparedreport.h"
#include "reporttemplate.h"

#include <QDate>

#include <functional>

class Report;
class ReportDataSource;

// Where a report is shown: the preview window, or whatever a caller puts in
// its place. The engine itself builds no window.
class ReportViewer
{
public:
    virtual ~ReportViewer() = default;
    // Prepares the report and shows it; returns when the user is done.
    virtual void showReport(const Report &report) = 0;
};

// A report component: holds the template it loaded last and shows it, run
// over its data source, through a viewer.
class Report
{
public:
    Report() = default;
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    void setDataSet(ReportDataSource *source) { m_source = source; }
    ReportDataSource *dataSet() const { return m_source; }

    // Reads a .lrf template (extension in any letter case) and replaces the
    // held one. On failure throws korvat::Error (see readTemplate) and
    // keeps the previous template.
    void LoadFromFile(const QString &fileName);
    QString fileName() const { return m_template.fileName; }

    int PageCount() const { return int(m_template.pages.size()); }
    // Template page index; null when there is no such page.
    TemplatePage *Pages(int index);
    // Sets the text of the named text object of the first page, as the
    // print commands fill in their headings and totals; throws korvat::Error
    // naming the template when there is none or it is no text object.
    void SetMemoText(const QString &name, const QString &text);

    // Runs the template over the data source from its first record to its end.
    // Throws korvat::Error without a data source or when a band does not
    // fit its page. Pages are laid out when asked for, from a copy of the data
    // and the template, so later changes to either do not reach the result.
    PreparedReport PrepareReport(const ReportProgress &progress = {}) const;

    // Shows the report through viewer; returns when the viewer is closed.
    void ShowReport(ReportViewer &viewer) const { viewer.showReport(*this); }

    // The date that [DATE] prints; today unless set.
    void setReportDate(const QDate &date) { m_date = date; }

private:
    ReportTemplate m_template;
    ReportDataSource *m_source = nullptr;
    QDate m_date;
};
