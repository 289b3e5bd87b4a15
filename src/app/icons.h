#pragma once

#include <QIcon>

// The pictures of the toolbar and menu, and the program's own, from the SVG
// files built into the program (src/app/icons/, and the installed icon of
// packaging/). Qt reads them through its SVG plugins (Debian's libqt6svg6).
namespace Icons {
QIcon cari();
QIcon tambah();
QIcon cetak();
QIcon barcode();
QIcon keluar();
// The program's own picture, for the window frame and task bar.
QIcon korvat();
} // namespace Icons
