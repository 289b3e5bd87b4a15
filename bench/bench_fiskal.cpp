// Fiscal depreciation speed, run by hand:  bench_fiskal [template folder]
// A register of 100,000 assets (one in twenty without fiscal settings, one
// in fifty disposed of, one in forty deleted, a history of one entry per
// asset and one per deletion): reading them for the list against a bare read
// of the active assets with their settings, the yearly list, the fill of the
// report feed and the preview's first page; and every asset's whole schedule
// against a bare loop of the same integer arithmetic.
#include "app/laporanfiskal.h"
#include "benchtemplates.h"
#include "core/datamodule.h"
#include "core/fiskal.h"
#include "core/fiskalstore.h"
#include "core/schema.h"
#include "report/preview/reportpreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

using namespace Fiskal;

namespace {

// kAset is the number of assets written. kTahunPajak is the tax year the yearly list is built for.
constexpr int kAset = 100000;
constexpr int kTahunPajak = 2024;

// Derives asset i's fiscal settings from i alone. The group cycles through the seven groups, and
// declining balance is used when i / 7 is odd and the group allows it, otherwise straight line.
// The start month runs from 1 to 12 and the start year from 2005 to 2024. For i = 9: Kelompok3,
// declining balance if allowed, start October 2014.
Pengaturan pengaturanKe(int i)
{
    static const Kelompok groups[] = {Kelompok::Kelompok1,        Kelompok::Kelompok2,
                                      Kelompok::Kelompok3,        Kelompok::Kelompok4,
                                      Kelompok::BangunanPermanen, Kelompok::BangunanTidakPermanen,
                                      Kelompok::TidakDisusutkan};
    Pengaturan p;
    p.kelompok = groups[i % 7];
    p.metode = (i / 7) % 2 && metodeBoleh(p.kelompok, Metode::SaldoMenurun) ? Metode::SaldoMenurun
                                                                            : Metode::GarisLurus;
    p.bulanMulai = 1 + i % 12;
    p.tahunMulai = 2005 + i % 20;
    return p;
}

// For i = 1000: 1000 % 977 = 23 and 1000 % 13 = 12, giving 1,000,000 + 23 × 1,234,567 + 12 =
// 29,395,053. Prices range up to about 1.2 billion.
qint64 hargaKe(int i)
{
    return 1000000 + qint64(i % 977) * 1234567 + i % 13;
}

// Builds the whole register in one transaction. For each asset it writes an aset row and an
// "tambah" history entry. It adds a "hapus" entry for deleted assets, a sale for disposed ones,
// and a fiscal settings row for all but every twentieth asset.
void makeDatabase(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    SQLite::Transaction trx(db);
    db.exec(Schema::createStatement(Schema::Aset));
    db.exec(Schema::createStatement(Schema::AsetFiskal));
    db.exec(Schema::createStatement(Schema::Pelepasan));
    db.exec(Schema::createStatement(Schema::Riwayat));
    // The nine values follow the aset table's column order, with the status last.
    SQLite::Statement aset(db, "insert into aset values (?,?,?,?,?,?,?,?,?)");
    SQLite::Statement fiskal(db, "insert into asetfiskal (noidx, kelompok, metode, bulanmulai, "
                                 "tahunmulai) values (?,?,?,?,?)");
    SQLite::Statement lepas(db, "insert into pelepasan values (?, 'JUAL', ?, ?, null)");
    SQLite::Statement riwayat(db, "insert into riwayat (waktu, noidx, aksi) values (?, ?, ?)");
    for (int i = 1; i <= kAset; ++i) {
        const Pengaturan p = pengaturanKe(i);
        aset.reset();
        aset.bind(1, i);
        aset.bind(2, QStringLiteral("Bagian %1").arg(i % 17).toStdString());
        aset.bind(3, QStringLiteral("AST-%1").arg(i, 6, 10, QLatin1Char('0')).toStdString());
        // The purchase date uses the settings' start month and year. Days 1 to 28 are valid in
        // every month.
        aset.bind(4, TanggalDb::toJulian(QDate(p.tahunMulai, p.bulanMulai, 1 + i % 28)));
        aset.bind(5, QStringLiteral("Barang inventaris model %1").arg(i % 31).toStdString());
        aset.bind(6, double(hargaKe(i)));
        aset.bind(7, QStringLiteral("SN%1").arg(i * 7919).toStdString());
        aset.bind(8, std::string());
        // An asset is disposed of when i % 50 == 7 and deleted when i % 40 == 3. Since the two
        // cases need last digits 7 and 3, no asset is both. Either case gives status '0'.
        const bool dilepas = i % 50 == 7, dihapus = i % 40 == 3;
        aset.bind(9, dilepas || dihapus ? "0" : "1");
        aset.exec();
        riwayat.reset();
        riwayat.bind(1, "2020-01-01T08:00:00");
        riwayat.bind(2, i);
        riwayat.bind(3, "tambah");
        riwayat.exec();
        if (dihapus) {
            riwayat.reset();
            // Deletion dates fall on 30 June of a year from 2015 to 2026.
            riwayat.bind(1, QStringLiteral("%1-06-30T10:00:00").arg(2015 + i % 12).toStdString());
            riwayat.bind(2, i);
            riwayat.bind(3, "hapus");
            riwayat.exec();
        }
        if (dilepas) {
            lepas.reset();
            lepas.bind(1, i);
            // The sale falls on 15 August, one to five years after the start year. The sale price
            // is half the price, with integer division.
            lepas.bind(2, QStringLiteral("%1-08-15").arg(p.tahunMulai + 1 + i % 5).toStdString());
            lepas.bind(3, double(hargaKe(i) / 2));
            lepas.exec();
        }
        // The skip comes after the history and disposal rows, so assets without settings still
        // have those.
        if (i % 20 == 0)
            continue; // no fiscal settings
        fiskal.reset();
        fiskal.bind(1, i);
        // The group is stored by its rule's code and the method by its text code, the forms that
        // bareRead turns back into values.
        fiskal.bind(2, aturan(p.kelompok).kode);
        fiskal.bind(3, kodeMetode(p.metode).toStdString());
        fiskal.bind(4, p.bulanMulai);
        fiskal.bind(5, p.tahunMulai);
        fiskal.exec();
    }
    // Everything is committed at once, and nothing is kept if an exception ends the loop first.
    trx.commit();
}

// The schedule arithmetic written out by hand: rate x months / 120,000 with
// halves rounded up, capped at what is left, the last year takes the rest.
qint64 bareSchedules(const std::vector<AsetFiskal> &list)
{
    // The sum of every yearly amount over all assets has to match moduleSchedules for the program
    // to exit with 0.
    qint64 sink = 0;
    for (const AsetFiskal &a : list) {
        const Pengaturan &p = *a.pengaturan;
        const Aturan &r = aturan(p.kelompok);
        // Groups with a useful life of zero have no schedule.
        if (r.masaManfaat == 0)
            continue;
        const bool sm = p.metode == Metode::SaldoMenurun;
        const qint64 tarif = sm ? r.tarifSaldoMenurun : r.tarifGarisLurus;
        // The last year of the schedule. Starting in October 2014 with a 4-year life: (9 + 48 − 1)
        // / 12 = 4, so the schedule ends in 2018. The first year gets 3 months, and the last year
        // takes whatever is left.
        const int akhir = p.tahunMulai + (p.bulanMulai - 1 + 12 * r.masaManfaat - 1) / 12;
        qint64 sisa = a.harga;
        for (int y = p.tahunMulai; y <= akhir; ++y) {
            qint64 d = sisa;
            if (y < akhir) {
                const qint64 months = y == p.tahunMulai ? 13 - p.bulanMulai : 12;
                // Straight line applies the rate to the original price, and declining balance to
                // what is left. With a rate of 2,500 over 3 months, 10,000,000 gives
                // 75,000,000,000 / 120,000 = 625,000.
                const qint64 prod = (sm ? sisa : a.harga) * tarif * months;
                d = prod / 120000;
                // Doubling the remainder rounds halves up: a remainder of 60,000 out of 120,000
                // adds one.
                if (2 * (prod % 120000) >= 120000)
                    ++d;
                // The cap keeps the remaining value from going below zero.
                d = std::min(d, sisa);
            }
            sisa -= d;
            sink += d;
        }
    }
    return sink;
}

// Sums the yearly depreciation from Fiskal::jadwal over the same assets, so the result can be
// compared with bareSchedules.
qint64 moduleSchedules(const std::vector<AsetFiskal> &list)
{
    qint64 sink = 0;
    for (const AsetFiskal &a : list)
        for (const TahunFiskal &t : jadwal(a.harga, *a.pengaturan))
            sink += t.penyusutan;
    return sink;
}

// The read of the list before it kept past years: the active assets with
// their settings, nothing else.
std::vector<AsetFiskal> bareRead(TdmAset &dm)
{
    // The left join brings in assets without settings with an empty group code. The status filter
    // leaves out disposed and deleted assets.
    TSQLQuery q;
    q.Open(dm.database(),
           QStringLiteral("select a.noidx, a.noaset, a.namaaset, a.tglbeli, a.harga, f.kelompok, "
                          "f.metode, f.bulanmulai, f.tahunmulai from aset a left join asetfiskal "
                          "f on f.noidx = a.noidx where a.status = '1' order by a.noidx"),
           {});
    std::vector<AsetFiskal> out;
    for (; !q.Eof(); q.Next()) {
        AsetFiskal a;
        a.noidx = q.AsInteger(0);
        a.noaset = q.AsString(1);
        a.namaaset = q.AsString(2);
        a.tglbeli = q.AsDate(3);
        a.harga = rupiah(q.AsFloat(4));
        // An empty group code means the asset has no settings, and pengaturan stays unset.
        if (!q.AsString(5).isEmpty()) {
            Pengaturan p;
            p.kelompok = kelompokDariKode(q.AsString(5));
            p.metode = metodeDariKode(q.AsString(6));
            p.bulanMulai = int(q.AsInteger(7));
            p.tahunMulai = int(q.AsInteger(8));
            periksa(p);
            a.pengaturan = p;
        }
        out.push_back(std::move(a));
    }
    return out;
}

// Wall-clock and processor time of the fastest run, in milliseconds. On a
// busy machine the processor time is what an idle one would show.
struct Zeit
{
    // Starts far above any real time, so the first run always replaces it.
    double wall = 1e300;
    double cpu = 1e300;
};

// Runs f the given number of times and stores each result in *result, so the last run's value
// remains. The returned processor time is the one from the run with the lowest wall time, not the
// lowest processor time of all runs.
template <typename F> Zeit bestOf(int runs, F &&f, qint64 *result)
{
    Zeit best;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const std::clock_t c = std::clock();
        t.start();
        *result = f();
        const double wall = t.nsecsElapsed() / 1e6;
        // Converts the clock ticks to milliseconds.
        const double cpu = double(std::clock() - c) * 1000.0 / CLOCKS_PER_SEC;
        if (wall < best.wall)
            best = {wall, cpu};
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // findTemplate resolves the template, using the optional folder argument.
    const QString tpl =
        QFileInfo(findTemplate(QStringLiteral("rptfiskal.lrf"), given)).absoluteFilePath();
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    // The template is copied next to the generated database in the working directory. If it is
    // missing, the program exits with 1.
    if (!QFile::copy(tpl, QStringLiteral("rptfiskal.lrf"))) {
        std::fprintf(stderr, "template not found: %s\n", qPrintable(tpl));
        return 1;
    }
    makeDatabase(QStringLiteral("dataast.sdb"));
    TdmAset dm;
    dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
    dm.DBCon.Open();

    std::printf("%d assets, tax year %d, template %s\n\n", kAset, kTahunPajak, qPrintable(tpl));
    // Each step best of three: the machine is shared and one run is noisy.
    // Every run keeps its result, so no run pays for freeing the one before.
    std::vector<std::vector<AsetFiskal>> aset(3);
    std::vector<DaftarFiskal> daftar(3);
    std::vector<std::unique_ptr<LaporanFiskal>> laporan(3);
    std::vector<PreparedReport> prepared(3);
    int run = 0, items = 0;
    qint64 none = 0;
    // The bare read keeps its own slots and counter, so it doesn't shift the run counter the other
    // steps share.
    std::vector<std::vector<AsetFiskal>> lama(3);
    int bareRun = 0;
    const Zeit bareReadMs = bestOf(
        3,
        [&] {
            lama[size_t(bareRun++ % 3)] = bareRead(dm);
            return 0;
        },
        &none);
    const Zeit readMs = bestOf(
        3,
        [&] {
            // run counts 0 to 2 here, then 3 to 5, 6 to 8 and 9 to 11 in the following steps.
            // Since run % 3 lines up, each step's k-th run uses the slot the previous step's k-th
            // run filled.
            aset[size_t(run++ % 3)] = FiskalStore(dm).BacaUntukDaftar();
            return 0;
        },
        &none);
    const Zeit listMs = bestOf(
        3,
        [&] {
            // The slot is taken before run is incremented, so the list is read from and written to
            // the same slot.
            daftar[size_t(run % 3)] = susunDaftar(aset[size_t(run % 3)], kTahunPajak);
            ++run;
            return 0;
        },
        &none);
    const Zeit fillMs = bestOf(
        3,
        [&] {
            // The report slot and the list slot are both taken from run before the increment
            // inside the call.
            auto &l = laporan[size_t(run % 3)];
            l = std::make_unique<LaporanFiskal>();
            l->siapkan(daftar[size_t(run++ % 3)],
                       {QStringLiteral("PT Contoh"), QStringLiteral("Jl. Contoh 1"), {}});
            return 0;
        },
        &none);
    const Zeit pageMs = bestOf(
        3,
        [&] {
            PreparedReport &p = prepared[size_t(run % 3)];
            // Timing covers preparing the whole report plus building the preview. items records
            // how much page 0 holds.
            p = laporan[size_t(run++ % 3)]->report.PrepareReport();
            ReportPreview preview(p);
            items = int(p.page(0).items.size());
            return 0;
        },
        &none);

    auto line = [](const char *what, Zeit z, const QString &note = {}) {
        std::printf("%-44s %9.1f ms wall %9.1f ms cpu  %s\n", what, z.wall, z.cpu,
                    qPrintable(note));
    };
    line("bare read of active assets and settings", bareReadMs);
    line("read for the list (disposals, deletion dates)", readMs,
         QStringLiteral("ratio %1 wall, %2 cpu (%3 assets)")
             .arg(readMs.wall / bareReadMs.wall, 0, 'f', 2)
             .arg(readMs.cpu / bareReadMs.cpu, 0, 'f', 2)
             .arg(aset[0].size()));
    line("yearly list (rows, subtotals, total)", listMs);
    line("feed fill, template, named texts", fillMs,
         QStringLiteral("(%1 feed rows)").arg(laporan[0]->feed.RecordCount()));
    line("prepare and lay out page 1 in the preview", pageMs,
         QStringLiteral("(%1 pages, %2 items on page 1)").arg(prepared[0].pageCount()).arg(items));
    // These two lines add up the best times of separate steps. They were not measured as one run.
    line("first page from the list (fill + page 1)",
         {fillMs.wall + pageMs.wall, fillMs.cpu + pageMs.cpu});
    line("first page from the menu (all of the above)",
         {readMs.wall + listMs.wall + fillMs.wall + pageMs.wall,
          readMs.cpu + listMs.cpu + fillMs.cpu + pageMs.cpu});
    std::printf("\n");

    // Only assets with settings are passed on, because both schedule loops dereference pengaturan.
    std::vector<AsetFiskal> withSettings;
    for (const AsetFiskal &a : aset[0])
        if (a.pengaturan)
            withSettings.push_back(a);
    qint64 bare = 0, mine = 0;
    const Zeit bareMs = bestOf(
        5, [&] { return bareSchedules(withSettings); }, &bare);
    const Zeit mineMs = bestOf(
        5, [&] { return moduleSchedules(withSettings); }, &mine);
    std::printf("whole schedules of %d assets (best of 5)\n", int(withSettings.size()));
    line("bare loop of the same arithmetic", bareMs);
    line("Fiskal::jadwal", mineMs,
         QStringLiteral("ratio %1 wall, %2 cpu%3")
             .arg(mineMs.wall / bareMs.wall, 0, 'f', 2)
             .arg(mineMs.cpu / bareMs.cpu, 0, 'f', 2)
             .arg(bare == mine ? QString() : QStringLiteral("  (SUMS DIFFER)")));
    // Exit status 1 reports that the two arithmetic paths produced different sums.
    return bare == mine ? 0 : 1;
}
