#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

// Depreciation for tax by the income tax law's asset groups. The book
// schedule of the register (depreciation.h) is a different thing and stays as
// it is. All amounts are whole rupiah in 64-bit integers: the law's examples
// must come out to the rupiah, which doubles do not promise.
namespace Fiskal {

enum class Kelompok {
    Kelompok1,
    Kelompok2,
    Kelompok3,
    Kelompok4,
    BangunanPermanen,
    BangunanTidakPermanen,
    TidakDisusutkan
};

enum class Metode { GarisLurus, SaldoMenurun };

// One group of the law. Rates are in hundredths of a percent (2500 = 25 %);
// a rate of 0 means the method is not allowed for the group.
struct Aturan
{
    Kelompok kelompok;
    const char *nama; // as the user sees it
    const char *kode; // as the settings table stores it
    int masaManfaat;  // years; 0 for what is never depreciated
    int tarifGarisLurus;
    int tarifSaldoMenurun;
};

// The seven groups in the order the law lists them.
const std::array<Aturan, 7> &daftarAturan();
const Aturan &aturan(Kelompok kelompok);
// Throws korvat::Error for an unknown code.
Kelompok kelompokDariKode(const QString &kode);

QString namaKelompok(Kelompok kelompok);
QString namaMetode(Metode metode); // "Garis Lurus", "Saldo Menurun"
QString kodeMetode(Metode metode); // "GL", "SM"
// Throws korvat::Error for an unknown code.
Metode metodeDariKode(const QString &kode);

bool disusutkan(Kelompok kelompok);
bool metodeBoleh(Kelompok kelompok, Metode metode);

// One asset's fiscal settings.
struct Pengaturan
{
    Kelompok kelompok = Kelompok::Kelompok1;
    Metode metode = Metode::GarisLurus;
    int bulanMulai = 1; // month depreciation starts, counted whole
    int tahunMulai = 2000;
    // Years of a permanent building's own useful life when it is longer than
    // the group's 20; 0 for the group's own.
    int masaManfaat = 0;

    bool operator==(const Pengaturan &o) const
    {
        return kelompok == o.kelompok && metode == o.metode && bulanMulai == o.bulanMulai &&
               tahunMulai == o.tahunMulai && masaManfaat == o.masaManfaat;
    }
};

// The longest own life a permanent building may be given.
constexpr int kMasaManfaatMaks = 100;

// Throws korvat::Error with a text for the user when the month or
// year is out of range, the method is not allowed for the group, or an own
// life is given where the group allows none or out of range.
void periksa(const Pengaturan &p);
// As periksa, and refuses a start before the month of purchase (an invalid
// purchase date refuses nothing).
void periksa(const Pengaturan &p, const QDate &tglbeli);
// "Bulan mulai penyusutan tidak boleh sebelum bulan pembelian"
QString teksMulaiSebelumBeli();
// The useful life in years the settings use; 0 for land.
int masaManfaat(const Pengaturan &p);

// One tax year of an asset's schedule.
struct TahunFiskal
{
    int tahun = 0;
    qint64 nilaiAwal = 0; // book value at the start of the year
    qint64 penyusutan = 0;
    qint64 nilaiAkhir = 0;

    bool operator==(const TahunFiskal &o) const
    {
        return tahun == o.tahun && nilaiAwal == o.nilaiAwal && penyusutan == o.penyusutan &&
               nilaiAkhir == o.nilaiAkhir;
    }
};

// The tax year that holds the last month of the useful life; 0 for a group
// that is never depreciated.
int tahunAkhir(const Pengaturan &p);

// A price read from the database as whole rupiah, halves away from zero.
// Throws korvat::Error for a value beyond what the arithmetic holds.
qint64 rupiah(double harga);

// Every year from the start year to the last year of the useful life; the
// amounts add up exactly to harga. Empty for land. Throws as periksa() does,
// and korvat::Error for a cost beyond 10^15 rupiah.
std::vector<TahunFiskal> jadwal(qint64 harga, const Pengaturan &p);

// The row of one tax year, without building the whole schedule. None before
// the start year and after the last year; land keeps its cost every year from
// the start year on. Throws as periksa() does.
std::optional<TahunFiskal> tahunPajak(qint64 harga, const Pengaturan &p, int tahun);

// How an asset left the register.
enum class JenisPelepasan { Dijual, Dibuang, Hilang, Dihibahkan, DigantiAsuransi };

// The five kinds in the order the form offers them.
const std::array<JenisPelepasan, 5> &daftarJenisPelepasan();
// "Dijual", "Dibuang/Dimusnahkan", "Hilang", "Dihibahkan", "Diganti Asuransi"
QString namaJenisPelepasan(JenisPelepasan jenis);
QString kodeJenisPelepasan(JenisPelepasan jenis); // as stored
// Throws korvat::Error for an unknown code.
JenisPelepasan jenisPelepasanDariKode(const QString &kode);
// Whether the kind brings proceeds (a sale price or an insurance payment).
bool adaHasil(JenisPelepasan jenis);

// "dd/MM/yyyy", whatever the locale: a date of the list and the forms.
QString teksTanggal(const QDate &tanggal);

struct Pelepasan
{
    JenisPelepasan jenis = JenisPelepasan::Dijual;
    QDate tanggal;
    qint64 hasil = 0; // whole rupiah; 0 for a kind without proceeds
    QString catatan;
};

// Throws korvat::Error with a text for the user for a date missing, before
// tglbeli or after hariIni, proceeds out of range or given for a kind
// without them.
void periksa(const Pelepasan &l, const QDate &tglbeli, const QDate &hariIni);

// The tax year of a disposal: the book value at its start, the depreciation
// of the months held before the month of disposal, the book value that is
// left at the disposal, the proceeds and the gain (negative: the loss) that
// the year's income takes.
struct TahunPelepasan
{
    int tahun = 0;
    qint64 nilaiAwal = 0;
    qint64 penyusutan = 0;
    qint64 nilaiBuku = 0;
    qint64 hasil = 0;
    qint64 labaRugi = 0;
    // False for a donation: its book value is no deductible loss.
    bool rugiDibebankan = true;
};

// Throws as periksa(Pengaturan) does.
TahunPelepasan pelepasan(qint64 harga, const Pengaturan &p, const Pelepasan &l);

} // namespace Fiskal
