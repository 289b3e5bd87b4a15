#pragma once

#include "fiskal.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The yearly list of fiscal depreciation that goes with the annual return.
namespace Fiskal {

// An asset as the list needs it.
struct AsetFiskal
{
    qint64 noidx = 0;
    QString noaset;
    QString namaaset;
    QDate tglbeli;
    qint64 harga = 0;
    std::optional<Pengaturan> pengaturan; // none: no fiscal settings yet
    std::optional<Pelepasan> pelepasan = std::nullopt; // how and when it left, if it did
    bool dihapus = false;                 // marked deleted (status not '1')
    // Of a deleted asset without a disposal: when it was deleted (invalid:
    // before the history kept it), and whether it was deleted as entered by
    // mistake, which takes it off every list.
    QDate tanggalHapus = QDate();
    bool salahInput = false;
};

// One asset's line. Assets without settings have no fiscal amounts.
struct BarisAset
{
    int nomor = 0; // running number within its block, from 1
    qint64 noidx = 0;
    QString namaaset;
    QString noaset;
    QDate tglbeli;
    qint64 harga = 0;
    Metode metode = Metode::GarisLurus;
    qint64 nilaiAwal = 0;
    qint64 penyusutan = 0;
    qint64 nilaiAkhir = 0;
    QString catatan; // e.g. the disposal of the year, an own useful life
};

// One disposal of the year.
struct BarisPelepasan
{
    int nomor = 0;
    qint64 noidx = 0;
    QString namaaset;
    QString noaset;
    Kelompok kelompok = Kelompok::Kelompok1;
    Pelepasan pelepasan;
    TahunPelepasan hasil;
};

struct JumlahPelepasan
{
    qint64 nilaiBuku = 0;
    qint64 hasil = 0;
    qint64 labaRugi = 0;
    void tambah(const BarisPelepasan &b);
};

struct Jumlah
{
    qint64 harga = 0;
    qint64 nilaiAwal = 0;
    qint64 penyusutan = 0;
    qint64 nilaiAkhir = 0;

    void tambah(const BarisAset &b);
    void tambah(const Jumlah &j);
    bool operator==(const Jumlah &o) const
    {
        return harga == o.harga && nilaiAwal == o.nilaiAwal && penyusutan == o.penyusutan &&
               nilaiAkhir == o.nilaiAkhir;
    }
};

struct BlokKelompok
{
    Kelompok kelompok;
    std::vector<BarisAset> baris;
    Jumlah jumlah;
};

struct DaftarFiskal
{
    int tahun = 0;
    // Groups in the law's order, only those with rows; land (Tidak
    // Disusutkan) last, listed apart and left out of total.
    std::vector<BlokKelompok> kelompok;
    Jumlah total; // of the depreciated groups
    // The year's disposals in date order, then input order.
    std::vector<BarisPelepasan> pelepasan;
    JumlahPelepasan totalPelepasan;
    // Deleted assets with settings whose deletion date is unknown: left out.
    int dihapusTanpaTanggal = 0;
    // Assets bought by the end of the year that have no settings, in input order.
    std::vector<BarisAset> tanpaData;
};

// Whether the asset was held at some time in tax year tahun: bought by its
// end, and neither disposed of nor deleted before it began; an asset deleted
// as entered by mistake or at an unknown date never.
bool dimiliki(const AsetFiskal &a, int tahun);

// The list for tax year tahun: per group every asset held in the year (see
// dimiliki) that is depreciated in it or still has book value, ordered by
// start month then input order; an asset disposed of in the year is listed
// with its depreciation up to the disposal and in the year's disposals. An
// asset whose settings are refused (periksa) throws korvat::Error naming its
// asset number.
DaftarFiskal susunDaftar(const std::vector<AsetFiskal> &aset, int tahun);

// The same list as plain typed rows, top to bottom as printed: the group
// headings, the asset lines, the group subtotals, the grand total, and the
// block of assets without settings. For the report and for export; numbers
// stay numbers, an empty cell is an empty optional.
struct BarisDaftar
{
    // Disposal rows use the same cells: perolehan the date of disposal
    // ("dd/MM/yyyy"), metode its kind, nilaiAwal the book value left,
    // penyusutan the proceeds, nilaiAkhir the gain (negative: loss).
    enum class Jenis {
        JudulKelompok,
        Aset,
        JumlahKelompok,
        JumlahTotal,
        JudulTanpaData,
        TanpaData,
        Catatan,          // a remark under the totals
        JudulPelepasan,   // the heading of the year's disposals
        KolomPelepasan,   // their column titles, in kolom
        Pelepasan,
        JumlahPelepasan
    };
    Jenis jenis = Jenis::Aset;
    int nomor = 0;  // Aset and TanpaData rows; 0 otherwise
    QString uraian; // item name, or the text of a heading or total
    QString noaset;
    QString perolehan; // month/year of acquisition, "MM/yyyy"
    std::optional<qint64> harga;
    QString metode;
    std::optional<qint64> nilaiAwal;
    std::optional<qint64> penyusutan;
    std::optional<qint64> nilaiAkhir;
    QString catatan;
    QStringList kolom; // KolomPelepasan: one title per column
};

std::vector<BarisDaftar> barisDaftar(const DaftarFiskal &daftar);

// The list's column titles, as the attachment to the return names them.
const QStringList &judulKolom();

// "Belum memiliki data fiskal"
QString judulTanpaData();
// "Harta yang tidak disusutkan"
QString judulTidakDisusutkan();

} // namespace Fiskal
