#pragma once

#include <QString>
#include <QVariantList>

// The column the asset list is ordered by; None keeps the file's own order.
enum class SortBy { None, User, NoAset, TglPembelian, NamaBarang, Harga };

struct AsetQuery
{
    QString sql;
    QVariantList params; // bound to the ? placeholders, in order
};

// The asset list statement for the search box text, the sort choice and the
// show-deleted switch. Asset and serial numbers match when they begin with
// the search text, user and item name when they contain it, ASCII letters
// without regard to case; "%" and "_" in the text match themselves.
AsetQuery composeAsetQuery(const QString &search, SortBy sort, bool showDeleted);
// As above, narrowed to the assets registered in room idruang (table
// asetlokasi, which must exist); idruang 0 narrows nothing, below 0 lists
// none (a file without room data).
AsetQuery composeAsetQuery(const QString &search, SortBy sort, bool showDeleted, qint64 idruang);
