#pragma once

#include "rawprint/rawprintbackend.h"

#include <QList>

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

    void startJob(const QString &printer, const QString &title) override;
    void write(const QByteArray &data) override;
    void finishJob() override;
};
