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

// Walks one asset's schedule a year at a time; nothing is allocated, so the
// yearly list over a hundred thousand assets costs little more than the sums.
class Langkah
{
public:
    Langkah(qint64 harga, const Pengaturan &p)
        : m_harga(harga), m_sisa(harga), m_tahun(p.tahunMulai), m_tahunMulai(p.tahunMulai),
          m_akhir(tahunAkhir(p)), m_saldoMenurun(p.metode == Metode::SaldoMenurun)
    {
        if (besaran(harga) > qint64(kHargaMaks))
            tolak(QStringLiteral("Harga %1 di luar batas perhitungan fiskal").arg(harga));
        const Aturan &a = aturan(p.kelompok);
        const qint64 tarif = m_saldoMenurun ? a.tarifSaldoMenurun : a.tarifGarisLurus;
        // The start month counts whole: 13 - start month months in year one.
        m_pertama = tarif * (13 - p.bulanMulai);
        m_penuh = tarif * 12;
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
            const qint64 dasar = m_saldoMenurun ? m_sisa : m_harga;
            const qint64 d = kali(dasar, m_tahun == m_tahunMulai ? m_pertama : m_penuh);
            t.penyusutan = besaran(d) > besaran(m_sisa) ? m_sisa : d;
        }
        t.nilaiAkhir = m_sisa - t.penyusutan;
        m_sisa = t.nilaiAkhir;
        ++m_tahun;
        return t;
    }

private:
    qint64 m_harga;
    qint64 m_sisa;
    int m_tahun;
    int m_tahunMulai;
    int m_akhir;
    bool m_saldoMenurun;
    qint64 m_pertama;
    qint64 m_penuh;
};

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
}

int tahunAkhir(const Pengaturan &p)
{
    const int tahun = aturan(p.kelompok).masaManfaat;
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

} // namespace Fiskal
