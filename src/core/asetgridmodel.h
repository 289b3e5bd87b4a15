#pragma once

#include "depresiasi.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>

#include <array>
#include <string>
#include <string_view>
#include <vector>

class TSQLQuery;

// The rows of the asset grid. Values are kept typed (texts as UTF-8 in one
// arena) and formatted only when a cell is asked for, so a list of a hundred
// thousand assets loads fast and stays small.
class AsetGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        ColNoIdx,
        ColNo,
        ColUser,
        ColNoAset,
        ColTglBeli,
        ColNamaBarang,
        ColHarga,
        ColNoSerial,
        ColKeterangan,
        ColDepresiasi1,
        ColDepresiasi2,
        ColDepresiasi3,
        ColDepresiasi4,
        ColDepresiasi5,
        ColumnCount
    };

    struct LoadResult
    {
        int count = 0;
        double nilai = 0; // sum of prices
        TotalDepresiasi depresiasi;
        int reselect = -1; // model row whose key matched, -1 for none
        // Model rows whose purchase date reads as no date, in load order.
        std::vector<int> unreadableDates;
    };

    explicit AsetGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Replaces the rows with the result rows of query, from its current row
    // to its end. A purchase date that reads as no date does not stop the
    // load: its cell shows the stored text. If the query fails while
    // stepping, the rows before it are kept and the error is thrown.
    LoadResult load(TSQLQuery &query, const QString &reselectKey);

    // Display text of a data row's cell (model row, 0-based).
    QString cellText(int row, int column) const;
    // cellText() of count columns from first on, into out; the report feed
    // copies whole rows, and the row's depreciation is worked out once.
    void rowTexts(int row, int first, int count, QString *out) const;
    bool isDeleted(int row) const;
    // The warning that names the asset numbers and stored texts of those
    // rows; empty for none.
    QString unreadableDatesWarning(const std::vector<int> &rows) const;
    // Stored values of a data row (model row, 0-based) for writers that want
    // numbers and dates, not display texts. utf8() takes ColNoIdx, ColUser,
    // ColNoAset, ColNamaBarang (without the deleted marker), ColNoSerial or
    // ColKeterangan; other columns give empty text.
    std::string_view utf8(int row, int column) const;
    QDate tglbeli(int row) const { return m_rows[size_t(row)].tglbeli; }
    double harga(int row) const { return m_rows[size_t(row)].harga; }
    static QString headerText(int column);

private:
    // TxTgl holds the stored purchase date only when it reads as no date.
    enum Text { TxNoIdx, TxUser, TxNoAset, TxNama, TxSerial, TxKet, TxTgl, TextCount };
    struct Row
    {
        quint32 start[TextCount + 1]; // text i is arena[start[i], start[i+1])
        QDate tglbeli;                // invalid when unreadable
        double harga;
        bool deleted;
    };
    QString text(const Row &row, Text which) const;

    QString sharedDate(const QDate &date) const;

    std::vector<Row> m_rows;
    std::string m_arena;
    // Texts shared between rows by rowTexts(): the money texts of a price,
    // the date text of a day.
    struct Shared
    {
        QString harga;
        std::array<QString, 5> nilai;
    };
    mutable QHash<double, Shared> m_shared;
    mutable QHash<qint64, QString> m_dates;
};
