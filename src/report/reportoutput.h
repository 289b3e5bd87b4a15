#pragma once

#include "preparedreport.h"

#include <QPageLayout>

class QPagedPaintDevice;

// Whole-report output. Both throw korvat::Error when the target cannot
// be written and return false when progress cancelled the work.
namespace ReportOutput {

bool exportPdf(const PreparedReport &report, const QString &fileName,
               const ReportProgress &progress = {});

// Draws pages from..to (0-based, inclusive) on a paged device such as a
// printer, each page on paper of its own size. target names the device in
// errors.
bool paintPages(const PreparedReport &report, QPagedPaintDevice &device, int from, int to,
                const QString &target, const ReportProgress &progress = {});

// The page layout of a prepared page's paper, without margins.
QPageLayout pageLayout(const QSizeF &paper);

} // namespace ReportOutput
