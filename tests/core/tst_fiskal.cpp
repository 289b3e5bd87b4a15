/*
 * Checks the tax depreciation of one asset. jadwal builds one row per tax year from a cost and a
 * Pengaturan, and tahunPajak must return the same row for a single year. tahunAkhir names the last
 * year, while periksa, metodeBoleh and the code lookups guard and name the settings. Table-driven
 * slots feed costs, groups, methods and start months through QTest data rows and compare the
 * yearly amounts exactly. checkChain checks the shared bookkeeping rules on each schedule. Refused
 * settings and prices are expected to throw korvat::Error, and unknown codes std::runtime_error.
 */
#include "core/fiskal.h"
#include "core/error.h"

#include <QTest>

#include <stdexcept>

using namespace Fiskal;

// Lets the two enums pass through QTest::addColumn and QFETCH, which carry column values as
// QVariant.
Q_DECLARE_METATYPE(Fiskal::Kelompok)
Q_DECLARE_METATYPE(Fiskal::Metode)

// Tax depreciation of one asset by the law's groups.
class TestFiskal : public QObject
{
    Q_OBJECT

    // Every year's amount is at most what is left, the book values chain from
    // the cost to zero and the amounts add up to the cost.
    static void checkChain(const std::vector<TahunFiskal> &rows, qint64 harga, int tahunMulai)
    {
        QVERIFY(!rows.empty());
        // sisa follows the book value row by row: the first row must start at the full cost, and
        // each later row where the previous one ended.
        qint64 sisa = harga, sum = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const TahunFiskal &t = rows[i];
            // Years must be consecutive from the start year, with no gaps or repeats.
            QCOMPARE(t.tahun, tahunMulai + int(i));
            QCOMPARE(t.nilaiAwal, sisa);
            // Absolute values let the same bound hold for a negative cost, whose amounts are
            // negative too.
            QVERIFY2(std::abs(t.penyusutan) <= std::abs(t.nilaiAwal),
                     qPrintable(QString::number(t.tahun)));
            // Amounts carry the sign of the cost; a zero cost demands amounts that are not
            // negative.
            QVERIFY(harga >= 0 ? t.penyusutan >= 0 : t.penyusutan <= 0);
            QCOMPARE(t.nilaiAkhir, t.nilaiAwal - t.penyusutan);
            sisa = t.nilaiAkhir;
            sum += t.penyusutan;
        }
        // Given the chain, this and the next check say the same thing: the last book value is the
        // cost minus the sum of the amounts.
        QCOMPARE(sum, harga);
        QCOMPARE(rows.back().nilaiAkhir, qint64(0));
    }

private slots:
    void workedExamples_data()
    {
        QTest::addColumn<qint64>("harga");
        QTest::addColumn<Kelompok>("kelompok");
        QTest::addColumn<Metode>("metode");
        QTest::addColumn<int>("bulan");
        QTest::addColumn<int>("tahun");
        QTest::addColumn<QList<qint64>>("amounts");

        // Declining balance on Kelompok 1: the first amount, 25,000,000, is 50% of the cost for
        // the six months July to December. Then 50% of the remaining 75,000,000 gives 37,500,000,
        // and so on, until the final year takes the 9,375,000 left.
        QTest::newRow("100 juta, Juli 2019, Kelompok 1, saldo menurun")
            << qint64(100000000) << Kelompok::Kelompok1 << Metode::SaldoMenurun << 7 << 2019
            << QList<qint64>{25000000, 37500000, 18750000, 9375000, 9375000};
        // Straight line over four years gives 25,000,000 a year; the half year at each end gives
        // 12,500,000 in 2019 and in 2023.
        QTest::newRow("100 juta, Juli 2019, Kelompok 1, garis lurus")
            << qint64(100000000) << Kelompok::Kelompok1 << Metode::GarisLurus << 7 << 2019
            << QList<qint64>{12500000, 25000000, 25000000, 25000000, 12500000};
        // A quarter of the remaining value each year: 80,000,000 gives 20,000,000, then 60,000,000
        // gives 15,000,000, down to 18,984,375 × 25% = 4,746,093.75, which is expected as
        // 4,746,094. The eighth year takes the 10,678,711 left.
        QTest::newRow("80 juta, Januari 2020, Kelompok 2, saldo menurun")
            << qint64(80000000) << Kelompok::Kelompok2 << Metode::SaldoMenurun << 1 << 2020
            << QList<qint64>{20000000, 15000000, 11250000, 8437500,
                             6328125,  4746094,  3559570,  10678711};
        // Twenty years at 100,000,000 a year. The first row covers March to December, ten
        // twelfths, so 83,333,333.33 is expected as 83,333,333. Then 2041 takes the two months
        // left, 16,666,667.
        QList<qint64> bangunan{83333333};
        for (int y = 2022; y <= 2040; ++y)
            bangunan << 100000000;
        bangunan << 16666667;
        QTest::newRow("2 miliar, Maret 2021, bangunan permanen")
            << qint64(2000000000) << Kelompok::BangunanPermanen << Metode::GarisLurus << 3 << 2021
            << bangunan;
        // Cost 4 over four years is 1 a year. The half year of 2019 is 0.5, expected as 1, so the
        // cost is used up by 2022 and 2023 lists 0.
        QTest::newRow("half a rupiah rounds up")
            << qint64(4) << Kelompok::Kelompok1 << Metode::GarisLurus << 7 << 2019
            << QList<qint64>{1, 1, 1, 1, 0};
        // -0.5 is expected as -1, the mirror of the row above.
        QTest::newRow("negative cost rounds away from zero")
            << qint64(-4) << Kelompok::Kelompok1 << Metode::GarisLurus << 7 << 2019
            << QList<qint64>{-1, -1, -1, -1, 0};
        // A quarter of this cost is 249,999,999,999,999.75, so from January the first three years
        // take 250,000,000,000,000 each and the last year takes one less.
        QTest::newRow("near the limit, exact to the rupiah")
            << qint64(999999999999999) << Kelompok::Kelompok1 << Metode::GarisLurus << 1 << 2020
            << QList<qint64>{250000000000000, 250000000000000, 250000000000000, 249999999999999};
        // Cost 3 over four years is 0.75 a year, expected as 1; after three years nothing is left,
        // so the fourth row lists 0 instead of another 1.
        QTest::newRow("rounding up never takes more than is left")
            << qint64(3) << Kelompok::Kelompok1 << Metode::GarisLurus << 1 << 2020
            << QList<qint64>{1, 1, 1, 0};
    }
    void workedExamples()
    {
        QFETCH(qint64, harga);
        QFETCH(Kelompok, kelompok);
        QFETCH(Metode, metode);
        QFETCH(int, bulan);
        QFETCH(int, tahun);
        QFETCH(QList<qint64>, amounts);

        const Pengaturan p{kelompok, metode, bulan, tahun};
        const std::vector<TahunFiskal> rows = jadwal(harga, p);
        QList<qint64> got;
        for (const TahunFiskal &t : rows)
            got << t.penyusutan;
        QCOMPARE(got, amounts);
        checkChain(rows, harga, tahun);
        // A single tax year comes out as the whole schedule has it.
        for (const TahunFiskal &t : rows) {
            // tahunPajak works out one year on its own; comparing it with each schedule row keeps
            // the two paths in agreement.
            const std::optional<TahunFiskal> one = tahunPajak(harga, p, t.tahun);
            QVERIFY(one.has_value());
            QVERIFY2(*one == t, qPrintable(QString::number(t.tahun)));
        }
    }

    void endOfLife_data()
    {
        QTest::addColumn<Kelompok>("kelompok");
        QTest::addColumn<int>("bulan");
        QTest::addColumn<int>("akhir");
        // Straight line on 1,200,000 with start year 2020: a four-year life gives 300,000 a year.
        // Starting in December, only one month, 25,000, falls in 2020, so the life runs one
        // calendar year longer.
        QTest::addColumn<qint64>("pertama"); // first year of 1,200,000 straight line

        QTest::newRow("Kelompok 1 from January")
            << Kelompok::Kelompok1 << 1 << 2023 << qint64(300000);
        QTest::newRow("Kelompok 1 from December")
            << Kelompok::Kelompok1 << 12 << 2024 << qint64(25000);
        // Eight years give 150,000 a year, or 12,500 for a single month.
        QTest::newRow("Kelompok 2 from January")
            << Kelompok::Kelompok2 << 1 << 2027 << qint64(150000);
        QTest::newRow("Kelompok 2 from December")
            << Kelompok::Kelompok2 << 12 << 2028 << qint64(12500);
        QTest::newRow("Kelompok 3 from January")
            << Kelompok::Kelompok3 << 1 << 2035 << qint64(75000);
        QTest::newRow("Kelompok 3 from December")
            << Kelompok::Kelompok3 << 12 << 2036 << qint64(6250);
        QTest::newRow("Kelompok 4 from January")
            << Kelompok::Kelompok4 << 1 << 2039 << qint64(60000);
        QTest::newRow("Kelompok 4 from December")
            << Kelompok::Kelompok4 << 12 << 2040 << qint64(5000);
        // Permanent buildings expect the same end years and first amounts as Kelompok 4.
        QTest::newRow("permanent building from January")
            << Kelompok::BangunanPermanen << 1 << 2039 << qint64(60000);
        QTest::newRow("permanent building from December")
            << Kelompok::BangunanPermanen << 12 << 2040 << qint64(5000);
        // Other buildings expect 120,000 a year, a ten-year life.
        QTest::newRow("other building from January")
            << Kelompok::BangunanTidakPermanen << 1 << 2029 << qint64(120000);
        QTest::newRow("other building from December")
            << Kelompok::BangunanTidakPermanen << 12 << 2030 << qint64(10000);
    }
    void endOfLife()
    {
        QFETCH(Kelompok, kelompok);
        QFETCH(int, bulan);
        QFETCH(int, akhir);
        QFETCH(qint64, pertama);

        // Methods that metodeBoleh refuses for the group are skipped, so the building rows run
        // straight line only.
        for (Metode m : {Metode::GarisLurus, Metode::SaldoMenurun}) {
            if (!metodeBoleh(kelompok, m))
                continue;
            const Pengaturan p{kelompok, m, bulan, 2020};
            QCOMPARE(tahunAkhir(p), akhir);
            const std::vector<TahunFiskal> rows = jadwal(1200000, p);
            checkChain(rows, 1200000, 2020);
            QCOMPARE(rows.back().tahun, akhir);
            // The last year takes the whole rest at once.
            QCOMPARE(rows.back().penyusutan, rows.back().nilaiAwal);
            // The final year must still hold value, so for this cost no schedule ends with a row
            // of 0.
            QVERIFY(rows.back().nilaiAwal > 0);
            // Declining balance is expected to take twice the straight-line first amount, like
            // 25,000,000 against 12,500,000 in the worked examples.
            if (m == Metode::GarisLurus)
                QCOMPARE(rows.front().penyusutan, pertama);
            else
                QCOMPARE(rows.front().penyusutan, 2 * pertama);
            // Nothing is listed for the year after the end, nor before the start.
            QVERIFY(!tahunPajak(1200000, p, akhir + 1).has_value());
            // 2019 is the year before the start year.
            QVERIFY(!tahunPajak(1200000, p, 2019).has_value());
        }
    }

    void longLifeAddsUpToCost_data()
    {
        QTest::addColumn<qint64>("harga");
        QTest::addColumn<Kelompok>("kelompok");
        QTest::addColumn<Metode>("metode");
        QTest::addColumn<int>("bulan");

        // Costs that do not divide evenly, a single rupiah and the top of the range must still add
        // up exactly to the cost over the full life.
        QTest::newRow("odd cost, Kelompok 3, declining")
            << qint64(1000003) << Kelompok::Kelompok3 << Metode::SaldoMenurun << 5;
        QTest::newRow("odd cost, Kelompok 3, straight")
            << qint64(1000003) << Kelompok::Kelompok3 << Metode::GarisLurus << 11;
        QTest::newRow("nines, Kelompok 4, declining")
            << qint64(999999999) << Kelompok::Kelompok4 << Metode::SaldoMenurun << 7;
        QTest::newRow("nines, permanent building")
            << qint64(999999999) << Kelompok::BangunanPermanen << Metode::GarisLurus << 2;
        QTest::newRow("seven rupiah, Kelompok 3")
            << qint64(7) << Kelompok::Kelompok3 << Metode::GarisLurus << 11;
        QTest::newRow("one rupiah, Kelompok 4, declining")
            << qint64(1) << Kelompok::Kelompok4 << Metode::SaldoMenurun << 9;
        QTest::newRow("a trillion, other building")
            << qint64(1000000000001) << Kelompok::BangunanTidakPermanen << Metode::GarisLurus << 6;
        QTest::newRow("near the limit, Kelompok 3, declining")
            << qint64(999999999999999) << Kelompok::Kelompok3 << Metode::SaldoMenurun << 5;
        // A zero cost still expects a full-length schedule of zero amounts, since checkChain
        // refuses an empty one.
        QTest::newRow("zero cost") << qint64(0) << Kelompok::Kelompok2 << Metode::GarisLurus << 4;
    }
    void longLifeAddsUpToCost()
    {
        QFETCH(qint64, harga);
        QFETCH(Kelompok, kelompok);
        QFETCH(Metode, metode);
        QFETCH(int, bulan);
        const Pengaturan p{kelompok, metode, bulan, 2001};
        const std::vector<TahunFiskal> rows = jadwal(harga, p);
        // The row count must equal the years from 2001 to tahunAkhir inclusive.
        QCOMPARE(int(rows.size()), tahunAkhir(p) - 2001 + 1);
        checkChain(rows, harga, 2001);
    }

    void methodsAllowed_data()
    {
        QTest::addColumn<Kelompok>("kelompok");
        QTest::addColumn<bool>("saldoMenurun");
        QTest::newRow("Kelompok 1") << Kelompok::Kelompok1 << true;
        QTest::newRow("Kelompok 4") << Kelompok::Kelompok4 << true;
        QTest::newRow("permanent building") << Kelompok::BangunanPermanen << false;
        QTest::newRow("other building") << Kelompok::BangunanTidakPermanen << false;
        QTest::newRow("land") << Kelompok::TidakDisusutkan << false;
    }
    void methodsAllowed()
    {
        QFETCH(Kelompok, kelompok);
        QFETCH(bool, saldoMenurun);
        // Straight line is expected to be allowed for each group listed, land included.
        QVERIFY(metodeBoleh(kelompok, Metode::GarisLurus));
        QCOMPARE(metodeBoleh(kelompok, Metode::SaldoMenurun), saldoMenurun);
        const Pengaturan p{kelompok, Metode::SaldoMenurun, 1, 2020};
        if (saldoMenurun) {
            QVERIFY(!jadwal(1000, p).empty());
            return;
        }
        // periksa, jadwal and tahunPajak are each expected to refuse the settings.
        QVERIFY_THROWS_EXCEPTION(korvat::Error, periksa(p));
        QVERIFY_THROWS_EXCEPTION(korvat::Error, jadwal(1000, p));
        QVERIFY_THROWS_EXCEPTION(korvat::Error, tahunPajak(1000, p, 2020));
        try {
            periksa(p);
        } catch (const korvat::Error &e) {
            // The message ends with the group's display name from namaKelompok.
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Metode Saldo Menurun tidak boleh dipakai untuk ") +
                         namaKelompok(kelompok));
        }
    }

    void landIsNeverDepreciated()
    {
        // Land has no life, so tahunAkhir is 0 and the schedule is empty. Yet tahunPajak answers
        // for the start year and any later year with the full value and no depreciation.
        const Pengaturan p{Kelompok::TidakDisusutkan, Metode::GarisLurus, 6, 2015};
        QCOMPARE(tahunAkhir(p), 0);
        QVERIFY(jadwal(500000000, p).empty());
        // 2014 lies before the start year, so nothing is listed.
        QVERIFY(!tahunPajak(500000000, p, 2014).has_value());
        for (int tahun : {2015, 2016, 2060}) {
            const std::optional<TahunFiskal> t = tahunPajak(500000000, p, tahun);
            QVERIFY(t.has_value());
            QVERIFY((*t == TahunFiskal{tahun, 500000000, 0, 500000000}));
        }
    }

    void refusedSettings_data()
    {
        QTest::addColumn<int>("bulan");
        QTest::addColumn<int>("tahun");
        QTest::addColumn<QString>("message");
        // The message names the accepted range: 1 to 12 for the month, 1900 to 9999 for the year.
        QTest::newRow("month 0") << 0 << 2020 << "Bulan mulai penyusutan harus antara 1 dan 12";
        QTest::newRow("month 13") << 13 << 2020 << "Bulan mulai penyusutan harus antara 1 dan 12";
        QTest::newRow("year 1899")
            << 1 << 1899 << "Tahun mulai penyusutan harus antara 1900 dan 9999";
    }
    void refusedSettings()
    {
        QFETCH(int, bulan);
        QFETCH(int, tahun);
        QFETCH(QString, message);
        const Pengaturan p{Kelompok::Kelompok1, Metode::GarisLurus, bulan, tahun};
        try {
            jadwal(1000, p);
            // Reached only if jadwal returned normally.
            QFAIL("accepted");
        } catch (const korvat::Error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void pricesToRupiah_data()
    {
        QTest::addColumn<double>("harga");
        QTest::addColumn<qint64>("rupiah");
        QTest::addColumn<bool>("refused");
        QTest::newRow("whole") << 1500000.0 << qint64(1500000) << false;
        // Halves round away from zero in both directions.
        QTest::newRow("half up") << 2.5 << qint64(3) << false;
        QTest::newRow("negative half away from zero") << -2.5 << qint64(-3) << false;
        // 1e17 lies past what rupiah accepts and, like NaN, must throw rather than give a number.
        QTest::newRow("beyond the arithmetic") << 1e17 << qint64(0) << true;
        QTest::newRow("not a number") << std::nan("") << qint64(0) << true;
    }
    void pricesToRupiah()
    {
        QFETCH(double, harga);
        QFETCH(qint64, rupiah);
        QFETCH(bool, refused);
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(korvat::Error, Fiskal::rupiah(harga));
            return;
        }
        QCOMPARE(Fiskal::rupiah(harga), rupiah);
    }

    void codesRoundTrip()
    {
        QStringList names;
        // For each rule in daftarAturan, its code must lead back to its group, and aturan(group)
        // must return that very element, checked by address.
        for (const Aturan &a : daftarAturan()) {
            QCOMPARE(kelompokDariKode(QString::fromUtf8(a.kode)), a.kelompok);
            QCOMPARE(&aturan(a.kelompok), &a);
            names << namaKelompok(a.kelompok);
        }
        // The order is fixed: the four numbered groups, the two kinds of building, then land.
        QCOMPARE(names,
                 (QStringList{"Kelompok 1", "Kelompok 2", "Kelompok 3", "Kelompok 4",
                              "Bangunan Permanen", "Bangunan Tidak Permanen", "Tidak Disusutkan"}));
        for (Metode m : {Metode::GarisLurus, Metode::SaldoMenurun})
            QCOMPARE(metodeDariKode(kodeMetode(m)), m);
        // Unknown codes are expected to throw std::runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, kelompokDariKode(QStringLiteral("K9")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, metodeDariKode(QStringLiteral("DDB")));
    }
};

QTEST_GUILESS_MAIN(TestFiskal)
#include "tst_fiskal.moc"
