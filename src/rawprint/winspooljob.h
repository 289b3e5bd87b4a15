#pragma once

#include <cstddef>
#include <string>

// One raw job through the Windows spooler with the "RAW" data type, so the
// bytes reach the printer as they are. Plain Windows API without Qt, so that
// it builds on its own with a cross compiler.
//
// Every call returns an empty text when it worked, else a text for the user
// (Indonesian) that says what failed followed by the system's own reason.
class WinSpoolJob
{
public:
    WinSpoolJob() = default;
    WinSpoolJob(const WinSpoolJob &) = delete;
    WinSpoolJob &operator=(const WinSpoolJob &) = delete;
    // Ends and closes a job that is still open.
    ~WinSpoolJob();

    // Opens a job named title on the named printer; an empty name means the
    // system's default printer. Nothing is open when it fails.
    std::wstring start(const std::wstring &printer, const std::wstring &title);
    // Passes size bytes into the open job unchanged.
    std::wstring write(const char *data, std::size_t size);
    // Ends the job and hands it to the spooler. The job counts as closed
    // afterwards even when this fails.
    std::wstring finish();

private:
    void *m_printer = nullptr; // the printer's HANDLE while a job is open
};
