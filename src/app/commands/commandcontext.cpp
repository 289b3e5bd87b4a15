/*
 * Helpers the main window's commands use to read the grid, its stored rows and the open database.
 */
#include "commandcontext.h"

#include "core/gridcells.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QFileInfo>

QString CommandContext::databaseFolder() const
{
    // A server register has no folder: its files go to the working folder.
    if (dmAset.DBCon.Server())
        return QDir::currentPath();
    return QFileInfo(dmAset.FilePath()).absolutePath();
}

AsetRecord CommandContext::shownAset(int row) const
{
    // Grid row 1 is model row 0, since the grid's row 0 is the header.
    const int r = row - 1;
    const auto text = [&](AsetGridModel::Column column) {
        const std::string_view bytes = rows.utf8(r, column);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    };
    AsetRecord shown;
    shown.noidx = parseRowKey(text(AsetGridModel::ColNoIdx));
    shown.useraset = text(AsetGridModel::ColUser);
    shown.noaset = text(AsetGridModel::ColNoAset);
    // Date and price come as stored values, not display texts, so nothing is parsed back.
    shown.tglbeli = rows.tglbeli(r);
    shown.namaaset = text(AsetGridModel::ColNamaBarang);
    shown.harga = rows.harga(r);
    shown.noserial = text(AsetGridModel::ColNoSerial);
    shown.keterangan = text(AsetGridModel::ColKeterangan);
    // Only whether it is deleted shows.
    shown.status = rows.isDeleted(r) ? QStringLiteral("0") : QStringLiteral("1");
    return shown;
}

bool CommandContext::adaAset() const
{
    // Row 0 is the header, so two rows mean at least one asset.
    if (grid.RowCount() >= 2)
        return true;
    Dialogs::Peringatan(parent, QStringLiteral("Silahkan buka atau cari aset untuk memuat data"));
    return false;
}

qint64 CommandContext::currentKey() const
{
    return parseRowKey(grid.Cells(AsetGridModel::ColNoIdx, grid.Row()));
}

std::vector<qint64> CommandContext::listedKeys() const
{
    std::vector<qint64> keys;
    keys.reserve(size_t(grid.RowCount() - 1));
    // Rows from 1 onward, one key per listed asset in grid order.
    for (int r = 1; r < grid.RowCount(); ++r)
        keys.push_back(parseRowKey(grid.Cells(AsetGridModel::ColNoIdx, r)));
    return keys;
}
