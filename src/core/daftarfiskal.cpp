#include "daftarfiskal.h"
#include "error.h"

#include <algorithm>

namespace Fiskal {

namespace {
// Some ten thousand assets at the top of the price range fill 64 bits: such
// a list is refused rather than summed wrong.
void tambahkan(qint64 &jumlah, qint64 nilai)
{
    if (__builtin_add_overflow(jumlah, nilai, &jumlah))
        throw korvat::Error(QStringLiteral(
            "Jumlah daftar penyusutan fiskal terlalu besar untuk dihitung (lebih dari "
            "9.223.372.036.854.775.807 rupiah); periksa harga aset yang sangat besar"));
}
} // namespace

void Jumlah::tambah(const BarisAset &b)
{
    tambahkan(harga, b.harga);
    tambahkan(nilaiAwal, b.nilaiAwal);
    tambahkan(penyusutan, b.penyusutan);
    tambahkan(nilaiAkhir, b.nilaiAkhir);
}

void Jumlah::tambah(const Jumlah &j)
{
    tambahkan(harga, j.harga);
    tambahkan(nilaiAwal, j.nilaiAwal);
    tambahkan(penyusutan, j.penyusutan);
    tambahkan(nilaiAkhir, j.nilaiAkhir);
}

QString judulTanpaData()
{
    return QStringLiteral("Belum memiliki data fiskal");
}

DaftarFiskal susunDaftar(const std::vector<AsetFiskal> &aset, int tahun)
{
    DaftarFiskal daftar;
    daftar.tahun = tahun;
    const auto &semua = daftarAturan();
    std::vector<std::vector<const AsetFiskal *>> perKelompok(semua.size());
    for (const AsetFiskal &a : aset) {
        if (!a.pengaturan) {
            if (a.tglbeli.year() <= tahun) {
                BarisAset b;
                b.nomor = int(daftar.tanpaData.size()) + 1;
                b.noidx = a.noidx;
                b.namaaset = a.namaaset;
                b.noaset = a.noaset;
                b.tglbeli = a.tglbeli;
                b.harga = a.harga;
                daftar.tanpaData.push_back(b);
            }
            continue;
        }
        const size_t k = size_t(
            std::find_if(semua.begin(), semua.end(),
                         [&](const Aturan &r) { return r.kelompok == a.pengaturan->kelompok; }) -
            semua.begin());
        perKelompok[k].push_back(&a);
    }

    for (size_t k = 0; k < semua.size(); ++k) {
        auto &anggota = perKelompok[k];
        std::stable_sort(anggota.begin(), anggota.end(),
                         [](const AsetFiskal *x, const AsetFiskal *y) {
                             const Pengaturan &p = *x->pengaturan, &q = *y->pengaturan;
                             return p.tahunMulai != q.tahunMulai ? p.tahunMulai < q.tahunMulai
                                                                 : p.bulanMulai < q.bulanMulai;
                         });
        BlokKelompok blok{semua[k].kelompok, {}, {}};
        for (const AsetFiskal *a : anggota) {
            std::optional<TahunFiskal> t;
            try {
                t = tahunPajak(a->harga, *a->pengaturan, tahun);
            } catch (const korvat::Error &e) {
                throw korvat::Error(
                    QStringLiteral("Aset nomor %1: %2").arg(a->noaset, e.message()));
            }
            // Nothing to list once the book value is gone.
            if (!t || (t->penyusutan == 0 && t->nilaiAwal == 0))
                continue;
            BarisAset b;
            b.nomor = int(blok.baris.size()) + 1;
            b.noidx = a->noidx;
            b.namaaset = a->namaaset;
            b.noaset = a->noaset;
            b.tglbeli = a->tglbeli;
            b.harga = a->harga;
            b.metode = a->pengaturan->metode;
            b.nilaiAwal = t->nilaiAwal;
            b.penyusutan = t->penyusutan;
            b.nilaiAkhir = t->nilaiAkhir;
            blok.jumlah.tambah(b);
            blok.baris.push_back(std::move(b));
        }
        if (!blok.baris.empty()) {
            daftar.total.tambah(blok.jumlah);
            daftar.kelompok.push_back(std::move(blok));
        }
    }
    return daftar;
}

namespace {

// "MM/yyyy"; written out by hand, as the list of a large register has one
// per row and QDate::toString parses its format at every call.
QString bulanTahun(const QDate &d)
{
    if (!d.isValid())
        return QString();
    const int m = d.month(), y = d.year();
    if (y < 1000 || y > 9999)
        return d.toString(QStringLiteral("MM/yyyy"));
    const QChar c[7] = {
        QChar(u'0' + m / 10),   QChar(u'0' + m % 10),       QChar(u'/'),
        QChar(u'0' + y / 1000), QChar(u'0' + y / 100 % 10), QChar(u'0' + y / 10 % 10),
        QChar(u'0' + y % 10)};
    return QString(c, 7);
}

BarisDaftar judul(BarisDaftar::Jenis jenis, const QString &uraian)
{
    BarisDaftar r;
    r.jenis = jenis;
    r.uraian = uraian;
    return r;
}

BarisDaftar jumlah(BarisDaftar::Jenis jenis, const QString &uraian, const Jumlah &j)
{
    BarisDaftar r = judul(jenis, uraian);
    r.harga = j.harga;
    r.nilaiAwal = j.nilaiAwal;
    r.penyusutan = j.penyusutan;
    r.nilaiAkhir = j.nilaiAkhir;
    return r;
}

BarisDaftar baris(BarisDaftar::Jenis jenis, const BarisAset &b)
{
    BarisDaftar r;
    r.jenis = jenis;
    r.nomor = b.nomor;
    r.uraian = b.namaaset;
    r.noaset = b.noaset;
    r.perolehan = bulanTahun(b.tglbeli);
    r.harga = b.harga;
    return r;
}

} // namespace

std::vector<BarisDaftar> barisDaftar(const DaftarFiskal &daftar)
{
    using Jenis = BarisDaftar::Jenis;
    std::vector<BarisDaftar> out;
    size_t n = 2 + daftar.tanpaData.size();
    for (const BlokKelompok &blok : daftar.kelompok)
        n += blok.baris.size() + 2;
    out.reserve(n);
    for (const BlokKelompok &blok : daftar.kelompok) {
        const QString nama = namaKelompok(blok.kelompok);
        out.push_back(judul(Jenis::JudulKelompok, nama));
        const bool susut = disusutkan(blok.kelompok);
        for (const BarisAset &b : blok.baris) {
            BarisDaftar r = baris(Jenis::Aset, b);
            r.metode = susut ? namaMetode(b.metode) : QStringLiteral("-");
            r.nilaiAwal = b.nilaiAwal;
            r.penyusutan = b.penyusutan;
            r.nilaiAkhir = b.nilaiAkhir;
            out.push_back(std::move(r));
        }
        out.push_back(jumlah(Jenis::JumlahKelompok, QStringLiteral("Jumlah ") + nama, blok.jumlah));
    }
    out.push_back(jumlah(Jenis::JumlahTotal, QStringLiteral("Jumlah Seluruhnya"), daftar.total));
    if (!daftar.tanpaData.empty()) {
        out.push_back(judul(
            Jenis::JudulTanpaData,
            QStringLiteral("%1: %2 aset").arg(judulTanpaData()).arg(daftar.tanpaData.size())));
        for (const BarisAset &b : daftar.tanpaData)
            out.push_back(baris(Jenis::TanpaData, b));
    }
    return out;
}

} // namespace Fiskal
