#pragma once

#include <QByteArray>
#include <QString>

#include "printerlist.h"

#include <optional>

// One way of getting a raw job to a printer: the system spooler, or a
// recorder for tests. Every failure throws korvat::Error whose text is
// meant for the user.
class RawPrintBackend
{
public:
    virtual ~RawPrintBackend() = default;

    // Opens a raw job named title on the named printer; an empty name means
    // the system's default printer. Nothing is open when it throws.
    virtual void startJob(const QString &printer, const QString &title) = 0;
    // Passes the bytes into the open job unchanged.
    virtual void write(const QByteArray &data) = 0;
    // Closes the open job and hands it to the spooler. The job counts as
    // closed afterwards even when this throws.
    virtual void finishJob() = 0;

    // The printers this spooler offers; none by default.
    virtual QList<PrinterInfo> printers() { return {}; }
    // Starts a run of jobs to one printer (empty: the default one) and says
    // what the spooler knows of it, or nothing when it has no such printer.
    // A back end may keep what it looked up for the jobs of the run. By
    // default every printer exists and takes jobs.
    virtual std::optional<PrinterInfo> beginRun(const QString &printer)
    {
        PrinterInfo info;
        info.name = printer;
        return info;
    }
    virtual void endRun() {}
};
