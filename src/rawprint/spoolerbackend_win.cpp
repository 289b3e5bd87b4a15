/*
 * Windows back end that wraps one WinSpoolJob per open job and turns each non-empty error text it
 * returns into a korvat::Error through check(). m_job is set only after start() succeeds, so a
 * failed start leaves nothing open. finishJob() moves the job out before finishing, so the job is
 * gone even when finishing fails.
 */
#ifdef _WIN32

#include "spoolerbackend.h"

#include "core/error.h"
#include "winspooljob.h"

struct SpoolerBackend::Job
{
    WinSpoolJob spooler;
};

namespace {
void check(const std::wstring &error)
{
    if (!error.empty())
        throw korvat::Error(QString::fromStdWString(error));
}
} // namespace

SpoolerBackend::SpoolerBackend() = default;

// The job's own destructor ends and closes what is still open.
SpoolerBackend::~SpoolerBackend() = default;

void SpoolerBackend::startJob(const QString &printer, const QString &title)
{
    if (m_job)
        throw std::logic_error("SpoolerBackend::startJob while a job is open");
    auto job = std::make_unique<Job>();
    check(job->spooler.start(printer.toStdWString(), title.toStdWString()));
    m_job = std::move(job);
}

void SpoolerBackend::write(const QByteArray &data)
{
    if (!m_job)
        throw std::logic_error("SpoolerBackend::write without an open job");
    if (data.isEmpty())
        return;
    check(m_job->spooler.write(data.constData(), std::size_t(data.size())));
}

void SpoolerBackend::finishJob()
{
    if (!m_job)
        throw std::logic_error("SpoolerBackend::finishJob without an open job");
    const std::unique_ptr<Job> job = std::move(m_job);
    check(job->spooler.finish());
}

#endif
