#pragma once

#include "rawprintbackend.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The system's print spooler: libcups on Linux and other CUPS systems, the
// Windows spooler's "RAW" data type on Windows. The printer itself is never
// asked for its status; only what the spooler refuses is reported.
class SpoolerBackend : public RawPrintBackend
{
public:
    SpoolerBackend();
    ~SpoolerBackend() override;

    void startJob(const QString &printer, const QString &title) override;
    void write(const QByteArray &data) override;
    void finishJob() override;

    QList<PrinterInfo> printers() override;
    std::optional<PrinterInfo> beginRun(const QString &printer) override;
    void endRun() override { m_run = Run{}; }

private:
    struct Job;
    std::unique_ptr<Job> m_job;

    // The printer of the current run as asked for and as the spooler named it.
    struct Run
    {
        bool active = false;
        QString asked;
        QByteArray queue;
    };
    Run m_run;
};
