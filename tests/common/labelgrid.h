#pragma once

#include "core/gridcells.h"

#include <QList>

// A grid that holds what a label reads: the asset number (column 3) and the
// item name (column 5). Rows 1.. are the assets; row 0 is the header.
struct Asset
{
    QString kode;
    QString nama;
};

class LabelGrid : public GridCells
{
public:
    QList<Asset> assets;
    int current = 1;

    int RowCount() const override { return int(assets.size()) + 1; }
    int Row() const override { return current; }
    QString Cells(int col, int row) const override
    {
        if (row < 1 || row > assets.size())
            return {};
        return col == 3 ? assets[row - 1].kode : col == 5 ? assets[row - 1].nama : QString();
    }
};
