#pragma once

#include "fiskal.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The yearly list of fiscal depreciation that goes with the annual return.
namespace Fiskal {

// An active asset as the list needs it.
struct AsetFiskal
{
    qint64 noidx = 0;
    QString noaset;
    QString namaaset;
    QDate tglbeli;
    qint64 harga = 0;
    std::optional<Pengaturan> pengaturan; // none: no fiscal settings yet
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
    std::vector<BlokKelompok> kelompok; // groups in the law's order, only those with rows
    Jumlah total;
    // Assets bought by the end of the year that have no settings, in input order.
    std::vector<BarisAset> tanpaData;
};

// The list for tax year tahun: per group every asset that is depreciated in
// that year or still has book value, ordered by start month then input order.
// An asset whose settings are refused (periksa) throws korvat::Error
// naming its asset number.
DaftarFiskal susunDaftar(const std::vector<AsetFiskal> &aset, int tahun);

// The same list as plain typed rows, top to bottom as printed: the group
// headings, the asset lines, the group subtotals, the grand total, and the
// block of assets without settings. For the report and for export; numbers
// stay numbers, an empty cell is an empty optional.
struct BarisDaftar
{
    enum class Jenis {
        JudulKelompok,
        Aset,
        JumlahKelompok,
        JumlahTotal,
        JudulTanpaData,
        TanpaData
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
};

std::vector<BarisDaftar> barisDaftar(const DaftarFiskal &daftar);

// "Belum memiliki data fiskal"
QString judulTanpaData();

} // namespace Fiskal
