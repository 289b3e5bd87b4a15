/*
 * Sends raw jobs through CUPS on non-Windows builds. startJob() turns the printer into a queue
 * name, reusing the run's queue when the run was begun for the same printer. It then creates a job
 * and starts a raw document on it. write() streams chunks into that document and finishJob() ends
 * it. m_job holds the open job's queue and id, and the destructor cancels the job if it is still
 * open.
 */
#ifndef _WIN32

#include "spoolerbackend.h"

#include "core/error.h"

#include <cups/cups.h>

#include <string>

struct SpoolerBackend::Job
{
    QByteArray queue;
    int id = 0;
};

namespace {
[[noreturn]] void refused(const QString &what)
{
    throw korvat::Error((what + QStringLiteral(": ") + QString::fromUtf8(cupsLastErrorString())));
}
} // namespace

SpoolerBackend::SpoolerBackend() = default;

SpoolerBackend::~SpoolerBackend()
{
    if (m_job)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_job->queue.constData(), m_job->id, 0);
}

void SpoolerBackend::startJob(const QString &printer, const QString &title)
{
    if (m_job)
        throw std::logic_error("SpoolerBackend::startJob while a job is open");

    QByteArray queue;
    // The run's queue is reused only when the printer string matches exactly what beginRun() was
    // asked for; any other string is looked up here.
    if (m_run.active && m_run.asked == printer) {
        queue = m_run.queue;
    } else {
        // A null name gives the user's default: LPDEST, PRINTER, lpoptions,
        // then the server's default.
        const QByteArray wanted = printer.toUtf8();
        cups_dest_t *dest = cupsGetNamedDest(
            CUPS_HTTP_DEFAULT, printer.isEmpty() ? nullptr : wanted.constData(), nullptr);
        if (!dest) {
            if (printer.isEmpty())
                refused(QStringLiteral("Printer bawaan tidak ditemukan"));
            refused(QStringLiteral("Printer \"%1\" tidak ditemukan").arg(printer));
        }
        queue = QByteArray(dest->name);
        // The queue name is copied out of dest before the destination is freed.
        cupsFreeDests(1, dest);
    }

    const QByteArray docName = title.toUtf8();
    const int id =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), docName.constData(), 0, nullptr);
    // A job id of zero means CUPS refused to create the job, so nothing is open yet.
    if (id == 0)
        refused(
            QStringLiteral("Printer \"%1\" menolak pekerjaan cetak").arg(QString::fromUtf8(queue)));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), id, docName.constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        const std::string reason = cupsLastErrorString();
        // The job exists by now, so it is cancelled before throwing and no job is left open; the
        // reason is read first so that the cancel cannot replace it.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), id, 0);
        throw korvat::Error(QStringLiteral("Printer \"%1\" menolak dokumen cetak: %2")
                                .arg(QString::fromUtf8(queue), QString::fromStdString(reason)));
    }
    m_job = std::make_unique<Job>(Job{queue, id});
}

void SpoolerBackend::write(const QByteArray &data)
{
    if (!m_job)
        throw std::logic_error("SpoolerBackend::write without an open job");
    // The document goes out chunked; an empty chunk would end it early.
    if (data.isEmpty())
        return;
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) !=
        HTTP_STATUS_CONTINUE)
        refused(QStringLiteral("Data tidak dapat dikirim ke printer"));
}

void SpoolerBackend::finishJob()
{
    if (!m_job)
        throw std::logic_error("SpoolerBackend::finishJob without an open job");
    // Moving the job out first leaves no job open afterwards, even when finishing throws.
    const std::unique_ptr<Job> job = std::move(m_job);
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, job->queue.constData()) >
        IPP_STATUS_OK_EVENTS_COMPLETE)
        refused(QStringLiteral("Pekerjaan cetak tidak dapat diselesaikan"));
}

#endif
