#pragma once

#include "preparedreport.h"
#include "reporttemplate.h"

#include <QDate>

#include <functional>

class QWidget;
class ReportDataSource;

// A report component: holds the template it loaded last and shows it, run
// over its data source, in a modal preview.
class Report
{
public:
    // Receives the prepared report instead of the preview. Tests set one so
    // that ShowReport does not block; an empty hook restores the preview.
    using PreviewHook = std::function<void(const Report &, const PreparedReport &)>;
    static void setPreviewHook(PreviewHook hook);

    Report() = default;
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    void setDataSet(ReportDataSource *source) { m_source = source; }
    ReportDataSource *dataSet() const { return m_source; }

    // Reads a .lrf template (extension in any letter case) and replaces the
    // held one. On failure throws std::runtime_error (see readTemplate) and
    // keeps the previous template.
    void LoadFromFile(const QString &fileName);
    QString fileName() const { return m_template.fileName; }

    int PageCount() const { return int(m_template.pages.size()); }
    // Template page index; null when there is no such page.
    TemplatePage *Pages(int index);

    // Runs the template over the data source from its first record to its end.
    // Throws std::runtime_error without a data source or when a band does not
    // fit its page. Pages are laid out when asked for, from a copy of the data
    // and the template, so later changes to either do not reach the result.
    PreparedReport PrepareReport(const ReportProgress &progress = {}) const;

    // Prepares the report (with a progress display when that takes a while)
    // and opens the modal preview; returns when the preview is closed.
    void ShowReport(QWidget *parent = nullptr);

    // The date that [DATE] prints; today unless set.
    void setReportDate(const QDate &date) { m_date = date; }

private:
    ReportTemplate m_template;
    ReportDataSource *m_source = nullptr;
    QDate m_date;
};
