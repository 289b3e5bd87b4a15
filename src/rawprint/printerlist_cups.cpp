/*
 * Lists printers through CUPS on every system except Windows. infoOf turns one destination and its
 * options into a PrinterInfo; printers lists every destination, and find looks up one by name or
 * the default. Each call gets its own destination array from CUPS and frees it before returning,
 * so nothing is kept between calls.
 */
#ifndef _WIN32

#include "printerlist.h"

#include <cups/cups.h>

namespace {
PrinterInfo infoOf(const cups_dest_t &dest)
{
    PrinterInfo info;
    info.name = QString::fromUtf8(dest.name);
    info.isDefault = dest.is_default != 0;
    const auto option = [&dest](const char *name) {
        return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options));
    };
    info.description = option("printer-info");
    // IPP printer-state: 3 idle, 4 processing, 5 stopped.
    info.stopped = option("printer-state") == QLatin1String("5");
    // Only an explicit "false" marks a printer as refusing jobs, so a destination without this
    // option counts as accepting.
    info.accepting = option("printer-is-accepting-jobs") != QLatin1String("false");
    return info;
}
} // namespace

namespace PrinterList {

QList<PrinterInfo> printers()
{
    cups_dest_t *dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QList<PrinterInfo> out;
    for (int i = 0; i < n; ++i)
        out.append(infoOf(dests[i]));
    cupsFreeDests(n, dests);
    return out;
}

std::optional<PrinterInfo> find(const QString &name)
{
    const QByteArray wanted = name.toUtf8();
    // A null name gives the user's default: LPDEST, PRINTER, lpoptions, then
    // the server's default.
    cups_dest_t *dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.isEmpty() ? nullptr : wanted.constData(), nullptr);
    if (!dest)
        return std::nullopt;
    PrinterInfo info = infoOf(*dest);
    // infoOf has already copied every string into QStrings, so freeing the destination here leaves
    // info intact.
    cupsFreeDests(1, dest);
    return info;
}

} // namespace PrinterList

#endif
