#include "icons.h"

namespace Icons {

namespace {
// SVG drawings; PNGs drawn from them where Qt has no SVG module (Windows).
QIcon svg(const char *name)
{
    return QIcon(QStringLiteral(":/icons/") + QLatin1String(name) + QLatin1String(KORVAT_ICON_SUFFIX));
}
} // namespace

QIcon cari()
{
    return svg("cari");
}
QIcon tambah()
{
    return svg("tambah");
}
QIcon cetak()
{
    return svg("cetak");
}
QIcon barcode()
{
    return svg("barcode");
}
QIcon keluar()
{
    return svg("keluar");
}

QIcon korvat()
{
    // Rendered once at the sizes window frames and task bars ask for, so a
    // window manager that takes the icon's sizes gets them all.
    const QIcon drawing = svg("korvat");
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawing.pixmap(QSize(side, side)));
    return icon;
}

} // namespace Icons
