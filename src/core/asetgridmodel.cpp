/*
 * Table model for the asset grid that keeps its rows compactly. The six text fields of all rows,
 * plus any unreadable purchase date, sit back to back in one UTF-8 arena string, and each Row
 * holds offsets into it along with the parsed date, the price and a deleted flag. load replaces
 * all rows from a query inside a model reset. cellText, rowTexts and utf8 read them back,
 * formatting prices, dates and the five depreciation values on demand, and rowTexts shares those
 * texts through caches that load empties.
 */
#include "asetgridmodel.h"

#include "datamodule.h"
#include "formats.h"

#include <QColor>

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {
// Column titles indexed by column number; headerText gives an empty text outside them.
const char *const kHeaders[AsetGridModel::ColumnCount] = {
    "NoIdx",        "No.",           "User",         "No. Aset",   "Tgl. Pembelian",
    "Nama Barang",  "Harga",         "No. Serial",   "Keterangan", "Depresisi I",
    "Depresisi II", "Depresisi III", "Depresisi IV", "Depresisi V"};

bool rightAligned(int column)
{
    // The price and every depreciation column from ColDepresiasi1 on are right-aligned, in headers
    // and cells alike.
    return column == AsetGridModel::ColHarga || column >= AsetGridModel::ColDepresiasi1;
}
} // namespace

AsetGridModel::AsetGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int AsetGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AsetGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString AsetGridModel::headerText(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kHeaders[column]) : QString();
}

QVariant AsetGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return headerText(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(
            (rightAligned(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    // Example: section ColDepresiasi1 + 2 gives the tooltip for year 3.
    if (role == Qt::ToolTipRole && section >= ColDepresiasi1 && section <= ColDepresiasi5)
        return QStringLiteral("Nilai buku pada akhir tahun ke-%1 dari lima tahun masa manfaat "
                              "(penyusutan garis lurus)")
            .arg(section - ColDepresiasi1 + 1);
    return {};
}

QVariant AsetGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::ForegroundRole:
        // Decided by the shown item name, as everything that reads the grid does.
        if (cellText(index.row(), ColNamaBarang).endsWith(u'*'))
            return QColor(255, 0, 0);
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(
            (rightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    default:
        return {};
    }
}

QString AsetGridModel::text(const Row &row, Text which) const
{
    const quint32 from = row.start[which];
    // start[which] and start[which + 1] bound the text in the arena; example: starts 100 and 105
    // give the five bytes at offsets 100 to 104.
    return QString::fromUtf8(m_arena.data() + from, qsizetype(row.start[which + 1] - from));
}

bool AsetGridModel::isDeleted(int row) const
{
    return row >= 0 && row < rowCount() && m_rows[row].deleted;
}

QString AsetGridModel::unreadableDatesWarning(const std::vector<int> &rows) const
{
    if (rows.empty())
        return {};
    // Enough to find them; the rest are named by their count.
    const int named = std::min<int>(int(rows.size()), 10);
    QStringList numbers, stored;
    for (int i = 0; i < named; ++i) {
        numbers << cellText(rows[i], ColNoAset);
        QString text = cellText(rows[i], ColTglBeli);
        // Stored texts longer than 40 characters are cut to 40 plus an ellipsis.
        if (text.size() > 40)
            text = text.left(40) + QChar(0x2026);
        stored << u'"' + text + u'"';
    }
    QString more;
    // Example: 13 rows name the first 10 and add " dan 3 lainnya" both after the numbers and after
    // the stored texts.
    if (int(rows.size()) > named)
        more = QStringLiteral(" dan %1 lainnya").arg(int(rows.size()) - named);
    return QStringLiteral("Tanggal pembelian aset %1%2 tidak dapat dibaca: %3%4. Pilih tanggalnya "
                          "lagi lewat Perbarui Data Aset.")
        .arg(numbers.join(QStringLiteral(", ")), more, stored.join(QStringLiteral(", ")), more);
}

std::string_view AsetGridModel::utf8(int row, int column) const
{
    Text which;
    // Only the six arena text columns have bytes to give; every other column gives an empty view.
    switch (column) {
    case ColNoIdx:
        which = TxNoIdx;
        break;
    case ColUser:
        which = TxUser;
        break;
    case ColNoAset:
        which = TxNoAset;
        break;
    case ColNamaBarang:
        which = TxNama;
        break;
    case ColNoSerial:
        which = TxSerial;
        break;
    case ColKeterangan:
        which = TxKet;
        break;
    default:
        return {};
    }
    // Unlike cellText, this does not range-check the row, so callers pass an index below
    // rowCount().
    const Row &r = m_rows[size_t(row)];
    return std::string_view(m_arena.data() + r.start[which], r.start[which + 1] - r.start[which]);
}

QString AsetGridModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row &r = m_rows[row];
    switch (column) {
    case ColNoIdx:
        return text(r, TxNoIdx);
    case ColNo:
        return QString::number(row + 1);
    case ColUser:
        return text(r, TxUser);
    case ColNoAset:
        return text(r, TxNoAset);
    case ColTglBeli:
        // A readable date is formatted; otherwise the raw stored text from the arena is shown.
        return r.tglbeli.isValid() ? Formats::tanggal(r.tglbeli) : text(r, TxTgl);
    case ColNamaBarang:
        return r.deleted ? text(r, TxNama) + u'*' : text(r, TxNama);
    case ColHarga:
        return Formats::harga(r.harga);
    case ColNoSerial:
        return text(r, TxSerial);
    case ColKeterangan:
        return text(r, TxKet);
    case ColDepresiasi1:
    case ColDepresiasi2:
    case ColDepresiasi3:
    case ColDepresiasi4:
    case ColDepresiasi5:
        return Formats::nilai(Depresiasi::of(r.harga).tampil(column - ColDepresiasi1));
    default:
        return {};
    }
}

void AsetGridModel::rowTexts(int row, int first, int count, QString *out) const
{
    // Out of range, all count slots of out are set to empty texts; out must hold count texts.
    if (row < 0 || row >= rowCount()) {
        for (int i = 0; i < count; ++i)
            out[i] = QString();
        return;
    }
    const Row &r = m_rows[size_t(row)];
    // Registers repeat prices and purchase dates (a batch of chairs bought on
    // one day): their texts are made once and shared, which saves both the
    // formatting and the memory of a copied list.
    if (m_shared.size() >= 4096)
        m_shared.clear();
    // Both caches are cleared at 4096 entries to bound their memory; the entry for this price is
    // made on first use and filled once below.
    Shared &money = m_shared[r.harga];
    if (money.nilai[0].isNull()) { // nilai() never gives an empty text
        money.harga = Formats::harga(r.harga);
        const Depresiasi d = Depresiasi::of(r.harga);
        for (int k = 0; k < 5; ++k)
            money.nilai[size_t(k)] = Formats::nilai(d.tampil(k));
    }
    // Price, depreciation and readable-date columns come from the shared texts; the rest go
    // through cellText.
    for (int i = 0; i < count; ++i) {
        const int column = first + i;
        if (column == ColHarga)
            out[i] = money.harga;
        else if (column >= ColDepresiasi1 && column <= ColDepresiasi5)
            out[i] = money.nilai[size_t(column - ColDepresiasi1)];
        else if (column == ColTglBeli && r.tglbeli.isValid())
            out[i] = sharedDate(r.tglbeli);
        else
            out[i] = cellText(row, column);
    }
}

QString AsetGridModel::sharedDate(const QDate &date) const
{
    if (m_dates.size() >= 4096)
        m_dates.clear();
    // Keyed by Julian day, so each distinct date is formatted once until the cache is cleared.
    QString &text = m_dates[date.toJulianDay()];
    if (text.isNull())
        text = Formats::tanggal(date);
    return text;
}

AsetGridModel::LoadResult AsetGridModel::load(TSQLQuery &query, const QString &reselectKey)
{
    LoadResult result;
    // Looked up once per statement, not per row.
    const int fNoIdx = query.FieldIndex("noidx");
    const int fUser = query.FieldIndex("useraset");
    const int fNoAset = query.FieldIndex("noaset");
    const int fTgl = query.FieldIndex("tglbeli");
    const int fNama = query.FieldIndex("namaaset");
    const int fHarga = query.FieldIndex("harga");
    const int fSerial = query.FieldIndex("noserial");
    const int fKet = query.FieldIndex("keterangan");
    const int fStatus = query.FieldIndex("status");
    // The six text columns in arena order, then status.
    const int textFields[TxTgl + 1] = {fNoIdx, fUser, fNoAset, fNama, fSerial, fKet, fStatus};
    // Slot TxTgl of texts and lengths carries the status field, not the date; the date is read
    // separately with TryDate.
    const char *texts[TxTgl + 1];
    int lengths[TxTgl + 1];
    const QByteArray key = reselectKey.toUtf8();

    // A reload mostly lists about as much as before: the rows go into the
    // storage of the old ones, which saves growing it and a page fault for
    // every fresh page. The views wait for the reset to end.
    beginResetModel();
    std::vector<Row> rows = std::move(m_rows);
    std::string arena = std::move(m_arena);
    rows.clear();
    arena.clear();
    // publish moves the rows in, empties both caches and ends the reset; it runs on success and on
    // failure alike.
    auto publish = [&] {
        m_rows = std::move(rows);
        m_arena = std::move(arena);
        m_shared.clear();
        m_dates.clear();
        endResetModel();
    };

    try {
        for (; !query.Eof(); query.Next()) {
            Row row;
            row.start[0] = quint32(arena.size());
            query.Texts(textFields, TxTgl + 1, texts, lengths);
            // The reselect index is the first row whose noidx bytes equal the key exactly; an
            // empty key never matches.
            if (!key.isEmpty() && result.reselect < 0 && key.size() == lengths[TxNoIdx] &&
                std::memcmp(texts[TxNoIdx], key.constData(), size_t(key.size())) == 0)
                result.reselect = int(rows.size());
            // The row's texts grow the arena once, not once a field.
            size_t total = 0;
            for (int t = 0; t < TxTgl; ++t)
                total += size_t(lengths[t]);
            size_t at = arena.size();
            arena.resize(at + total);
            for (int t = 0; t < TxTgl; ++t) {
                std::memcpy(&arena[at], texts[t], size_t(lengths[t]));
                at += size_t(lengths[t]);
                // Example: texts of 2, 3, 3, 5, 0 and 0 bytes from offset 100 give start 100, 102,
                // 105, 108, 113, 113, 113.
                row.start[t + 1] = quint32(at);
            }
            row.tglbeli = query.TryDate(fTgl);
            // An unreadable date keeps its raw text as a seventh arena piece and records the row
            // for the warning; a readable one adds no bytes.
            if (!row.tglbeli.isValid()) {
                int length = 0;
                const char *bytes = query.Text(fTgl, &length);
                arena.append(bytes, size_t(length));
                result.unreadableDates.push_back(int(rows.size()));
            }
            row.start[TxTgl + 1] = quint32(arena.size());
            row.harga = query.AsFloat(fHarga);
            // Any status other than exactly "1", an empty one included, marks the row deleted.
            row.deleted = !(lengths[TxTgl] == 1 && texts[TxTgl][0] == '1');
            rows.push_back(row);
            result.nilai += row.harga;
            result.depresiasi.add(Depresiasi::of(row.harga));
        }
    } catch (...) {
        query.Close(); // a read stopped halfway would hold the file
        // The rows read before the failure become the model, so the reset is always ended before
        // the error goes on.
        publish();
        throw;
    }
    result.count = int(rows.size());
    // A search that lists far fewer rows than before gives the room back.
    if (rows.capacity() > 2 * rows.size()) {
        // Example: room for 10000 rows holding 3000 is more than twice the size, so rows and arena
        // both shrink.
        rows.shrink_to_fit();
        arena.shrink_to_fit();
    }
    publish();
    return result;
}
