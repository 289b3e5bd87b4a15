#pragma once

#include "rawprint/rawprintbackend.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records every job and every write instead of printing; for tests.
class CaptureBackend : public RawPrintBackend
{
public:
    struct Job
    {
        QString printer; // as asked for; empty for the default printer
        QString title;
        QList<QByteArray> writes;
        bool finished = false;

        QByteArray bytes() const;
    };

    // Jobs in the order they were started.
    QList<Job> jobs;
    // From this job index on (0-based), startJob() throws as a spooler
    // would that refuses the job; -1 accepts all.
    int refuseFrom = -1;

    // The spooler's printers; while empty, every printer exists and takes
    // jobs. Otherwise an empty name means the one marked isDefault.
    QList<PrinterInfo> printerList;
    // A computer with no printer at all: none listed, none found for a run.
    bool noneInstalled = false;
    // Runs begun and ended, and the printer each run asked for.
    QStringList runs;
    int runsEnded = 0;
    // Called before each job starts, with its 0-based index.
    std::function<void(int)> beforeJob;

    QList<PrinterInfo> printers() override { return printerList; }
    std::optional<PrinterInfo> beginRun(const QString &printer) override;
    void endRun() override { ++runsEnded; }

    void startJob(const QString &printer, const QString &title) override;
    void write(const QByteArray &data) override;
    void finishJob() override;
};

// Sends the shared raw printer's jobs into a new CaptureBackend, which the
// printer owns until the next Printer().setBackend() (null: the system
// spooler again; a test's cleanup does that).
CaptureBackend *captureRawJobs();
