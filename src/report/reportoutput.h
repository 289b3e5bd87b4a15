#pragma once

#include "preparedreport.h"

class QPrinter;

// Whole-report output. Both throw std::runtime_error when the target cannot
// be written and return false when progress cancelled the work.
namespace ReportOutput {

bool exportPdf(const PreparedReport &report, const QString &fileName,
               const ReportProgress &progress = {});

// Prints the printer's page range (all pages when none is set), each page on
// paper of its own size, with the printer's copy count.
bool print(const PreparedReport &report, QPrinter &printer, const ReportProgress &progress = {});

} // namespace ReportOutput
