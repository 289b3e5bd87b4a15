#pragma once

#include "core/asetgridmodel.h"
#include "core/datamodule.h"

#include <QString>

#include <functional>
#include <vector>

class GridCells;
class QWidget;

// What every command of the main window works on, gathered by the window as
// the command starts. Commands read the list from the grid, never from the
// window's widgets, and change what it shows only through Baca_Aset.
struct CommandContext
{
    // The main window: the parent of every box and dialog a command opens.
    QWidget *parent;
    // The grid: row 0 the header, cells by AsetGridModel::Column.
    const GridCells &grid;
    // The same rows with their stored values, for writers that want numbers
    // and raw texts rather than display texts.
    const AsetGridModel &rows;
    TdmAset &dmAset;
    // As the caption shows them.
    const OrgDetails &org;
    // Count, total value and depreciation totals of the last load that
    // succeeded, as the status bar and the hidden total fields show them.
    const AsetGridModel::LoadResult &loaded;
    // The search box's text as it is now, untrimmed.
    QString search;
    // Reloads the grid and makes the row with that key current; every
    // command that changes the data ends with it.
    std::function<void(const QString &key)> Baca_Aset;
    // New organisation details for the caption and the reports.
    std::function<void(const OrgDetails &org)> setOrganisasi;

    // The asset of a grid row (row 0 the header) as the list showed it, for
    // a write that must find it unchanged.
    AsetRecord shownAset(int row) const;

    // Whether the list has an asset to work on; says "Silahkan buka atau
    // cari aset untuk memuat data" when it has none.
    bool adaAset() const;
    // The key of the current row, and the keys of every listed asset.
    qint64 currentKey() const;
    std::vector<qint64> listedKeys() const;

    // The folder of the open database, where backups go by default.
    QString databaseFolder() const;
};
