/*
 * Lists the Windows printers, local and connected, as PrinterInfo records, and finds one of them
 * by name without regard to case. An empty name stands for the system default. enumerate() asks
 * the spooler twice: first for the buffer size, then for the PRINTER_INFO_2W entries. It marks as
 * default the entry whose name matches defaultName(). PrinterList::printers() returns that list as
 * it is, while find() first resolves the default and then scans a fresh enumeration.
 */
#ifdef _WIN32

#include "printerlist.h"

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

// Kept apart from the spooler back end: only EnumPrinters and
// GetDefaultPrinter are used here.
namespace {
QString defaultName()
{
    DWORD size = 0;
    // The first call passes no buffer and only reports the length needed in characters; a zero
    // length means there is no default printer or the call failed.
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0)
        return {};
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(name.data(), &size))
        return {};
    return QString::fromWCharArray(name.c_str());
}

QList<PrinterInfo> enumerate()
{
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);
    QList<PrinterInfo> out;
    if (needed == 0)
        return out;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &count))
        return out;
    const QString fallback = defaultName();
    const auto *entries = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        PrinterInfo info;
        info.name = QString::fromWCharArray(entries[i].pPrinterName);
        if (entries[i].pComment)
            info.description = QString::fromWCharArray(entries[i].pComment);
        info.isDefault = info.name.compare(fallback, Qt::CaseInsensitive) == 0;
        info.stopped = (entries[i].Status & PRINTER_STATUS_PAUSED) != 0;
        info.accepting = (entries[i].Status & PRINTER_STATUS_PENDING_DELETION) == 0;
        out.append(info);
    }
    return out;
}
} // namespace

namespace PrinterList {

QList<PrinterInfo> printers()
{
    return enumerate();
}

std::optional<PrinterInfo> find(const QString &name)
{
    const QString wanted = name.isEmpty() ? defaultName() : name;
    if (wanted.isEmpty())
        return std::nullopt;
    for (const PrinterInfo &info : enumerate()) {
        if (info.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return info;
    }
    return std::nullopt;
}

} // namespace PrinterList

#endif
