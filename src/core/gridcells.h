#pragma once

#include <QString>

// Read access to the asset grid as the commands see it: row 0 is the header
// row, data rows are 1 .. RowCount() - 1, columns are the 14 grid columns.
// Reports and label runs read the grid through this, never the database.
class GridCells
{
public:
    virtual ~GridCells() = default;

    // Header row included, so an empty grid has 1.
    virtual int RowCount() const = 0;
    // The current row; a data row whenever there is one, 0 on an empty grid.
    virtual int Row() const = 0;
    // Display text of a cell; empty outside the grid.
    virtual QString Cells(int col, int row) const = 0;
    // Display texts of count cells of a data row, from column first on, into
    // out. A grid that formats a whole row at once overrides this for speed.
    virtual void RowCells(int row, int first, int count, QString *out) const
    {
        for (int i = 0; i < count; ++i)
            out[i] = Cells(first + i, row);
    }
};
