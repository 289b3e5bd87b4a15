#pragma once

#include <QIcon>

// Small pictures for the toolbar and menu, drawn so the program ships no
// image files.
namespace Icons {
QIcon cari();
QIcon tambah();
QIcon cetak();
QIcon barcode();
QIcon keluar();
// The program's own picture, for the window frame and task bar.
QIcon korvat();
} // namespace Icons
