#pragma once

#include "core/gridcells.h"

#include <QList>
#include <QStringList>

// A grid of 14 columns for the report tests; row 0 is the header.
class FakeGrid : public GridCells
{
public:
    FakeGrid() { rows.append(QStringList(14, QStringLiteral("hdr"))); }

    int RowCount() const override { return int(rows.size()); }
    int Row() const override { return rows.size() > 1 ? 1 : 0; }
    QString Cells(int col, int row) const override { return rows.value(row).value(col); }

    // An asset row whose cells say where they are: "c3r2" etc.; column 1 is
    // the running number.
    void addRows(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int r = int(rows.size());
            QStringList row;
            for (int c = 0; c < 14; ++c)
                row << QStringLiteral("c%1r%2").arg(c).arg(r);
            row[1] = QString::number(r);
            rows.append(row);
        }
    }

    QList<QStringList> rows;
};
