/*
 * Drives one raw job through the Windows spooler. start() turns an empty name into the default
 * printer, opens the printer and starts a document with the RAW data type. write() feeds the bytes
 * in pieces, and finish() ends the document and closes the handle. m_printer holds the handle only
 * while a job is open. Each failure path releases what it opened before returning a message built
 * with systemMessage().
 */
#ifdef _WIN32

#include "winspooljob.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cwchar>

namespace {
// The text of GetLastError(), read before anything else can change it.
std::wstring systemMessage()
{
    const DWORD code = GetLastError();
    wchar_t *buffer = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, which LocalFree releases;
    // buffer stays null when there is no message for the code.
    std::wstring text = buffer ? std::wstring(buffer) : std::wstring();
    LocalFree(buffer);
    // System messages end with a line break.
    const std::size_t end = text.find_last_not_of(L" \t\r\n");
    // For a text that is all whitespace, find_last_not_of gives npos and the text is cleared, so
    // the numeric code is reported instead.
    text.erase(end == std::wstring::npos ? 0 : end + 1);
    if (text.empty())
        text = L"kode " + std::to_wstring(code);
    return text;
}

std::wstring refused(const std::wstring &what, const std::wstring &reason)
{
    return what + L": " + reason;
}

std::wstring quoted(const std::wstring &name)
{
    return L"\"" + name + L"\"";
}

HANDLE handleOf(void *printer)
{
    return static_cast<HANDLE>(printer);
}
} // namespace

WinSpoolJob::~WinSpoolJob()
{
    if (m_printer) {
        EndDocPrinter(handleOf(m_printer));
        ClosePrinter(handleOf(m_printer));
    }
}

std::wstring WinSpoolJob::start(const std::wstring &printer, const std::wstring &title)
{
    if (m_printer)
        return L"Pekerjaan cetak sebelumnya masih terbuka";

    std::wstring name = printer;
    if (name.empty()) {
        DWORD size = 0;
        GetDefaultPrinterW(nullptr, &size);
        if (size == 0)
            return refused(L"Printer bawaan tidak ditemukan", systemMessage());
        // size now holds the length in characters including the terminator; the second call fills
        // the string, and the resize below drops the trailing nulls.
        name.assign(size, L'\0');
        if (!GetDefaultPrinterW(&name[0], &size))
            return refused(L"Printer bawaan tidak ditemukan", systemMessage());
        name.resize(std::wcslen(name.c_str()));
    }

    HANDLE handle = nullptr;
    if (!OpenPrinterW(&name[0], &handle, nullptr))
        return refused(L"Printer " + quoted(name) + L" tidak dapat dibuka", systemMessage());

    std::wstring docName = title;
    // DOC_INFO_1W takes writable strings, so the title and the data type are copied into local
    // buffers that outlive the call.
    wchar_t dataType[] = L"RAW";
    DOC_INFO_1W info = {};
    info.pDocName = &docName[0];
    info.pOutputFile = nullptr;
    info.pDatatype = dataType;
    if (StartDocPrinterW(handle, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
        // The reason is read before ClosePrinter, which could change the last error.
        const std::wstring reason = systemMessage();
        ClosePrinter(handle);
        return refused(L"Printer " + quoted(name) + L" menolak pekerjaan cetak", reason);
    }
    m_printer = handle;
    return {};
}

std::wstring WinSpoolJob::write(const char *data, std::size_t size)
{
    if (!m_printer)
        return L"Tidak ada pekerjaan cetak yang terbuka";
    const std::wstring what = L"Data tidak dapat dikirim ke printer";
    // WritePrinter counts in DWORDs; a larger buffer goes in pieces.
    std::size_t sent = 0;
    while (sent < size) {
        const DWORD piece = DWORD(std::min<std::size_t>(size - sent, 0x40000000));
        DWORD written = 0;
        if (!WritePrinter(handleOf(m_printer), const_cast<char *>(data + sent), piece, &written))
            return refused(what, systemMessage());
        // sent grows only by what was actually written, so a short write reports the true amount,
        // e.g. "hanya 100 dari 300 byte terkirim".
        sent += written;
        if (written != piece)
            return refused(what, L"hanya " + std::to_wstring(sent) + L" dari " +
                                     std::to_wstring(size) + L" byte terkirim");
    }
    return {};
}

std::wstring WinSpoolJob::finish()
{
    if (!m_printer)
        return L"Tidak ada pekerjaan cetak yang terbuka";
    const HANDLE handle = handleOf(m_printer);
    // The handle is cleared before ending, so the object holds no job afterwards whatever
    // EndDocPrinter returns, and the destructor will not end the job a second time.
    m_printer = nullptr;
    const bool ended = EndDocPrinter(handle) != FALSE;
    const std::wstring reason = ended ? std::wstring() : systemMessage();
    ClosePrinter(handle);
    if (!ended)
        return refused(L"Pekerjaan cetak tidak dapat diselesaikan", reason);
    return {};
}

#endif
