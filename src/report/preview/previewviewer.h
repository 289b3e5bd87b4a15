#pragma once

#include "report/report.h"

class QWidget;

// Shows a report in the modal preview window, preparing it behind a progress
// display when that takes a while. With a Preview::Seam installed the seam
// receives the prepared report instead, so that showing does not block.
class PreviewViewer : public ReportViewer
{
public:
    explicit PreviewViewer(QWidget *parent = nullptr) : m_parent(parent) {}
    void showReport(const Report &report) override;
    // Pages laid out without a template (label sheets), under that title.
    void showPages(const PreparedReport &pages, const QString &title);

private:
    QWidget *m_parent;
};
