#include "spoolerbackend.h"

// The same for every spooler: the run's printer is looked up here, once, and
// its queue name reused by the jobs of the run.

QList<PrinterInfo> SpoolerBackend::printers()
{
    return PrinterList::printers();
}

std::optional<PrinterInfo> SpoolerBackend::beginRun(const QString &printer)
{
    std::optional<PrinterInfo> info = PrinterList::find(printer);
    m_run = info ? Run{true, printer, info->name.toUtf8()} : Run{};
    return info;
}
