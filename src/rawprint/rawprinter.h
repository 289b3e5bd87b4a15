#pragma once

#include "rawprintbackend.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The program's printer object for raw jobs (barcode labels). Report printing
// has its own printer and shares nothing with this one: the label dialog alone
// sets the printer name here.
//
// beginDoc(), write() and endDoc() throw korvat::Error when the spooler
// refuses; the message is Indonesian followed by the spooler's own text.
class RawPrinter
{
public:
    RawPrinter();
    ~RawPrinter();
    RawPrinter(const RawPrinter &) = delete;
    RawPrinter &operator=(const RawPrinter &) = delete;

    // Document name under which the next job is spooled.
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }

    // Data pass to the printer as they are; beginDoc() refuses without it.
    void setRawMode(bool on) { m_rawMode = on; }
    bool rawMode() const { return m_rawMode; }

    // The current printer; empty means the system's default printer,
    // looked up afresh at every beginDoc().
    void setPrinterName(const QString &name) { m_printerName = name; }
    QString printerName() const { return m_printerName; }

    // Opens a job on the current printer. Throws when a job is already open,
    // raw mode is off or the spooler refuses; then no job is open.
    void beginDoc();
    // Passes the bytes into the open job unchanged; throws without an open job.
    void write(const QByteArray &data);
    // Closes the open job. No job is open afterwards, even when it throws.
    void endDoc();
    bool printing() const { return m_printing; }

    // The printers the spooler offers.
    QList<PrinterInfo> printers() { return backend().printers(); }
    // Brackets a run of jobs to the current printer, so the spooler looks it
    // up once for the run rather than once per job. beginRun() says what the
    // spooler knows of the printer, nothing when it does not exist.
    std::optional<PrinterInfo> beginRun() { return backend().beginRun(m_printerName); }
    void endRun() { backend().endRun(); }

    // Replaces the spooler, e.g. with a CaptureBackend in tests; null restores
    // the system spooler. Only while no job is open.
    void setBackend(std::unique_ptr<RawPrintBackend> backend);

private:
    RawPrintBackend &backend();

    std::unique_ptr<RawPrintBackend> m_backend;
    QString m_title;
    QString m_printerName;
    bool m_rawMode = false;
    bool m_printing = false;
};

// The one shared instance, created on first use: the printer object the
// label stream writes to, as the program has one spooler. Only the label
// dialog, the label printer choice and the tests reach for it.
RawPrinter &Printer();
