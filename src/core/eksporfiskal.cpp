/*
 * Writes a fiscal depreciation list as CSV or xlsx: a title line, the ten column headings, then
 * one line per entry of barisDaftar. An entry that carries its own texts in kolom is written as
 * those texts alone. Every other entry fills the ten fixed columns, leaving absent amounts and a
 * non-positive number empty. In xlsx, the entry kinds tebal picks are shown in bold.
 */
#include "eksporfiskal.h"

#include "lembarkerja.h"

#include <xlsxwriter.h>

#include <vector>

namespace Fiskal {

namespace {
constexpr int kKolom = 10;

// The entry kinds printed bold in xlsx: headings, column labels and totals.
bool tebal(BarisDaftar::Jenis jenis)
{
    using Jenis = BarisDaftar::Jenis;
    return jenis == Jenis::JudulKelompok || jenis == Jenis::JumlahKelompok ||
           jenis == Jenis::JumlahTotal || jenis == Jenis::JudulTanpaData ||
           jenis == Jenis::JudulPelepasan || jenis == Jenis::KolomPelepasan ||
           jenis == Jenis::JumlahPelepasan;
}
} // namespace

QString judulDaftar(int tahun)
{
    return QStringLiteral("DAFTAR PENYUSUTAN DAN AMORTISASI FISKAL TAHUN %1").arg(tahun);
}

void eksporCsv(const DaftarFiskal &daftar, const QString &path)
{
    LembarKerja::Csv out(path);
    out.field(judulDaftar(daftar.tahun));
    out.endLine();
    for (const QString &j : judulKolom())
        out.field(j);
    out.endLine();
    // An absent amount still writes an empty field so later fields keep their columns.
    const auto jumlah = [&out](const std::optional<qint64> &v) {
        if (v)
            out.whole(double(*v));
        else
            out.empty();
    };
    for (const BarisDaftar &r : barisDaftar(daftar)) {
        if (!r.kolom.isEmpty()) {
            for (const QString &j : r.kolom)
                out.field(j);
            out.endLine();
            continue;
        }
        // Only a positive number is written; zero or less leaves the field empty.
        if (r.nomor > 0)
            out.whole(r.nomor);
        else
            out.empty();
        out.field(r.uraian);
        out.field(r.noaset);
        out.field(r.perolehan);
        jumlah(r.harga);
        out.field(r.metode);
        jumlah(r.nilaiAwal);
        jumlah(r.penyusutan);
        jumlah(r.nilaiAkhir);
        out.field(r.catatan);
        out.endLine();
    }
    out.commit();
}

void eksporXlsx(const DaftarFiskal &daftar, const QString &path)
{
    LembarKerja::Xlsx book(path, "Penyusutan Fiskal");
    lxw_format *const tebalUang = book.boldMoney();
    const double widths[kKolom] = {6, 36, 16, 11, 18, 14, 18, 18, 18, 30};
    book.widths(widths, kKolom);
    book.text(0, 0, judulDaftar(daftar.tahun), book.bold());
    // The UTF-8 copies are kept in judul so the pointers passed to header stay valid until it
    // returns.
    std::vector<QByteArray> judul;
    for (const QString &j : judulKolom())
        judul.push_back(j.toUtf8());
    std::vector<const char *> kolom;
    for (const QByteArray &j : judul)
        kolom.push_back(j.constData());
    book.header(1, 0, kolom.data(), kKolom);
    book.freezeRows(2);
    // Row 0 holds the title and row 1 the headings frozen above the data.
    int row = 2;
    for (const BarisDaftar &r : barisDaftar(daftar)) {
        const bool b = tebal(r.jenis);
        // A null format writes the cell unformatted.
        lxw_format *const teks = b ? book.bold() : nullptr;
        if (!r.kolom.isEmpty()) {
            for (int c = 0; c < int(r.kolom.size()); ++c)
                book.text(row, c, r.kolom[c], teks);
            ++row;
            continue;
        }
        // Amounts of bold entries use the bold money format fetched once before the loop.
        lxw_format *const uang = b ? tebalUang : book.money();
        const auto jumlah = [&](int col, const std::optional<qint64> &v) {
            // Unlike CSV, an absent amount leaves the cell unwritten.
            if (v)
                book.number(row, col, double(*v), uang);
        };
        if (r.nomor > 0)
            book.number(row, 0, r.nomor, nullptr);
        book.text(row, 1, r.uraian, teks);
        book.text(row, 2, r.noaset);
        book.text(row, 3, r.perolehan);
        jumlah(4, r.harga);
        book.text(row, 5, r.metode);
        jumlah(6, r.nilaiAwal);
        jumlah(7, r.penyusutan);
        jumlah(8, r.nilaiAkhir);
        book.text(row, 9, r.catatan);
        ++row;
    }
    book.commit();
}

void eksporKeBerkas(const DaftarFiskal &daftar, const QString &path)
{
    LembarKerja::menurutJenis(daftar, path, eksporCsv, eksporXlsx);
}

} // namespace Fiskal
