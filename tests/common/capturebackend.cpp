/*
 * Implements a recording raw print backend for tests. Each run and job is logged, and misuse such
 * as writing with no open job throws std::logic_error. Switches can simulate a machine with no
 * printers, a fixed printer list, or refused jobs.
 */
#include "capturebackend.h"

#include "rawprint/rawprinter.h"

#include <stdexcept>

QByteArray CaptureBackend::Job::bytes() const
{
    QByteArray all;
    for (const QByteArray &w : writes)
        all += w;
    return all;
}

std::optional<PrinterInfo> CaptureBackend::beginRun(const QString &printer)
{
    // The run is recorded before any check, so runs that find no printer are counted too.
    runs << printer;
    if (noneInstalled)
        return std::nullopt;
    if (printerList.isEmpty())
        return RawPrintBackend::beginRun(printer);
    for (const PrinterInfo &info : printerList) {
        // An empty name picks the entry marked isDefault; if nothing matches, the run gets no
        // printer.
        if (printer.isEmpty() ? info.isDefault : info.name == printer)
            return info;
    }
    return std::nullopt;
}

void CaptureBackend::startJob(const QString &printer, const QString &title)
{
    // The hook runs before the checks, with the index the new job would get, so it also fires for
    // a job that is then refused.
    if (beforeJob)
        beforeJob(int(jobs.size()));
    if (!jobs.isEmpty() && !jobs.constLast().finished)
        throw std::logic_error("CaptureBackend::startJob while a job is open");
    // With refuseFrom 2, jobs 0 and 1 are accepted. A refused job is never appended, so the size
    // stays 2 and every later job is refused as well.
    if (refuseFrom >= 0 && jobs.size() >= refuseFrom)
        throw std::runtime_error("Printer menolak pekerjaan cetak: tiruan");
    jobs.append({printer, title, {}, false});
}

void CaptureBackend::write(const QByteArray &data)
{
    if (jobs.isEmpty() || jobs.constLast().finished)
        throw std::logic_error("CaptureBackend::write without an open job");
    jobs.last().writes.append(data);
}

void CaptureBackend::finishJob()
{
    if (jobs.isEmpty() || jobs.constLast().finished)
        throw std::logic_error("CaptureBackend::finishJob without an open job");
    jobs.last().finished = true;
}

CaptureBackend *captureRawJobs()
{
    auto owned = std::make_unique<CaptureBackend>();
    // The raw pointer is taken before ownership moves to the printer, and it stays valid only
    // until the backend is replaced.
    CaptureBackend *capture = owned.get();
    Printer().setBackend(std::move(owned));
    return capture;
}
