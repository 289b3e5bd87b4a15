/*
 * Implements RawPrinter's job state over a back end that can be swapped. beginDoc() checks that no
 * job is open and that raw mode is on, has the back end start the job, and sets m_printing only
 * once that succeeds. endDoc() clears m_printing before finishJob(), so a failing finish still
 * leaves no job open. Printer() hands out one function-local static instance.
 */
#include "rawprinter.h"

#include "core/error.h"

#include "rawprintbackend.h"
#include "spoolerbackend.h"

RawPrinter::RawPrinter() = default;
RawPrinter::~RawPrinter() = default;

RawPrintBackend &RawPrinter::backend()
{
    // Made on demand so that tests which swap in a recorder never touch the
    // spooler at all.
    if (!m_backend)
        m_backend = std::make_unique<SpoolerBackend>();
    return *m_backend;
}

void RawPrinter::setBackend(std::unique_ptr<RawPrintBackend> backend)
{
    // Swapping back ends mid-job would send the rest of the job to a back end that never started
    // it.
    if (m_printing)
        throw std::logic_error("RawPrinter::setBackend while a job is open");
    m_backend = std::move(backend);
}

void RawPrinter::beginDoc()
{
    if (m_printing)
        throw korvat::Error(QStringLiteral("Pencetakan sedang berjalan."));
    if (!m_rawMode)
        throw korvat::Error(QStringLiteral("Printer hanya dapat mencetak dalam mode RAW."));
    backend().startJob(m_printerName, m_title);
    m_printing = true;
}

void RawPrinter::write(const QByteArray &data)
{
    if (!m_printing)
        throw korvat::Error(QStringLiteral("Tidak ada pekerjaan cetak yang terbuka."));
    backend().write(data);
}

void RawPrinter::endDoc()
{
    if (!m_printing)
        throw korvat::Error(QStringLiteral("Tidak ada pekerjaan cetak yang terbuka."));
    m_printing = false;
    backend().finishJob();
}

RawPrinter &Printer()
{
    static RawPrinter printer;
    return printer;
}
