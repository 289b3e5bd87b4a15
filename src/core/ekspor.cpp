/*
 * Turns the grid's rows into an eight-column CSV file or an xlsx sheet that adds five depreciation
 * columns, and words a warning about cut texts. Both writers read each row through the grid's
 * accessors in grid order and call commit only after the last row. toFile dispatches by file type.
 * xlsx reports the grid rows whose texts were cut, and pesanDipotong turns those into sheet row
 * numbers for the user.
 */
#include "ekspor.h"

#include "asetgridmodel.h"
#include "depresiasi.h"
#include "lembarkerja.h"

namespace Ekspor {

namespace {
const char *const kColumns[] = {"No. Aset", "User",       "Tgl. Pembelian", "Nama Barang",
                                "Harga",    "No. Serial", "Keterangan",     "Status"};
const char *const kDepresiasi[] = {"Depresisi I", "Depresisi II", "Depresisi III", "Depresisi IV",
                                   "Depresisi V"};
// Written by one loop before the date column, in this order, matching the first two headers.
const int kTextColumns[] = {AsetGridModel::ColNoAset, AsetGridModel::ColUser};
} // namespace

QStringList columnNames()
{
    QStringList names;
    for (const char *c : kColumns)
        names << QString::fromUtf8(c);
    return names;
}

void csv(const AsetGridModel &grid, const QString &path)
{
    LembarKerja::Csv out(path);
    for (const char *c : kColumns)
        out.field(std::string_view(c));
    out.endLine();
    const int rows = grid.rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int col : kTextColumns)
            out.field(grid.utf8(r, col));
        out.date(grid.tglbeli(r));
        out.field(grid.utf8(r, AsetGridModel::ColNamaBarang));
        out.whole(grid.harga(r));
        out.field(grid.utf8(r, AsetGridModel::ColNoSerial));
        out.field(grid.utf8(r, AsetGridModel::ColKeterangan));
        out.field(std::string_view(grid.isDeleted(r) ? "Dihapus" : "Aktif"));
        out.endLine();
    }
    out.commit();
}

QList<int> xlsx(const AsetGridModel &grid, const QString &path)
{
    QList<int> cut;
    LembarKerja::Xlsx book(path, "Aset");
    // Eight data columns followed by the five depreciation columns, thirteen widths in all.
    const double widths[] = {14, 18, 14, 30, 14, 18, 36, 9, 14, 14, 14, 14, 14};
    book.widths(widths, 13);
    book.freezeRows(1);
    book.header(0, 0, kColumns, 8);
    book.header(0, 8, kDepresiasi, 5);

    const int rows = grid.rowCount();
    for (int r = 0; r < rows; ++r) {
        // Sheet row 0 holds the header, so grid row r lands on sheet row r + 1.
        const int row = r + 1;
        bool dipotong = book.text(row, 0, grid.utf8(r, AsetGridModel::ColNoAset));
        dipotong |= book.text(row, 1, grid.utf8(r, AsetGridModel::ColUser));
        book.date(row, 2, grid.tglbeli(r));
        dipotong |= book.text(row, 3, grid.utf8(r, AsetGridModel::ColNamaBarang));
        const double harga = grid.harga(r);
        book.number(row, 4, harga, book.money());
        dipotong |= book.text(row, 5, grid.utf8(r, AsetGridModel::ColNoSerial));
        dipotong |= book.text(row, 6, grid.utf8(r, AsetGridModel::ColKeterangan));
        if (dipotong)
            cut << r;
        // The status text is fixed and short, so its result is not counted as a cut.
        book.text(row, 7, std::string_view(grid.isDeleted(r) ? "Dihapus" : "Aktif"));
        // Depreciation is computed from the price as read, not taken from the grid.
        const Depresiasi d = Depresiasi::of(harga);
        for (int k = 0; k < 5; ++k)
            book.number(row, 8 + k, d.tampil(k), book.money());
    }
    book.commit();
    return cut;
}

QList<int> toFile(const AsetGridModel &grid, const QString &path)
{
    if (LembarKerja::jenisBerkas(path) == LembarKerja::Jenis::Csv) {
        csv(grid, path);
        // CSV fields are never cut, so no rows are reported.
        return {};
    }
    return xlsx(grid, path);
}

QString pesanDipotong(const AsetGridModel &grid, const QList<int> &rows)
{
    if (rows.isEmpty())
        return {};
    constexpr int kDisebut = 10;
    QStringList names;
    // Adding 2 gives the 1-based sheet row below the header: grid row 0 is sheet row 2. With 13
    // cut rows, ten are named and "dan 3 baris lain" follows.
    for (int i = 0; i < rows.size() && i < kDisebut; ++i)
        names << QStringLiteral("baris %1 (No. Aset \"%2\")")
                     .arg(rows[i] + 2)
                     .arg(grid.cellText(rows[i], AsetGridModel::ColNoAset).left(40));
    if (rows.size() > kDisebut)
        names << QStringLiteral("dan %1 baris lain").arg(rows.size() - kDisebut);
    return QStringLiteral("Berkas sudah disimpan, tetapi teks yang lebih panjang dari %1 karakter "
                          "tidak muat di sel Excel dan dipotong dengan \"\u2026\": %2.")
        .arg(LembarKerja::Xlsx::kTeksMaks)
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace Ekspor
