#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// What the system spooler knows of its printers: CUPS destinations, or the
// Windows spooler's local and connected printers. Only the spooler is asked,
// never the device.
struct PrinterInfo
{
    QString name;        // the queue name jobs are sent to
    QString description; // the spooler's own label for it, may be empty
    bool isDefault = false;
    bool stopped = false;  // paused by the spooler or its owner
    bool accepting = true; // takes new jobs
};

Q_DECLARE_METATYPE(PrinterInfo)

namespace PrinterList {

// Every printer the spooler offers, the default one marked; empty when there
// is none or no spooler answers.
QList<PrinterInfo> printers();

// The named printer, or the system's default one for an empty name; nothing
// when no such printer exists.
std::optional<PrinterInfo> find(const QString &name);

} // namespace PrinterList
