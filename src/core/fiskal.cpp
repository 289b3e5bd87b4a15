#include "fiskal.h"
#include "formats.h"
#include "error.h"

#include <cmath>

namespace Fiskal {

namespace {

const std::array<Aturan, 7> kAturan = {{
    {Kelompok::Kelompok1, "Kelompok 1", "K1", 4, 2500, 5000},
    {Kelompok::Kelompok2, "Kelompok 2", "K2", 8, 1250, 2500},
    {Kelompok::Kelompok3, "Kelompok 3", "K3", 16, 625, 1250},
    {Kelompok::Kelompok4, "Kelompok 4", "K4", 20, 500, 1000},
    {Kelompok::BangunanPermanen, "Bangunan Permanen", "BP", 20, 500, 0},
    {Kelompok::BangunanTidakPermanen, "Bangunan Tidak Permanen", "BTP", 10, 1000, 0},
    {Kelompok::TidakDisusutkan, "Tidak Disusutkan", "TD", 0, 0, 0},
}};

// Rates are hundredths of a percent of a twelve-month year.
constexpr qint64 kPenyebut = 10000 * 12;
// The price range of the whole program, by size: a negative price of older
// data is still worked out.
constexpr double kHargaMaks = double(Formats::kHargaMaks);

[[noreturn]] void tolak(const QString &text)
{
    throw korvat::Error(text);
}

// value x num / 120,000, rounded to whole rupiah with halves away from zero.
// Split at the denominator so nothing overflows (num is at most 60,000) and
// every division is by a constant, which the compiler turns into multiplies.
qint64 kali(qint64 value, qint64 num)
{
    const bool negatif = value < 0;
    const qint64 a = negatif ? -value : value;
    const qint64 t = (a % kPenyebut) * num;
    qint64 q = (a / kPenyebut) * num + t / kPenyebut;
    const qint64 r = t % kPenyebut;
    if (r >= kPenyebut - r)
        ++q;
    return negatif ? -q : q;
}

qint64 besaran(qint64 v)
{
    return v < 0 ? -v : v;
}

// value x num / den, halves away from zero: a building's own life, whose
// yearly rate (100 % / life) is no whole hundredth of a percent. num is at
// most 12 months, so value x num stays far inside 64 bits.
qint64 kaliUmum(qint64 value, qint64 num, qint64 den)
{
    const bool negatif = value < 0;
    const qint64 t = (negatif ? -value : value) * num;
    qint64 q = t / den;
    const qint64 r = t % den;
    if (r >= den - r)
        ++q;
    return negatif ? -q : q;
}

// Walks one asset's schedule a year at a time; nothing is allocated, so the
// yearly list over a hundred thousand assets costs little more than the sums.
class Langkah
{
public:
    Langkah(qint64 harga, const Pengaturan &p)
        : m_harga(harga), m_sisa(harga), m_tahun(p.tahunMulai), m_tahunMulai(p.tahunMulai),
          m_bulanMulai(p.bulanMulai), m_akhir(tahunAkhir(p)),
          m_saldoMenurun(p.metode == Metode::SaldoMenurun)
    {
        if (besaran(harga) > qint64(kHargaMaks))
            tolak(QStringLiteral("Harga %1 di luar batas perhitungan fiskal").arg(harga));
        const Aturan &a = aturan(p.kelompok);
        const int masa = masaManfaat(p);
        if (masa != a.masaManfaat) {
            // Pasal 11 ayat (6a) UU PPh (UU HPP): a permanent building over
            // 20 years is written off over its own life, 1/life a year.
            m_tarif = 1;
            m_penyebut = 12 * qint64(masa);
        } else {
            m_tarif = m_saldoMenurun ? a.tarifSaldoMenurun : a.tarifGarisLurus;
        }
        m_bulanAkhir = (p.bulanMulai - 1 + 12 * masa - 1) % 12 + 1;
    }

    int tahun() const { return m_tahun; }
    int akhir() const { return m_akhir; }

    TahunFiskal berikut()
    {
        TahunFiskal t;
        t.tahun = m_tahun;
        t.nilaiAwal = m_sisa;
        if (m_tahun >= m_akhir) {
            t.penyusutan = m_sisa; // the last year takes what is left
        } else {
            // The start month counts whole: 13 - start month months in year one.
            const int bulan = m_tahun == m_tahunMulai ? 13 - m_bulanMulai : 12;
            t.penyusutan = susut(bulan);
        }
        t.nilaiAkhir = m_sisa - t.penyusutan;
        m_sisa = t.nilaiAkhir;
        ++m_tahun;
        return t;
    }

    // The current year's row of an asset that leaves in month bulan of it:
    // the months before it are depreciated, the month of disposal is not
    // (the start month counts whole, so the month out does not). A year held
    // to its last depreciated month is the year's own row.
    TahunFiskal sampai(int bulan)
    {
        const int dari = m_tahun == m_tahunMulai ? m_bulanMulai : 1;
        const int hingga = m_tahun >= m_akhir ? m_bulanAkhir : 12;
        const int dipakai = bulan - dari;
        if (dipakai >= hingga - dari + 1)
            return berikut();
        TahunFiskal t;
        t.tahun = m_tahun;
        t.nilaiAwal = m_sisa;
        t.penyusutan = dipakai > 0 ? susut(dipakai) : 0;
        t.nilaiAkhir = m_sisa - t.penyusutan;
        return t;
    }

private:
    // Depreciation of that many months at the rate, never beyond what is left.
    qint64 susut(int bulan) const
    {
        const qint64 dasar = m_saldoMenurun ? m_sisa : m_harga;
        const qint64 num = m_tarif * bulan;
        const qint64 d =
            m_penyebut == kPenyebut ? kali(dasar, num) : kaliUmum(dasar, num, m_penyebut);
        return besaran(d) > besaran(m_sisa) ? m_sisa : d;
    }

    qint64 m_harga;
    qint64 m_sisa;
    int m_tahun;
    int m_tahunMulai;
    int m_bulanMulai;
    int m_akhir;
    int m_bulanAkhir = 12;
    bool m_saldoMenurun;
    qint64 m_tarif = 0;
    qint64 m_penyebut = kPenyebut;
};

const std::array<JenisPelepasan, 5> kJenisPelepasan = {
    JenisPelepasan::Dijual, JenisPelepasan::Dibuang, JenisPelepasan::Hilang,
    JenisPelepasan::Dihibahkan, JenisPelepasan::DigantiAsuransi};

struct NamaJenis
{
    JenisPelepasan jenis;
    const char *nama;
    const char *kode;
};
const NamaJenis kNamaJenis[] = {
    {JenisPelepasan::Dijual, "Dijual", "JUAL"},
    {JenisPelepasan::Dibuang, "Dibuang/Dimusnahkan", "BUANG"},
    {JenisPelepasan::Hilang, "Hilang", "HILANG"},
    {JenisPelepasan::Dihibahkan, "Dihibahkan", "HIBAH"},
    {JenisPelepasan::DigantiAsuransi, "Diganti Asuransi", "ASURANSI"},
};

const NamaJenis &namaJenis(JenisPelepasan jenis)
{
    for (const NamaJenis &n : kNamaJenis)
        if (n.jenis == jenis)
            return n;
    tolak(QStringLiteral("Jenis pelepasan tidak dikenal"));
}

} // namespace

const std::array<Aturan, 7> &daftarAturan()
{
    return kAturan;
}

const Aturan &aturan(Kelompok kelompok)
{
    const size_t i = size_t(kelompok);
    if (i >= kAturan.size())
        tolak(QStringLiteral("Kelompok aset tidak dikenal"));
    return kAturan[i]; // the table is in the enum's order
}

Kelompok kelompokDariKode(const QString &kode)
{
    for (const Aturan &a : kAturan)
        if (kode == QLatin1String(a.kode))
            return a.kelompok;
    throw korvat::Error(QStringLiteral("Kode kelompok fiskal \"%1\" tidak dikenal").arg(kode));
}

QString namaKelompok(Kelompok kelompok)
{
    return QString::fromUtf8(aturan(kelompok).nama);
}

QString namaMetode(Metode metode)
{
    return metode == Metode::GarisLurus ? QStringLiteral("Garis Lurus")
                                        : QStringLiteral("Saldo Menurun");
}

QString kodeMetode(Metode metode)
{
    return metode == Metode::GarisLurus ? QStringLiteral("GL") : QStringLiteral("SM");
}

Metode metodeDariKode(const QString &kode)
{
    if (kode == QLatin1String("GL"))
        return Metode::GarisLurus;
    if (kode == QLatin1String("SM"))
        return Metode::SaldoMenurun;
    throw korvat::Error(QStringLiteral("Kode metode penyusutan \"%1\" tidak dikenal").arg(kode));
}

bool disusutkan(Kelompok kelompok)
{
    return aturan(kelompok).masaManfaat > 0;
}

bool metodeBoleh(Kelompok kelompok, Metode metode)
{
    const Aturan &a = aturan(kelompok);
    if (a.masaManfaat == 0)
        return metode == Metode::GarisLurus; // stored, never used
    return (metode == Metode::GarisLurus ? a.tarifGarisLurus : a.tarifSaldoMenurun) > 0;
}

void periksa(const Pengaturan &p)
{
    if (p.bulanMulai < 1 || p.bulanMulai > 12)
        tolak(QStringLiteral("Bulan mulai penyusutan harus antara 1 dan 12"));
    if (p.tahunMulai < 1900 || p.tahunMulai > 9999)
        tolak(QStringLiteral("Tahun mulai penyusutan harus antara 1900 dan 9999"));
    if (!metodeBoleh(p.kelompok, p.metode))
        tolak(QStringLiteral("Metode %1 tidak boleh dipakai untuk %2")
                  .arg(namaMetode(p.metode), namaKelompok(p.kelompok)));
    if (p.masaManfaat != 0) {
        const int baku = aturan(p.kelompok).masaManfaat;
        if (p.kelompok != Kelompok::BangunanPermanen)
            tolak(QStringLiteral("Masa manfaat sendiri hanya boleh untuk Bangunan Permanen"));
        if (p.masaManfaat < baku || p.masaManfaat > kMasaManfaatMaks)
            tolak(QStringLiteral("Masa manfaat Bangunan Permanen harus antara %1 dan %2 tahun")
                      .arg(baku)
                      .arg(kMasaManfaatMaks));
    }
}

QString teksMulaiSebelumBeli()
{
    return QStringLiteral("Bulan mulai penyusutan tidak boleh sebelum bulan pembelian");
}

void periksa(const Pengaturan &p, const QDate &tglbeli)
{
    periksa(p);
    // Pasal 11 ayat (3) and (4) UU PPh, PMK 72/2023 Pasal 5: depreciation
    // starts in the month of the outlay, or later when the asset is put to
    // use later; never before it was bought.
    if (tglbeli.isValid() &&
        p.tahunMulai * 12 + p.bulanMulai < tglbeli.year() * 12 + tglbeli.month())
        tolak(teksMulaiSebelumBeli());
}

int masaManfaat(const Pengaturan &p)
{
    const int baku = aturan(p.kelompok).masaManfaat;
    return baku > 0 && p.masaManfaat > baku ? p.masaManfaat : baku;
}

int tahunAkhir(const Pengaturan &p)
{
    const int tahun = masaManfaat(p);
    if (tahun == 0)
        return 0;
    // The year that holds the last month of the life.
    return p.tahunMulai + (p.bulanMulai - 1 + 12 * tahun - 1) / 12;
}

qint64 rupiah(double harga)
{
    if (!std::isfinite(harga) || std::fabs(harga) > kHargaMaks)
        tolak(QStringLiteral("Harga %1 di luar batas perhitungan fiskal").arg(harga, 0, 'f', 0));
    return std::llround(harga);
}

std::vector<TahunFiskal> jadwal(qint64 harga, const Pengaturan &p)
{
    periksa(p);
    std::vector<TahunFiskal> out;
    if (!disusutkan(p.kelompok))
        return out;
    Langkah langkah(harga, p);
    out.reserve(size_t(langkah.akhir() - p.tahunMulai + 1));
    while (langkah.tahun() <= langkah.akhir())
        out.push_back(langkah.berikut());
    return out;
}

std::optional<TahunFiskal> tahunPajak(qint64 harga, const Pengaturan &p, int tahun)
{
    periksa(p);
    if (tahun < p.tahunMulai)
        return std::nullopt;
    if (!disusutkan(p.kelompok))
        return TahunFiskal{tahun, harga, 0, harga};
    Langkah langkah(harga, p);
    if (tahun > langkah.akhir())
        return std::nullopt;
    TahunFiskal t = langkah.berikut();
    while (t.tahun < tahun)
        t = langkah.berikut();
    return t;
}

QString teksTanggal(const QDate &tanggal)
{
    return tanggal.toString(QStringLiteral("dd/MM/yyyy"));
}

const std::array<JenisPelepasan, 5> &daftarJenisPelepasan()
{
    return kJenisPelepasan;
}

QString namaJenisPelepasan(JenisPelepasan jenis)
{
    return QString::fromUtf8(namaJenis(jenis).nama);
}

QString kodeJenisPelepasan(JenisPelepasan jenis)
{
    return QString::fromLatin1(namaJenis(jenis).kode);
}

JenisPelepasan jenisPelepasanDariKode(const QString &kode)
{
    for (const NamaJenis &n : kNamaJenis)
        if (kode == QLatin1String(n.kode))
            return n.jenis;
    throw korvat::Error(QStringLiteral("Kode jenis pelepasan \"%1\" tidak dikenal").arg(kode));
}

bool adaHasil(JenisPelepasan jenis)
{
    return jenis == JenisPelepasan::Dijual || jenis == JenisPelepasan::DigantiAsuransi;
}

void periksa(const Pelepasan &l, const QDate &tglbeli, const QDate &hariIni)
{
    if (!l.tanggal.isValid())
        tolak(QStringLiteral("Isi tanggal pelepasan (hh/bb/tttt)"));
    if (tglbeli.isValid() && l.tanggal < tglbeli)
        tolak(QStringLiteral("Tanggal pelepasan tidak boleh sebelum tanggal pembelian (%1)")
                  .arg(teksTanggal(tglbeli)));
    if (hariIni.isValid() && l.tanggal > hariIni)
        tolak(QStringLiteral("Tanggal pelepasan tidak boleh sesudah hari ini"));
    if (l.hasil < 0 || l.hasil > Formats::kHargaMaks)
        tolak(QStringLiteral("Hasil pelepasan harus antara 0 dan %1")
                  .arg(Formats::nilai(double(Formats::kHargaMaks))));
    if (!adaHasil(l.jenis) && l.hasil != 0)
        tolak(QStringLiteral("Aset yang %1 tidak memiliki hasil pelepasan")
                  .arg(namaJenisPelepasan(l.jenis).toLower()));
}

TahunPelepasan pelepasan(qint64 harga, const Pengaturan &p, const Pelepasan &l)
{
    periksa(p);
    TahunPelepasan r;
    r.tahun = l.tanggal.year();
    r.hasil = l.hasil;
    r.nilaiAwal = harga;
    r.nilaiBuku = harga; // land, and an asset not yet depreciated
    if (disusutkan(p.kelompok) && r.tahun >= p.tahunMulai) {
        Langkah langkah(harga, p);
        if (r.tahun > langkah.akhir()) {
            r.nilaiAwal = r.nilaiBuku = 0;
        } else {
            while (langkah.tahun() < r.tahun)
                langkah.berikut();
            const TahunFiskal t = langkah.sampai(l.tanggal.month());
            r.nilaiAwal = t.nilaiAwal;
            r.penyusutan = t.penyusutan;
            r.nilaiBuku = t.nilaiAkhir;
        }
    }
    // Pasal 11 ayat (8) UU PPh: on a sale, scrapping or loss the book value
    // left is charged as a loss and the sale price or insurance payment is
    // income of the year of disposal (ayat 9: insurance known only later
    // may, with the DJP's consent, be taken in the year it is paid).
    // Ayat (10): a gift as meant by Pasal 4 ayat (3) huruf a and b leaves
    // its book value no deductible loss.
    if (l.jenis == JenisPelepasan::Dihibahkan) {
        r.rugiDibebankan = false;
        r.labaRugi = r.hasil;
    } else {
        r.labaRugi = r.hasil - r.nilaiBuku;
    }
    return r;
}

} // namespace Fiskal
