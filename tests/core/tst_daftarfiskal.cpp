/*
 * Tests for susunDaftar and barisDaftar, which build and print the yearly list of fiscal
 * depreciation. Each test feeds a register of AsetFiskal into susunDaftar for one year and checks
 * the resulting DaftarFiskal. That result holds group blocks with numbered asset rows, subtotals
 * and a grand total, plus a separate list of assets with no settings. barisDaftar flattens that
 * result into the printed rows, whose order and sums are checked row by row. Other tests check
 * refused settings and sums near the 64-bit limit.
 */
#include "core/daftarfiskal.h"
#include "core/error.h"

#include <QTest>

#include <stdexcept>

using namespace Fiskal;
using Jenis = BarisDaftar::Jenis;

// The yearly list of fiscal depreciation: membership, order, subtotals.
class TestDaftarFiskal : public QObject
{
    Q_OBJECT

    static AsetFiskal aset(qint64 noidx, const char *nama, qint64 harga, const QDate &tgl,
                           std::optional<Pengaturan> p)
    {
        // Builds one register entry, deriving noaset from the index, so noidx 3 becomes "A-3". The
        // refusal test expects that text in its message.
        AsetFiskal a;
        a.noidx = noidx;
        a.noaset = QStringLiteral("A-%1").arg(noidx);
        a.namaaset = QString::fromUtf8(nama);
        a.tglbeli = tgl;
        a.harga = harga;
        a.pengaturan = p;
        return a;
    }
    // A register across the groups, with assets that must stay off the list.
    static std::vector<AsetFiskal> register2022()
    {
        // In every entry here, the last two Pengaturan fields equal the purchase month and year.
        // For 2022, Printer lama, Kursi baru (bought 2023) and Server (starting 2023) stay off the
        // list. Meja, which has no settings, goes to tanpaData instead.
        return {
            aset(1, "Laptop", 100000000, QDate(2019, 7, 3),
                 Pengaturan{Kelompok::Kelompok1, Metode::SaldoMenurun, 7, 2019}),
            aset(2, "Truk", 80000000, QDate(2020, 1, 9),
                 Pengaturan{Kelompok::Kelompok2, Metode::SaldoMenurun, 1, 2020}),
            aset(3, "Gedung", 2000000000, QDate(2021, 3, 1),
                 Pengaturan{Kelompok::BangunanPermanen, Metode::GarisLurus, 3, 2021}),
            aset(4, "Tanah", 500000000, QDate(2010, 5, 5),
                 Pengaturan{Kelompok::TidakDisusutkan, Metode::GarisLurus, 5, 2010}),
            aset(5, "Printer lama", 4000000, QDate(2015, 2, 2),
                 Pengaturan{Kelompok::Kelompok1, Metode::GarisLurus, 2, 2015}), // ended 2018
            aset(6, "Printer", 3000000, QDate(2022, 2, 10),
                 Pengaturan{Kelompok::Kelompok1, Metode::GarisLurus, 2, 2022}),
            aset(7, "Meja", 1000000, QDate(2022, 8, 1), std::nullopt),
            aset(8, "Kursi baru", 500000, QDate(2023, 1, 5), std::nullopt), // after the year
            aset(9, "Server", 60000000, QDate(2023, 4, 1),
                 Pengaturan{Kelompok::Kelompok1, Metode::GarisLurus, 4, 2023}), // starts later
        };
    }

private slots:
    void groupsRowsAndTotals()
    {
        // Uses the shared register with 2022 as the list year.
        const DaftarFiskal d = susunDaftar(register2022(), 2022);
        QCOMPARE(d.tahun, 2022);

        // Each block is flattened to "group: number name,..." so that one comparison checks group
        // order, row order within groups and per-group numbering.
        QStringList seen;
        for (const BlokKelompok &b : d.kelompok) {
            QStringList names;
            for (const BarisAset &r : b.baris)
                names << QStringLiteral("%1 %2").arg(r.nomor).arg(r.namaaset);
            seen << namaKelompok(b.kelompok) + QStringLiteral(": ") + names.join(u',');
        }
        // The laptop starts in July 2019, the new printer in February 2022:
        // ordered by start, numbered within the group.
        QCOMPARE(seen, (QStringList{"Kelompok 1: 1 Laptop,2 Printer", "Kelompok 2: 1 Truk",
                                    "Bangunan Permanen: 1 Gedung", "Tidak Disusutkan: 1 Tanah"}));

        // The fixed indices rely on the order already verified by the comparison above.
        const BarisAset &laptop = d.kelompok[0].baris[0];
        QCOMPARE(laptop.nilaiAwal, qint64(18750000));
        // The expected 2022 depreciation is exactly half of the opening value, and the closing
        // value is what remains.
        QCOMPARE(laptop.penyusutan, qint64(9375000));
        QCOMPARE(laptop.nilaiAkhir, qint64(9375000));
        const BarisAset &printer = d.kelompok[0].baris[1];
        QCOMPARE(printer.nilaiAwal, qint64(3000000));
        // The printer starts in February, so 750,000 × 11 / 12 = 687,500.
        QCOMPARE(printer.penyusutan, qint64(687500)); // 11 months of 750,000
        const BarisAset &tanah = d.kelompok[3].baris[0];
        // Land in Tidak Disusutkan keeps its full price with zero depreciation.
        QCOMPARE(tanah.penyusutan, qint64(0));
        QCOMPARE(tanah.nilaiAkhir, qint64(500000000));

        // Only Meja appears: Kursi baru, also without settings, is bought in 2023. Numbering
        // restarts at 1 in this separate list.
        QCOMPARE(int(d.tanpaData.size()), 1);
        QCOMPARE(d.tanpaData[0].namaaset, QStringLiteral("Meja"));
        QCOMPARE(d.tanpaData[0].nomor, 1);
    }

    // Checked on the printed rows themselves: every subtotal is the sum of
    // the asset lines above it, the grand total the sum of all asset lines.
    void subtotalsAndTotalAreSumsOfTheRows_data()
    {
        QTest::addColumn<int>("tahun");
        QTest::newRow("2019") << 2019;
        QTest::newRow("2022") << 2022;
        QTest::newRow("2023") << 2023;
        // 2041 is the building's last listed year in the membership data.
        QTest::newRow("2041") << 2041;
    }
    void subtotalsAndTotalAreSumsOfTheRows()
    {
        QFETCH(int, tahun);
        // The rows are walked as a state machine: a group heading opens a block, asset rows add to
        // both running sums, and a subtotal closes the block.
        const std::vector<BarisDaftar> rows = barisDaftar(susunDaftar(register2022(), tahun));
        std::array<qint64, 4> group{}, all{};
        auto values = [](const BarisDaftar &r) {
            // value() throws std::bad_optional_access when empty, so asset, subtotal and total
            // rows must carry all four amounts.
            return std::array<qint64, 4>{r.harga.value(), r.nilaiAwal.value(), r.penyusutan.value(),
                                         r.nilaiAkhir.value()};
        };
        int subtotals = 0, totals = 0;
        bool inGroup = false;
        for (const BarisDaftar &r : rows) {
            switch (r.jenis) {
            case Jenis::JudulKelompok:
                QVERIFY(!inGroup);
                inGroup = true;
                group = {};
                break;
            case Jenis::Aset: {
                QVERIFY(inGroup);
                const auto v = values(r);
                for (size_t i = 0; i < 4; ++i) {
                    group[i] += v[i];
                    all[i] += v[i];
                }
                // Every asset line obeys closing = opening − depreciation.
                QCOMPARE(v[3], v[1] - v[2]);
                break;
            }
            case Jenis::JumlahKelompok:
                QVERIFY(inGroup);
                // Subtotals are checked against the printed asset lines, not against DaftarFiskal
                // fields.
                QVERIFY(values(r) == group);
                QVERIFY(r.uraian.startsWith(QStringLiteral("Jumlah ")));
                inGroup = false;
                ++subtotals;
                break;
            case Jenis::JumlahTotal:
                QVERIFY(!inGroup);
                QVERIFY(values(r) == all);
                ++totals;
                break;
            case Jenis::JudulTanpaData:
            case Jenis::TanpaData:
                // Unset-asset rows must come after the single grand total and must show no
                // depreciation.
                QCOMPARE(totals, 1); // after the grand total
                QVERIFY(!r.penyusutan.has_value());
                break;
            case Jenis::Catatan:
            case Jenis::JudulPelepasan:
            case Jenis::KolomPelepasan:
            case Jenis::Pelepasan:
            case Jenis::JumlahPelepasan:
                // Note and disposal rows are only allowed after the grand total.
                QCOMPARE(totals, 1);
                break;
            }
        }
        QCOMPARE(totals, 1);
        // A list with no group subtotal must have all-zero sums.
        QVERIFY(subtotals > 0 || all == (std::array<qint64, 4>{}));
    }

    void membership_data()
    {
        QTest::addColumn<int>("tahun");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("tanpaData");
        // Entries are in printed order: groups in sequence, assets by start within a group. Unset
        // assets appear once their purchase date falls in or before the year.
        QTest::newRow("before everything but land")
            << 2012 << QStringList{"Tanah"} << QStringList{};
        QTest::newRow("old printer's last year, from February 2015")
            << 2019 << QStringList{"Printer lama", "Laptop", "Tanah"} << QStringList{};
        QTest::newRow("year after its end drops it")
            << 2020 << QStringList{"Laptop", "Truk", "Tanah"} << QStringList{};
        // 2023 adds Server and, through its purchase date, Kursi baru.
        QTest::newRow("new assets and the unset one")
            << 2023 << QStringList{"Laptop", "Printer", "Server", "Truk", "Gedung", "Tanah"}
            << QStringList{"Meja", "Kursi baru"};
        QTest::newRow("laptop gone after 2023")
            << 2024 << QStringList{"Printer", "Server", "Truk", "Gedung", "Tanah"}
            << QStringList{"Meja", "Kursi baru"};
        QTest::newRow("building's last year")
            << 2041 << QStringList{"Gedung", "Tanah"} << QStringList{"Meja", "Kursi baru"};
        // Land stays on every year's list, while unset assets remain once bought.
        QTest::newRow("only land is left")
            << 2042 << QStringList{"Tanah"} << QStringList{"Meja", "Kursi baru"};
    }
    void membership()
    {
        QFETCH(int, tahun);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, tanpaData);
        const DaftarFiskal d = susunDaftar(register2022(), tahun);
        QStringList got, unset;
        for (const BlokKelompok &b : d.kelompok)
            for (const BarisAset &r : b.baris)
                got << r.namaaset;
        for (const BarisAset &r : d.tanpaData)
            unset << r.namaaset;
        QCOMPARE(got, listed);
        QCOMPARE(unset, tanpaData);
    }

    void printedRows()
    {
        // Each row is rendered as nomor|uraian|perolehan|metode|penyusutan, with "-" where
        // depreciation is absent.
        const std::vector<BarisDaftar> rows = barisDaftar(susunDaftar(register2022(), 2022));
        QStringList shown;
        for (const BarisDaftar &r : rows)
            shown << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(r.nomor)
                         .arg(r.uraian, r.perolehan, r.metode)
                         .arg(r.penyusutan ? QString::number(*r.penyusutan) : QStringLiteral("-"));
        // Headings and sums carry nomor 0. Acquisition prints as MM/yyyy. The grand total
        // 9,375,000 + 687,500 + 11,250,000 + 100,000,000 = 121,312,500 comes before the land
        // block, so land is excluded from it. Land prints metode "-", and Meja prints an empty
        // metode.
        QCOMPARE(shown, (QStringList{
                            "0|Kelompok 1|||-",
                            "1|Laptop|07/2019|Saldo Menurun|9375000",
                            "2|Printer|02/2022|Garis Lurus|687500",
                            "0|Jumlah Kelompok 1|||10062500",
                            "0|Kelompok 2|||-",
                            "1|Truk|01/2020|Saldo Menurun|11250000",
                            "0|Jumlah Kelompok 2|||11250000",
                            "0|Bangunan Permanen|||-",
                            "1|Gedung|03/2021|Garis Lurus|100000000",
                            "0|Jumlah Bangunan Permanen|||100000000",
                            "0|Jumlah Seluruhnya|||121312500",
                            "0|Harta yang tidak disusutkan|||-",
                            "1|Tanah|05/2010|-|0",
                            "0|Jumlah Harta yang tidak disusutkan|||0",
                            "0|Belum memiliki data fiskal: 1 aset|||-",
                            "1|Meja|08/2022||-",
                        }));
        // The unset asset's row still carries its price even though it has no depreciation.
        QCOMPARE(rows.back().harga, std::optional<qint64>(1000000));
    }

    void refusedSettingsNameTheAsset()
    {
        std::vector<AsetFiskal> list = register2022();
        // The declining-balance method on a permanent building must be refused. pengaturan is
        // dereferenced directly because Gedung has settings.
        list[2].pengaturan->metode = Metode::SaldoMenurun; // a building
        try {
            susunDaftar(list, 2022);
            QFAIL("accepted");
        } catch (const korvat::Error &e) {
            // The error must identify the asset by noaset, here "A-3".
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Aset nomor A-3: ")),
                     e.what());
        }
    }

    // Many assets at the top of the price range: the sums stay exact up to
    // what 64 bits hold, and a list beyond that is refused, never wrapped.
    void totalsAtTheTopOfThePriceRange_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fits");
        QTest::newRow("9,000 assets") << 9000 << true;
        QTest::newRow("9,300 assets") << 9300 << false;
    }
    void totalsAtTheTopOfThePriceRange()
    {
        QFETCH(int, count);
        QFETCH(bool, fits);
        // The largest 15-digit price, just under 10^15.
        const qint64 top = 999999999999999;
        std::vector<AsetFiskal> list;
        // All entries are land, so each one's closing value equals its price.
        for (int i = 1; i <= count; ++i)
            list.push_back(aset(i, "Gedung", top, QDate(2022, 1, 1),
                                Pengaturan{Kelompok::TidakDisusutkan, Metode::GarisLurus, 1,
                                           2022}));
        // 9,000 × (10^15 − 1) ≈ 9.0 × 10^18 fits below the qint64 maximum of about 9.22 × 10^18.
        // 9,300 entries would reach about 9.3 × 10^18 and overflow.
        if (fits) {
            const DaftarFiskal d = susunDaftar(list, 2022);
            QCOMPARE(d.kelompok.at(0).jumlah.harga, top * count);
            QCOMPARE(d.kelompok.at(0).jumlah.nilaiAkhir, top * count);
            // The grand total sums only depreciated groups, so land-only lists leave it at 0.
            QCOMPARE(d.total.harga, 0); // land is no part of the depreciated total
        } else {
            try {
                susunDaftar(list, 2022);
                QFAIL("accepted");
            } catch (const korvat::Error &e) {
                // The overflowing list must be rejected with a korvat::Error whose message
                // contains "terlalu besar", not with a silently wrapped sum.
                QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("terlalu besar")),
                         e.what());
            }
        }
    }
};

// Runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestDaftarFiskal)
#include "tst_daftarfiskal.moc"
