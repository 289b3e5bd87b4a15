#pragma once

#include "report/report.h"

#include <functional>

class QWidget;

// Shows a report in the modal preview window, preparing it behind a progress
// display when that takes a while.
class PreviewViewer : public ReportViewer
{
public:
    // Receives the prepared report instead of the preview. Tests set one so
    // that showing a report does not block; an empty hook restores the preview.
    using PreviewHook = std::function<void(const Report &, const PreparedReport &)>;
    static void setPreviewHook(PreviewHook hook);

    explicit PreviewViewer(QWidget *parent = nullptr) : m_parent(parent) {}
    void showReport(const Report &report) override;

private:
    QWidget *m_parent;
};
