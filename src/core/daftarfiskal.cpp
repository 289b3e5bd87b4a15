/*
 * Builds the yearly fiscal depreciation list and flattens it into printable rows. susunDaftar
 * sorts the assets into three parts: one block per rule group, with the asset's figures for the
 * year from tahunPajak or pelepasan; the assets without fiscal settings; and the year's disposals.
 * It sums each part with overflow-checked totals. barisDaftar then turns a DaftarFiskal into rows
 * in a fixed order: depreciated groups, grand total, a note on undated deletions, non-depreciated
 * groups, disposals and assets without data.
 */
#include "daftarfiskal.h"
#include "error.h"
#include "formats.h"

#include <algorithm>

namespace Fiskal {

namespace {
// Some ten thousand assets at the top of the price range fill 64 bits: such
// a list is refused rather than summed wrong.
void tambahkan(qint64 &jumlah, qint64 nilai)
{
    // The builtin stores the wrapped sum and reports the overflow, for example the largest qint64
    // plus 1. The throw abandons the whole list, so the wrapped value is never shown.
    if (__builtin_add_overflow(jumlah, nilai, &jumlah))
        throw korvat::Error(QStringLiteral(
            "Jumlah daftar penyusutan fiskal terlalu besar untuk dihitung (lebih dari "
            "9.223.372.036.854.775.807 rupiah); periksa harga aset yang sangat besar"));
}
} // namespace

// Adds each of a row's four figures to the group total; an overflow in any of them throws.
void Jumlah::tambah(const BarisAset &b)
{
    tambahkan(harga, b.harga);
    tambahkan(nilaiAwal, b.nilaiAwal);
    tambahkan(penyusutan, b.penyusutan);
    tambahkan(nilaiAkhir, b.nilaiAkhir);
}

// Adds a group's total into the grand total, with the same overflow check.
void Jumlah::tambah(const Jumlah &j)
{
    tambahkan(harga, j.harga);
    tambahkan(nilaiAwal, j.nilaiAwal);
    tambahkan(penyusutan, j.penyusutan);
    tambahkan(nilaiAkhir, j.nilaiAkhir);
}

// Disposal totals sum book value, proceeds and gain or loss.
void JumlahPelepasan::tambah(const BarisPelepasan &b)
{
    tambahkan(nilaiBuku, b.hasil.nilaiBuku);
    tambahkan(hasil, b.hasil.hasil);
    tambahkan(labaRugi, b.hasil.labaRugi);
}

QString judulTanpaData()
{
    return QStringLiteral("Belum memiliki data fiskal");
}

QString judulTidakDisusutkan()
{
    return QStringLiteral("Harta yang tidak disusutkan");
}

const QStringList &judulKolom()
{
    static const QStringList judul = {QStringLiteral("No."),
                                      QStringLiteral("Nama Barang"),
                                      QStringLiteral("No. Aset"),
                                      QStringLiteral("Bln/Thn Perolehan"),
                                      QStringLiteral("Harga Perolehan"),
                                      QStringLiteral("Metode"),
                                      QStringLiteral("Nilai Sisa Buku Awal Tahun"),
                                      QStringLiteral("Penyusutan Tahun Ini"),
                                      QStringLiteral("Nilai Sisa Buku Akhir Tahun"),
                                      QStringLiteral("Catatan")};
    return judul;
}

// Held in tahun when the asset was bought in or before it and not gone before it. A disposal is
// checked before a deletion. A deletion keeps the asset only with a date in tahun or later and
// when it is not an entry error. Example: bought in year Y and disposed in Y+3, it is held in Y
// through Y+3 but not in Y+4.
bool dimiliki(const AsetFiskal &a, int tahun)
{
    if (!a.tglbeli.isValid() || a.tglbeli.year() > tahun)
        return false;
    if (a.pelepasan)
        return a.pelepasan->tanggal.year() >= tahun;
    if (a.dihapus)
        return !a.salahInput && a.tanggalHapus.isValid() && a.tanggalHapus.year() >= tahun;
    return true;
}

namespace {

QString catatanPelepasan(const Pelepasan &l)
{
    return QStringLiteral("%1 %2").arg(namaJenisPelepasan(l.jenis), teksTanggal(l.tanggal));
}

} // namespace

DaftarFiskal susunDaftar(const std::vector<AsetFiskal> &aset, int tahun)
{
    DaftarFiskal daftar;
    daftar.tahun = tahun;
    const auto &semua = daftarAturan();
    std::vector<std::vector<const AsetFiskal *>> perKelompok(semua.size());
    std::vector<const AsetFiskal *> dilepas;
    for (const AsetFiskal &a : aset) {
        // Active means neither deleted nor disposed.
        const bool aktif = !a.dihapus && !a.pelepasan;
        // Assets without settings go to the no-data list. An active one is listed from its
        // purchase year on; an invalid purchase date gives year 0 and so is listed in every
        // positive year.
        if (!a.pengaturan) {
            // An asset gone later is listed in the years it was held.
            if (aktif ? a.tglbeli.year() <= tahun : dimiliki(a, tahun)) {
                BarisAset b;
                b.nomor = int(daftar.tanpaData.size()) + 1;
                b.noidx = a.noidx;
                b.namaaset = a.namaaset;
                b.noaset = a.noaset;
                b.tglbeli = a.tglbeli;
                b.harga = a.harga;
                // The disposal note appears only in the disposal year itself.
                if (a.pelepasan && a.pelepasan->tanggal.year() == tahun)
                    b.catatan = catatanPelepasan(*a.pelepasan);
                daftar.tanpaData.push_back(b);
            }
            continue;
        }
        if (!aktif) {
            // Deleted before the history kept the date: counted, not guessed.
            if (!a.pelepasan && !a.salahInput && !a.tanggalHapus.isValid()) {
                if (a.tglbeli.year() <= tahun)
                    ++daftar.dihapusTanpaTanggal;
                continue;
            }
            // Skips assets gone before tahun. Entry errors are skipped in every year.
            if (a.pelepasan ? a.pelepasan->tanggal.year() < tahun
                            : a.salahInput || a.tanggalHapus.year() < tahun)
                continue;
            // A disposal of this year goes both into its group, with a zero end value, and into
            // the disposal list.
            if (a.pelepasan && a.pelepasan->tanggal.year() == tahun)
                dilepas.push_back(&a);
        }
        // k is the position of the rule whose kelompok matches, so the blocks follow the order of
        // daftarAturan.
        const size_t k = size_t(
            std::find_if(semua.begin(), semua.end(),
                         [&](const Aturan &r) { return r.kelompok == a.pengaturan->kelompok; }) -
            semua.begin());
        perKelompok[k].push_back(&a);
    }

    const auto namaAset = [](const AsetFiskal *a, const korvat::Error &e) {
        return korvat::Error(QStringLiteral("Aset nomor %1: %2").arg(a->noaset, e.message()));
    };
    for (size_t k = 0; k < semua.size(); ++k) {
        auto &anggota = perKelompok[k];
        // Orders a group by the year, then the month, in which depreciation starts; ties keep
        // their input order.
        std::stable_sort(anggota.begin(), anggota.end(),
                         [](const AsetFiskal *x, const AsetFiskal *y) {
                             const Pengaturan &p = *x->pengaturan, &q = *y->pengaturan;
                             return p.tahunMulai != q.tahunMulai ? p.tahunMulai < q.tahunMulai
                                                                 : p.bulanMulai < q.bulanMulai;
                         });
        BlokKelompok blok{semua[k].kelompok, {}, {}};
        for (const AsetFiskal *a : anggota) {
            const Pengaturan &p = *a->pengaturan;
            std::optional<TahunFiskal> t;
            QString catatan;
            try {
                if (a->pelepasan && a->pelepasan->tanggal.year() == tahun) {
                    // Depreciated up to the disposal; nothing is left at the
                    // year's end, the book value goes to the disposals.
                    const TahunPelepasan l = pelepasan(a->harga, p, *a->pelepasan);
                    t = TahunFiskal{tahun, l.nilaiAwal, l.penyusutan, 0};
                    catatan = catatanPelepasan(*a->pelepasan);
                } else {
                    // The tail case covers an asset that is bought but does not start depreciating
                    // until a later year. For a price of 10,000,000 it shows 10,000,000 at both
                    // ends with zero depreciation.
                    t = tahunPajak(a->harga, p, tahun);
                    // Bought, but depreciation starts in a later year.
                    if (!t && tahun < p.tahunMulai && a->tglbeli.isValid() &&
                        a->tglbeli.year() <= tahun)
                        t = TahunFiskal{tahun, a->harga, 0, a->harga};
                }
            } catch (const korvat::Error &e) {
                // The asset number is added so the user can find the asset that failed.
                throw namaAset(a, e);
            }
            // Nothing to list once the book value is gone.
            if (!t || (t->penyusutan == 0 && t->nilaiAwal == 0))
                continue;
            // A note is added only when no disposal note is set and the asset's useful life
            // differs from its group's standard.
            if (catatan.isEmpty() && masaManfaat(p) != aturan(p.kelompok).masaManfaat)
                catatan = QStringLiteral("Masa manfaat %1 tahun").arg(masaManfaat(p));
            BarisAset b;
            // Numbering starts again at 1 in each group.
            b.nomor = int(blok.baris.size()) + 1;
            b.noidx = a->noidx;
            b.namaaset = a->namaaset;
            b.noaset = a->noaset;
            b.tglbeli = a->tglbeli;
            b.harga = a->harga;
            b.metode = p.metode;
            b.nilaiAwal = t->nilaiAwal;
            b.penyusutan = t->penyusutan;
            b.nilaiAkhir = t->nilaiAkhir;
            b.catatan = catatan;
            blok.jumlah.tambah(b);
            blok.baris.push_back(std::move(b));
        }
        // Empty groups are left out. Only depreciated groups add to the grand total, so land-type
        // groups keep their own sum.
        if (!blok.baris.empty()) {
            if (disusutkan(blok.kelompok))
                daftar.total.tambah(blok.jumlah);
            daftar.kelompok.push_back(std::move(blok));
        }
    }

    // Disposals are listed by date; ties keep the input order.
    std::stable_sort(dilepas.begin(), dilepas.end(), [](const AsetFiskal *x, const AsetFiskal *y) {
        return x->pelepasan->tanggal < y->pelepasan->tanggal;
    });
    for (const AsetFiskal *a : dilepas) {
        BarisPelepasan b;
        b.nomor = int(daftar.pelepasan.size()) + 1;
        b.noidx = a->noidx;
        b.namaaset = a->namaaset;
        b.noaset = a->noaset;
        b.kelompok = a->pengaturan->kelompok;
        b.pelepasan = *a->pelepasan;
        try {
            // Book value, proceeds and gain or loss come from the same pelepasan call as the group
            // row's figures.
            b.hasil = pelepasan(a->harga, *a->pengaturan, *a->pelepasan);
        } catch (const korvat::Error &e) {
            throw namaAset(a, e);
        }
        daftar.totalPelepasan.tambah(b);
        daftar.pelepasan.push_back(std::move(b));
    }
    return daftar;
}

namespace {

// "MM/yyyy"; written out by hand, as the list of a large register has one
// per row and QDate::toString parses its format at every call.
QString bulanTahun(const QDate &d)
{
    // An invalid date gives an empty cell. Years outside 1000..9999 go through QDate, because the
    // hand-built form assumes four digits. Example: month 3 of year 1234 gives "03/1234".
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
    r.catatan = b.catatan;
    return r;
}

} // namespace

std::vector<BarisDaftar> barisDaftar(const DaftarFiskal &daftar)
{
    using Jenis = BarisDaftar::Jenis;
    std::vector<BarisDaftar> out;
    // Reserves room for every row at once. The fixed rows outside the groups are at most six, so 8
    // covers them, and each group adds a title and a total.
    size_t n = 8 + daftar.tanpaData.size() + daftar.pelepasan.size();
    for (const BlokKelompok &blok : daftar.kelompok)
        n += blok.baris.size() + 2;
    out.reserve(n);
    const auto tambahBlok = [&out](const BlokKelompok &blok) {
        // Non-depreciated groups share one title and show "-" as their method.
        const bool susut = disusutkan(blok.kelompok);
        const QString nama = susut ? namaKelompok(blok.kelompok) : judulTidakDisusutkan();
        out.push_back(judul(Jenis::JudulKelompok, nama));
        for (const BarisAset &b : blok.baris) {
            BarisDaftar r = baris(Jenis::Aset, b);
            r.metode = susut ? namaMetode(b.metode) : QStringLiteral("-");
            r.nilaiAwal = b.nilaiAwal;
            r.penyusutan = b.penyusutan;
            r.nilaiAkhir = b.nilaiAkhir;
            out.push_back(std::move(r));
        }
        out.push_back(jumlah(Jenis::JumlahKelompok, QStringLiteral("Jumlah ") + nama, blok.jumlah));
    };
    // Depreciated groups come first, so the grand total directly follows what it sums.
    for (const BlokKelompok &blok : daftar.kelompok)
        if (disusutkan(blok.kelompok))
            tambahBlok(blok);
    // The grand total is always emitted, even with no groups.
    out.push_back(jumlah(Jenis::JumlahTotal, QStringLiteral("Jumlah Seluruhnya"), daftar.total));
    if (daftar.dihapusTanpaTanggal > 0)
        out.push_back(judul(Jenis::Catatan,
                            QStringLiteral("%1 aset terhapus tanpa tanggal penghapusan tidak "
                                           "dicantumkan")
                                .arg(daftar.dihapusTanpaTanggal)));
    // Land keeps its cost and is no part of the depreciated totals.
    for (const BlokKelompok &blok : daftar.kelompok)
        if (!disusutkan(blok.kelompok))
            tambahBlok(blok);
    if (!daftar.pelepasan.empty()) {
        out.push_back(judul(Jenis::JudulPelepasan,
                            QStringLiteral("Pelepasan Harta Tahun %1").arg(daftar.tahun)));
        // Column heads for the disposal part; the fifth one is blank because disposals have no
        // price column.
        BarisDaftar kolom = judul(Jenis::KolomPelepasan, QString());
        kolom.kolom = {QStringLiteral("No."),
                       QStringLiteral("Nama Barang"),
                       QStringLiteral("No. Aset"),
                       QStringLiteral("Tgl Pelepasan"),
                       QString(),
                       QStringLiteral("Jenis Pelepasan"),
                       QStringLiteral("Nilai Sisa Buku"),
                       QStringLiteral("Hasil Pelepasan"),
                       QStringLiteral("Laba/(Rugi)"),
                       QStringLiteral("Catatan")};
        out.push_back(std::move(kolom));
        for (const BarisPelepasan &b : daftar.pelepasan) {
            BarisDaftar r;
            r.jenis = Jenis::Pelepasan;
            r.nomor = b.nomor;
            r.uraian = b.namaaset;
            r.noaset = b.noaset;
            // Disposal rows reuse the fields to match their own heads. perolehan holds the
            // disposal date and metode the disposal kind. The three value fields hold book value,
            // proceeds and gain or loss.
            r.perolehan = teksTanggal(b.pelepasan.tanggal);
            r.metode = namaJenisPelepasan(b.pelepasan.jenis);
            r.nilaiAwal = b.hasil.nilaiBuku;
            r.penyusutan = b.hasil.hasil;
            r.nilaiAkhir = b.hasil.labaRugi;
            QStringList catatan;
            if (!disusutkan(b.kelompok))
                catatan << judulTidakDisusutkan();
            // Noted when the book value cannot be charged as a loss.
            if (!b.hasil.rugiDibebankan)
                catatan << QStringLiteral("Nilai sisa buku tidak dapat dibebankan "
                                          "(Pasal 11 ayat 10 UU PPh)");
            if (!b.pelepasan.catatan.isEmpty())
                catatan << b.pelepasan.catatan;
            r.catatan = catatan.join(QStringLiteral("; "));
            out.push_back(std::move(r));
        }
        BarisDaftar total = judul(Jenis::JumlahPelepasan, QStringLiteral("Jumlah Pelepasan"));
        total.nilaiAwal = daftar.totalPelepasan.nilaiBuku;
        total.penyusutan = daftar.totalPelepasan.hasil;
        total.nilaiAkhir = daftar.totalPelepasan.labaRugi;
        out.push_back(std::move(total));
    }
    // The no-data list comes last, with its asset count in the title.
    if (!daftar.tanpaData.empty()) {
        out.push_back(judul(
            Jenis::JudulTanpaData,
            QStringLiteral("%1: %2 aset").arg(judulTanpaData()).arg(daftar.tanpaData.size())));
        for (const BarisAset &b : daftar.tanpaData) {
            BarisDaftar r = baris(Jenis::TanpaData, b);
            r.catatan = b.catatan;
            out.push_back(std::move(r));
        }
    }
    return out;
}

} // namespace Fiskal
