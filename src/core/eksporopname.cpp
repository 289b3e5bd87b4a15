/*
 * Writes a stock-take session's lines to a CSV or xlsx file through LembarKerja's writers. Both
 * writers put the session title first, the kJudul headings second, then one numbered row per line,
 * with the cells built by sel and room lines skipped. eksporKeBerkas picks the writer from the
 * file type, and each writer ends with commit.
 */
#include "eksporopname.h"

#include "lembarkerja.h"

#include <xlsxwriter.h>

namespace Opname {

namespace {
const char *const kJudul[] = {"No.",         "Waktu",      "Kode",       "Nama Aset",
                              "Hasil",       "Kondisi",    "Kode Ruang", "Nama Ruang",
                              "Ruang Terdaftar", "Dipindahkan"};
constexpr int kKolom = 10;

// The cells of one line, as texts; the number comes apart.
QStringList sel(const Baris &b)
{
    // The number column is left out here so each writer can fill it from its own counter; the last
    // cell is filled only for a room change (Ya or Tidak by dipindah) and left empty for every
    // other result.
    return {b.waktu.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            b.kode,
            b.namaaset,
            teksHasil(b.hasil),
            Ruang::namaKondisi(b.kondisi),
            b.koderuang,
            b.namaruang,
            b.ruangasal,
            b.hasil == Hasil::PindahRuang ? (b.dipindah ? QStringLiteral("Ya")
                                                        : QStringLiteral("Tidak"))
                                          : QString()};
}
} // namespace

QString judulEkspor(const Sesi &sesi)
{
    return QStringLiteral("HASIL STOK OPNAME SESI %1 (%2)")
        .arg(sesi.idopname)
        .arg(sesi.mulai.toString(QStringLiteral("dd/MM/yyyy")));
}

void eksporCsv(const Sesi &sesi, const std::vector<Baris> &baris, const QString &path)
{
    LembarKerja::Csv out(path);
    out.field(judulEkspor(sesi));
    out.endLine();
    for (const char *j : kJudul)
        out.field(std::string_view(j));
    out.endLine();
    int nomor = 0;
    for (const Baris &b : baris) {
        // Room lines are skipped and nomor counts only rows actually written, so a room line
        // between two assets still gives them numbers 1 and 2.
        if (b.hasil == Hasil::Ruang)
            continue;
        out.whole(++nomor);
        for (const QString &cell : sel(b))
            out.field(cell);
        out.endLine();
    }
    out.commit();
}

void eksporXlsx(const Sesi &sesi, const std::vector<Baris> &baris, const QString &path)
{
    LembarKerja::Xlsx book(path, "Stok Opname");
    // One width per heading, in kJudul's order; the array must keep kKolom entries.
    const double widths[kKolom] = {6, 19, 16, 34, 16, 12, 12, 24, 24, 12};
    book.widths(widths, kKolom);
    book.text(0, 0, judulEkspor(sesi), book.bold());
    book.header(1, 0, kJudul, kKolom);
    // The title at row 0 and the headings at row 1 stay in view, so data rows start at row 2.
    book.freezeRows(2);
    int row = 2;
    int nomor = 0;
    for (const Baris &b : baris) {
        if (b.hasil == Hasil::Ruang)
            continue;
        book.number(row, 0, ++nomor, nullptr);
        int col = 1;
        for (const QString &cell : sel(b))
            book.text(row, col++, cell);
        ++row;
    }
    book.commit();
}

void eksporKeBerkas(const Sesi &sesi, const std::vector<Baris> &baris, const QString &path)
{
    // jenisBerkas decides; anything other than Csv takes the xlsx path.
    if (LembarKerja::jenisBerkas(path) == LembarKerja::Jenis::Csv)
        eksporCsv(sesi, baris, path);
    else
        eksporXlsx(sesi, baris, path);
}

} // namespace Opname
