#include "icons.h"

namespace Icons {

namespace {
QIcon svg(const char *name)
{
    return QIcon(QStringLiteral(":/icons/") + QLatin1String(name));
}
} // namespace

QIcon cari()
{
    return svg("cari.svg");
}
QIcon tambah()
{
    return svg("tambah.svg");
}
QIcon cetak()
{
    return svg("cetak.svg");
}
QIcon barcode()
{
    return svg("barcode.svg");
}
QIcon keluar()
{
    return svg("keluar.svg");
}

QIcon korvat()
{
    // Rendered once at the sizes window frames and task bars ask for, so a
    // window manager that takes the icon's sizes gets them all.
    const QIcon drawing = svg("korvat.svg");
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawing.pixmap(QSize(side, side)));
    return icon;
}

} // namespace Icons
