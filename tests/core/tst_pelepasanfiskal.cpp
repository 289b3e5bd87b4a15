#include "core/datamodule.h"
#include "core/eksporfiskal.h"
#include "core/error.h"
#include "core/fiskalstore.h"
#include "core/riwayat.h"

#include "dbfixture.h"

#include <QFile>
#include <QTest>

using namespace Fiskal;

Q_DECLARE_METATYPE(Fiskal::Kelompok)
Q_DECLARE_METATYPE(Fiskal::Metode)
Q_DECLARE_METATYPE(Fiskal::JenisPelepasan)
Q_DECLARE_METATYPE(Fiskal::Pengaturan)

// Disposals under Pasal 11 ayat (8) to (10) UU PPh, a permanent building's
// own life (ayat 6a), the start month and the yearly list of past years.
//
// Every worked case below is a cost of 120,000,000 whose depreciation starts
// in April 2020 (nine months in 2020; the life ends in March of its last
// year, which so holds three months). The month of disposal is not
// depreciated: only the months before it in the year count.
class TestPelepasanFiskal : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    std::unique_ptr<TdmAset> dm;

    QByteArray csv(const DaftarFiskal &daftar)
    {
        const QString path = work->path(QStringLiteral("daftar.csv"));
        QFile::remove(path);
        eksporKeBerkas(daftar, path);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        work = std::make_unique<WorkFolder>();
        auto raw = openRaw();
        createAsetTable(raw);
        addRow(raw, 1, "Budi", "A-1", QStringLiteral("2020-04-10"), "Laptop", 120000000, "S1", "",
               "1");
        addRow(raw, 2, "Ani", "A-2", QStringLiteral("2020-04-01"), "Truk", 120000000, "S2", "",
               "1");
        addRow(raw, 3, "Citra", "A-3", QStringLiteral("2020-04-15"), "Gudang", 120000000, "S3",
               "", "1");
        addRow(raw, 4, "Dodi", "A-4", QStringLiteral("2015-02-01"), "Tanah", 500000000, "S4", "",
               "1");
        addRow(raw, 5, "Eko", "A-5", QStringLiteral("2020-04-20"), "Meja lama", 120000000, "S5",
               "", "0"); // deleted before the history kept it
        dm = std::make_unique<TdmAset>();
        dm->DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm->DBCon.Open();
    }
    void cleanup()
    {
        dm.reset();
        work.reset();
    }

    void disposalWorkedCases_data()
    {
        QTest::addColumn<Kelompok>("kelompok");
        QTest::addColumn<Metode>("metode");
        QTest::addColumn<JenisPelepasan>("jenis");
        QTest::addColumn<QDate>("tanggal");
        QTest::addColumn<qint64>("hasil");
        QTest::addColumn<qint64>("nilaiAwal");  // book value at the start of the year
        QTest::addColumn<qint64>("penyusutan"); // months before the month of disposal
        QTest::addColumn<qint64>("nilaiBuku");  // left at the disposal
        QTest::addColumn<qint64>("labaRugi");   // proceeds - book value; 0 for a gift
        const auto K1 = Kelompok::Kelompok1, K2 = Kelompok::Kelompok2, K3 = Kelompok::Kelompok3,
                   K4 = Kelompok::Kelompok4, BP = Kelompok::BangunanPermanen,
                   BTP = Kelompok::BangunanTidakPermanen;
        const auto GL = Metode::GarisLurus, SM = Metode::SaldoMenurun;
        const auto jual = JenisPelepasan::Dijual, buang = JenisPelepasan::Dibuang,
                   hibah = JenisPelepasan::Dihibahkan, hilang = JenisPelepasan::Hilang,
                   asuransi = JenisPelepasan::DigantiAsuransi;

        // Kelompok 1 straight line: 25 % a year, 2,500,000 a month.
        // 2020 9 x 2.5M = 22.5M, 2021-2023 30M each, 2024 the 7.5M left.
        QTest::newRow("K1 GL sold in the first year")
            << K1 << GL << jual << QDate(2020, 8, 15) << qint64(115000000)
            << qint64(120000000) << qint64(10000000) // Apr-Jul: 4 x 2.5M
            << qint64(110000000) << qint64(5000000); // 115M - 110M
        QTest::newRow("K1 GL scrapped in a middle year")
            << K1 << GL << buang << QDate(2022, 6, 10) << qint64(0)
            << qint64(67500000) << qint64(12500000) // 120M - 22.5M - 30M; Jan-May 5 x 2.5M
            << qint64(55000000) << qint64(-55000000);
        QTest::newRow("K1 GL donated in the last year")
            << K1 << GL << hibah << QDate(2024, 2, 20) << qint64(0)
            << qint64(7500000) << qint64(2500000) // January only
            << qint64(5000000) << qint64(0);      // ayat 10: no deductible loss
        QTest::newRow("K1 GL insured loss in a middle year")
            << K1 << GL << asuransi << QDate(2022, 6, 10) << qint64(50000000)
            << qint64(67500000) << qint64(12500000) << qint64(55000000) << qint64(-5000000);
        // Kelompok 1 declining balance: 50 % of what is left.
        // 2020 120M x 50 % x 9/12 = 45M; 2021 37.5M; 2022 18.75M; 2023 9.375M;
        // 2024 the 9,375,000 left.
        QTest::newRow("K1 SM scrapped in its start month")
            << K1 << SM << buang << QDate(2020, 4, 30) << qint64(0)
            << qint64(120000000) << qint64(0) << qint64(120000000) << qint64(-120000000);
        QTest::newRow("K1 SM donated in January of a middle year")
            << K1 << SM << hibah << QDate(2022, 1, 31) << qint64(0)
            << qint64(37500000) << qint64(0) << qint64(37500000) << qint64(0);
        QTest::newRow("K1 SM sold in the last year at a loss")
            << K1 << SM << jual << QDate(2024, 3, 5) << qint64(8000000)
            << qint64(9375000) << qint64(781250) // 9,375,000 x 50 % x 2/12
            << qint64(8593750) << qint64(-593750);
        // Kelompok 2 straight line: 12.5 %, 1,250,000 a month; 2020 11.25M,
        // then 15M a year; 2028 (last) the 3.75M left.
        QTest::newRow("K2 GL donated in the first year")
            << K2 << GL << hibah << QDate(2020, 12, 1) << qint64(0)
            << qint64(120000000) << qint64(10000000) // Apr-Nov: 8 x 1.25M
            << qint64(110000000) << qint64(0);
        QTest::newRow("K2 GL sold in a middle year")
            << K2 << GL << jual << QDate(2024, 10, 15) << qint64(60000000)
            << qint64(63750000) << qint64(11250000) // 120M - 11.25M - 3 x 15M; 9 x 1.25M
            << qint64(52500000) << qint64(7500000);
        QTest::newRow("K2 GL scrapped in the last year")
            << K2 << GL << buang << QDate(2028, 3, 10) << qint64(0)
            << qint64(3750000) << qint64(2500000) // Jan-Feb of Jan-Mar
            << qint64(1250000) << qint64(-1250000);
        // Kelompok 2 declining balance, 25 %, halves rounded up:
        // 2020 22,500,000; 2021 24,375,000; 2022 18,281,250; 2023 13,710,938
        // (13,710,937.5); left at the start of 2024 41,132,812; 2024
        // 10,283,203; 2025 7,712,402; 2026 5,784,302; 2027 4,338,226; left at
        // the start of 2028 13,014,679.
        QTest::newRow("K2 SM sold in the first year at a loss")
            << K2 << SM << jual << QDate(2020, 8, 15) << qint64(100000000)
            << qint64(120000000) << qint64(10000000) // 120M x 25 % x 4/12
            << qint64(110000000) << qint64(-10000000);
        QTest::newRow("K2 SM scrapped in a middle year")
            << K2 << SM << buang << QDate(2024, 6, 1) << qint64(0)
            << qint64(41132812) << qint64(4284668) // 41,132,812 x 25 % x 5/12 = 4,284,667.9
            << qint64(36848144) << qint64(-36848144);
        QTest::newRow("K2 SM donated in the last year")
            << K2 << SM << hibah << QDate(2028, 2, 1) << qint64(0)
            << qint64(13014679) << qint64(271139) // 13,014,679 x 25 % x 1/12 = 271,139.1
            << qint64(12743540) << qint64(0);
        // Kelompok 3 straight line: 6.25 %, 625,000 a month; 2020 5.625M,
        // then 7.5M a year; 2036 (last) the 1.875M left.
        QTest::newRow("K3 GL scrapped in its start month")
            << K3 << GL << buang << QDate(2020, 4, 30) << qint64(0)
            << qint64(120000000) << qint64(0) << qint64(120000000) << qint64(-120000000);
        QTest::newRow("K3 GL lost in January of a middle year")
            << K3 << GL << hilang << QDate(2028, 1, 20) << qint64(0)
            << qint64(61875000) << qint64(0) // 120M - 5.625M - 7 x 7.5M
            << qint64(61875000) << qint64(-61875000);
        QTest::newRow("K3 GL sold in the last year")
            << K3 << GL << jual << QDate(2036, 3, 1) << qint64(1000000)
            << qint64(1875000) << qint64(1250000) // 2 x 625,000
            << qint64(625000) << qint64(375000);
        // Kelompok 3 declining balance, 12.5 %: left at the start of 2028
        // 42,705,679 (2020 11,250,000; 2021 13,593,750; 2022 11,894,531;
        // 2023 10,407,715; 2024 9,106,751; 2025 7,968,407; 2026 6,972,356;
        // 2027 6,100,811); at the start of 2036 14,674,051.
        QTest::newRow("K3 SM donated in the first year")
            << K3 << SM << hibah << QDate(2020, 12, 24) << qint64(0)
            << qint64(120000000) << qint64(10000000) // 120M x 12.5 % x 8/12
            << qint64(110000000) << qint64(0);
        QTest::newRow("K3 SM sold in a middle year")
            << K3 << SM << jual << QDate(2028, 10, 2) << qint64(40000000)
            << qint64(42705679) << qint64(4003657) // x 12.5 % x 9/12 = 4,003,657.4
            << qint64(38702022) << qint64(1297978);
        QTest::newRow("K3 SM scrapped in the last year")
            << K3 << SM << buang << QDate(2036, 3, 3) << qint64(0)
            << qint64(14674051) << qint64(305709) // x 12.5 % x 2/12 = 305,709.4
            << qint64(14368342) << qint64(-14368342);
        // Kelompok 4 straight line: 5 %, 500,000 a month; 2020 4.5M, then 6M
        // a year; 2040 (last) the 1.5M left.
        QTest::newRow("K4 GL sold in the first year at book value")
            << K4 << GL << jual << QDate(2020, 8, 1) << qint64(118000000)
            << qint64(120000000) << qint64(2000000) << qint64(118000000) << qint64(0);
        QTest::newRow("K4 GL scrapped in a middle year")
            << K4 << GL << buang << QDate(2030, 6, 30) << qint64(0)
            << qint64(61500000) << qint64(2500000) // 120M - 4.5M - 9 x 6M; 5 x 500,000
            << qint64(59000000) << qint64(-59000000);
        QTest::newRow("K4 GL donated in the last year")
            << K4 << GL << hibah << QDate(2040, 2, 29) << qint64(0)
            << qint64(1500000) << qint64(500000) << qint64(1000000) << qint64(0);
        // Kelompok 4 declining balance, 10 %: left at the start of 2030
        // 43,003,674 and of 2040 14,994,454 (ten years of 10 %, halves up).
        QTest::newRow("K4 SM scrapped in its start month")
            << K4 << SM << buang << QDate(2020, 4, 2) << qint64(0)
            << qint64(120000000) << qint64(0) << qint64(120000000) << qint64(-120000000);
        QTest::newRow("K4 SM donated in January of a middle year")
            << K4 << SM << hibah << QDate(2030, 1, 15) << qint64(0)
            << qint64(43003674) << qint64(0) << qint64(43003674) << qint64(0);
        QTest::newRow("K4 SM sold in the last year")
            << K4 << SM << jual << QDate(2040, 3, 9) << qint64(15000000)
            << qint64(14994454) << qint64(249908) // x 10 % x 2/12 = 249,907.6
            << qint64(14744546) << qint64(255454);
        // Permanent building, 20 years: as Kelompok 4 straight line.
        QTest::newRow("BP donated in the first year")
            << BP << GL << hibah << QDate(2020, 12, 31) << qint64(0)
            << qint64(120000000) << qint64(4000000) << qint64(116000000) << qint64(0);
        QTest::newRow("BP sold in a middle year")
            << BP << GL << jual << QDate(2030, 10, 1) << qint64(500000000)
            << qint64(61500000) << qint64(4500000) << qint64(57000000) << qint64(443000000);
        QTest::newRow("BP scrapped in the last year")
            << BP << GL << buang << QDate(2040, 3, 31) << qint64(0)
            << qint64(1500000) << qint64(1000000) << qint64(500000) << qint64(-500000);
        // Non-permanent building: 10 %, 1,000,000 a month; 2020 9M, then 12M
        // a year; 2030 (last) the 3M left.
        QTest::newRow("BTP sold in the first year")
            << BTP << GL << jual << QDate(2020, 8, 8) << qint64(120000000)
            << qint64(120000000) << qint64(4000000) << qint64(116000000) << qint64(4000000);
        QTest::newRow("BTP scrapped in a middle year")
            << BTP << GL << buang << QDate(2025, 6, 6) << qint64(0)
            << qint64(63000000) << qint64(5000000) // 120M - 9M - 4 x 12M
            << qint64(58000000) << qint64(-58000000);
        QTest::newRow("BTP donated in the last year")
            << BTP << GL << hibah << QDate(2030, 2, 2) << qint64(0)
            << qint64(3000000) << qint64(1000000) << qint64(2000000) << qint64(0);
        // After the useful life nothing is left: the proceeds are all gain.
        QTest::newRow("K1 GL sold after its life")
            << K1 << GL << jual << QDate(2026, 5, 5) << qint64(3000000)
            << qint64(0) << qint64(0) << qint64(0) << qint64(3000000);
    }
    void disposalWorkedCases()
    {
        QFETCH(Kelompok, kelompok);
        QFETCH(Metode, metode);
        QFETCH(JenisPelepasan, jenis);
        QFETCH(QDate, tanggal);
        QFETCH(qint64, hasil);
        const Pengaturan p{kelompok, metode, 4, 2020};
        const TahunPelepasan t = pelepasan(120000000, p, Pelepasan{jenis, tanggal, hasil, {}});
        QCOMPARE(t.tahun, tanggal.year());
        QTEST(t.nilaiAwal, "nilaiAwal");
        QTEST(t.penyusutan, "penyusutan");
        QTEST(t.nilaiBuku, "nilaiBuku");
        QCOMPARE(t.hasil, hasil);
        QTEST(t.labaRugi, "labaRugi");
        QCOMPARE(t.rugiDibebankan, jenis != JenisPelepasan::Dihibahkan);
        QCOMPARE(t.nilaiBuku, t.nilaiAwal - t.penyusutan);
    }

    // Ayat (6a): a permanent building over 20 years at 1/life a year.
    void buildingOwnLife_data()
    {
        QTest::addColumn<qint64>("harga");
        QTest::addColumn<int>("masa");
        QTest::addColumn<int>("bulan");
        QTest::addColumn<int>("tahunAkhir");
        QTest::addColumn<QList<qint64>>("awalTengahAkhir"); // first, one full, last year
        // 4,000,000,000 / 40 = 100,000,000 a year; July 2021: 6 months
        // 50,000,000; the 480th month is June 2061, which takes the 50M left
        // (4,000M - 50M - 39 x 100M).
        QTest::newRow("40 years from July") << qint64(4000000000) << 40 << 7 << 2061
                                            << QList<qint64>{50000000, 100000000, 50000000};
        // 1,000,000,000 / 30 = 33,333,333.3 a year; the last year takes
        // 1,000,000,000 - 29 x 33,333,333 = 33,333,343.
        QTest::newRow("30 years, no whole rate") << qint64(1000000000) << 30 << 1 << 2050
                                                 << QList<qint64>{33333333, 33333333, 33333343};
        // 20 is the group's own: 5 %.
        QTest::newRow("20 years is the group's") << qint64(2000000000) << 20 << 3 << 2041
                                                 << QList<qint64>{83333333, 100000000, 16666667};
    }
    void buildingOwnLife()
    {
        QFETCH(qint64, harga);
        QFETCH(int, masa);
        QFETCH(int, bulan);
        QFETCH(int, tahunAkhir);
        QFETCH(QList<qint64>, awalTengahAkhir);
        const int mulai = 2021;
        const Pengaturan p{Kelompok::BangunanPermanen, Metode::GarisLurus, bulan, mulai,
                           masa == 20 ? 0 : masa};
        QCOMPARE(Fiskal::tahunAkhir(p), tahunAkhir);
        const std::vector<TahunFiskal> rows = jadwal(harga, p);
        QCOMPARE(int(rows.size()), tahunAkhir - mulai + 1);
        QCOMPARE(rows.front().penyusutan, awalTengahAkhir[0]);
        QCOMPARE(rows[1].penyusutan, awalTengahAkhir[1]);
        QCOMPARE(rows.back().penyusutan, awalTengahAkhir[2]);
        qint64 sum = 0;
        for (const TahunFiskal &t : rows)
            sum += t.penyusutan;
        QCOMPARE(sum, harga);
    }

    void refusedSettings_data()
    {
        QTest::addColumn<Pengaturan>("p");
        QTest::addColumn<QDate>("tglbeli");
        QTest::addColumn<QString>("pesan"); // empty: accepted
        const Pengaturan k1{Kelompok::Kelompok1, Metode::GarisLurus, 7, 2019};
        QTest::newRow("start in the month of purchase") << k1 << QDate(2019, 7, 31) << "";
        QTest::newRow("a later start: not yet in use") << k1 << QDate(2019, 2, 1) << "";
        QTest::newRow("a month before purchase")
            << k1 << QDate(2019, 8, 1)
            << "Bulan mulai penyusutan tidak boleh sebelum bulan pembelian";
        QTest::newRow("a year before purchase")
            << Pengaturan{Kelompok::Kelompok1, Metode::GarisLurus, 12, 2018} << QDate(2019, 1, 1)
            << "Bulan mulai penyusutan tidak boleh sebelum bulan pembelian";
        QTest::newRow("own life for another group")
            << Pengaturan{Kelompok::Kelompok4, Metode::GarisLurus, 7, 2019, 30} << QDate()
            << "Masa manfaat sendiri hanya boleh untuk Bangunan Permanen";
        QTest::newRow("building under 20 years")
            << Pengaturan{Kelompok::BangunanPermanen, Metode::GarisLurus, 7, 2019, 15} << QDate()
            << "Masa manfaat Bangunan Permanen harus antara 20 dan 100 tahun";
    }
    void refusedSettings()
    {
        QFETCH(Pengaturan, p);
        QFETCH(QDate, tglbeli);
        QFETCH(QString, pesan);
        try {
            periksa(p, tglbeli);
            QVERIFY2(pesan.isEmpty(), "accepted");
        } catch (const korvat::Error &e) {
            QCOMPARE(e.message(), pesan);
        }
    }

    // The store refuses a start before purchase as well, writing nothing.
    void storeRefusesAStartBeforePurchase()
    {
        try {
            FiskalStore(*dm).Simpan(1, {Kelompok::Kelompok1, Metode::GarisLurus, 3, 2020});
            QFAIL("saved");
        } catch (const korvat::Error &e) {
            QCOMPARE(e.message(), teksMulaiSebelumBeli());
        }
        QVERIFY(!FiskalStore(*dm).Baca(1).has_value());
    }

    // A list printed once reads the same after later deletions and
    // disposals; the year of a disposal shows it, the years after do not.
    void pastYearsNeverChange()
    {
        FiskalStore store(*dm);
        store.Simpan(1, {Kelompok::Kelompok1, Metode::GarisLurus, 4, 2020});
        store.Simpan(2, {Kelompok::Kelompok2, Metode::SaldoMenurun, 4, 2020});
        store.Simpan(3, {Kelompok::BangunanPermanen, Metode::GarisLurus, 4, 2020, 40});
        store.Simpan(4, {Kelompok::TidakDisusutkan, Metode::GarisLurus, 2, 2015});
        {
            auto raw = openRaw(); // the old deleted asset had settings too
            raw.exec("insert into asetfiskal (noidx, kelompok, metode, bulanmulai, tahunmulai) "
                     "values (5, 'K1', 'GL', 4, 2020)");
        }
        const QByteArray y2021 = csv(susunDaftar(store.BacaUntukDaftar(), 2021));
        const QByteArray y2022 = csv(susunDaftar(store.BacaUntukDaftar(), 2022));

        // The truck is sold on 15 August 2023, the warehouse deleted today.
        const AsetRecord truk = dm->ReadAset(2);
        AsetVersi versi;
        dm->ReadAset(2, UnreadableDate::Throw, &versi);
        store.Lepas(2, {JenisPelepasan::Dijual, QDate(2023, 8, 15), 50000000, "ke CV Maju"}, versi,
                    QDate::currentDate());
        QCOMPARE(dm->ReadAset(2).status, QStringLiteral("0"));
        QCOMPARE(truk.status, QStringLiteral("1"));
        dm->DeleteAset(3);

        QCOMPARE(csv(susunDaftar(store.BacaUntukDaftar(), 2021)), y2021);
        QCOMPARE(csv(susunDaftar(store.BacaUntukDaftar(), 2022)), y2022);

        // Kelompok 2 declining balance from April 2020: left at the start of
        // 2023 54,843,750; January-July at 25 %: 54,843,750 x 7/48 =
        // 7,998,046.9 -> 7,998,047; left 46,845,703; sold for 50,000,000:
        // gain 3,154,297.
        const DaftarFiskal d2023 = susunDaftar(store.BacaUntukDaftar(), 2023);
        QCOMPARE(int(d2023.pelepasan.size()), 1);
        const BarisPelepasan &jual = d2023.pelepasan[0];
        QCOMPARE(jual.namaaset, QStringLiteral("Truk"));
        QCOMPARE(jual.hasil.nilaiBuku, qint64(46845703));
        QCOMPARE(jual.hasil.labaRugi, qint64(3154297));
        QCOMPARE(d2023.totalPelepasan.labaRugi, qint64(3154297));
        const auto baris = [](const DaftarFiskal &d, const char *nama) -> const BarisAset * {
            for (const BlokKelompok &b : d.kelompok)
                for (const BarisAset &r : b.baris)
                    if (r.namaaset == QLatin1String(nama))
                        return &r;
            return nullptr;
        };
        const BarisAset *truk2023 = baris(d2023, "Truk");
        QVERIFY(truk2023);
        QCOMPARE(truk2023->penyusutan, qint64(7998047));
        QCOMPARE(truk2023->nilaiAkhir, qint64(0));
        QCOMPARE(truk2023->catatan, QStringLiteral("Dijual 15/08/2023"));
        // The warehouse, deleted this year, stays in this year's list and before.
        QVERIFY(baris(susunDaftar(store.BacaUntukDaftar(), QDate::currentDate().year()), "Gudang"));
        const DaftarFiskal d2024 = susunDaftar(store.BacaUntukDaftar(), 2024);
        QVERIFY(!baris(d2024, "Truk"));
        QVERIFY(d2024.pelepasan.empty());
        QVERIFY(!baris(susunDaftar(store.BacaUntukDaftar(), QDate::currentDate().year() + 1),
                       "Gudang"));
        // The asset deleted before the history is counted, never listed.
        QCOMPARE(d2023.dihapusTanpaTanggal, 1);
        QVERIFY(!baris(d2023, "Meja lama"));
        QVERIFY(y2021.contains("1 aset terhapus tanpa tanggal penghapusan tidak dicantumkan"));

        // Deleted as entered by mistake: gone from every year.
        QVERIFY(baris(susunDaftar(store.BacaUntukDaftar(), 2021), "Laptop"));
        AsetVersi v1;
        dm->ReadAset(1, UnreadableDate::Throw, &v1);
        store.HapusSalahInput(1, v1);
        QVERIFY(!baris(susunDaftar(store.BacaUntukDaftar(), 2021), "Laptop"));

        // Undoing the sale brings the truck back into 2024 and takes the
        // disposal out of 2023.
        dm->ReadAset(2, UnreadableDate::Throw, &versi);
        store.BatalLepas(2, versi);
        QCOMPARE(dm->ReadAset(2).status, QStringLiteral("1"));
        QVERIFY(!store.BacaPelepasan(2).has_value());
        QVERIFY(susunDaftar(store.BacaUntukDaftar(), 2023).pelepasan.empty());
        QVERIFY(baris(susunDaftar(store.BacaUntukDaftar(), 2024), "Truk"));

        QStringList aksi;
        for (const Riwayat::Entry &e : Riwayat::forAsset(*dm, 2))
            aksi << e.aksi + u':' + e.keterangan;
        QCOMPARE(aksi, (QStringList{"batal-pelepasan:Dijual 15/08/2023, hasil 50.000.000; ke CV Maju",
                                    "pelepasan:Dijual 15/08/2023, hasil 50.000.000; ke CV Maju",
                                    "fiskal:"}));
    }

    // Land is listed apart with its cost and stays out of the totals; a
    // building with its own life says so in the note.
    void landApartAndTheAttachmentRows()
    {
        FiskalStore store(*dm);
        store.Simpan(3, {Kelompok::BangunanPermanen, Metode::GarisLurus, 4, 2020, 40});
        store.Simpan(4, {Kelompok::TidakDisusutkan, Metode::GarisLurus, 2, 2015});
        const std::vector<BarisDaftar> rows = barisDaftar(susunDaftar(store.BacaUntukDaftar(), 2021));
        QStringList shown;
        for (const BarisDaftar &r : rows)
            if (r.jenis != BarisDaftar::Jenis::TanpaData)
                shown << QStringLiteral("%1|%2|%3|%4")
                             .arg(r.uraian)
                             .arg(r.harga ? QString::number(*r.harga) : QString())
                             .arg(r.penyusutan ? QString::number(*r.penyusutan) : QString())
                             .arg(r.catatan);
        // 120,000,000 / 40 = 3,000,000 a year.
        QCOMPARE(shown, (QStringList{"Bangunan Permanen|||",
                                     "Gudang|120000000|3000000|Masa manfaat 40 tahun",
                                     "Jumlah Bangunan Permanen|120000000|3000000|",
                                     "Jumlah Seluruhnya|120000000|3000000|",
                                     "Harta yang tidak disusutkan|||",
                                     "Tanah|500000000|0|",
                                     "Jumlah Harta yang tidak disusutkan|500000000|0|",
                                     "Belum memiliki data fiskal: 2 aset|||"}));
    }

    // A change of settings is in the history with the old and new values.
    void settingsChangeIsInTheHistory()
    {
        FiskalStore store(*dm);
        store.Simpan(1, {Kelompok::Kelompok1, Metode::GarisLurus, 4, 2020});
        store.Simpan(1, {Kelompok::Kelompok1, Metode::GarisLurus, 4, 2020}); // unchanged
        store.Simpan(1, {Kelompok::Kelompok2, Metode::SaldoMenurun, 5, 2020});
        const QVector<Riwayat::Entry> entries = Riwayat::forAsset(*dm, 1);
        QCOMPARE(entries.size(), 2);
        QStringList changes;
        for (const Riwayat::Perubahan &p : entries[0].perubahan)
            changes << p.kolom + u':' + p.lama + u'>' + p.baru;
        QCOMPARE(changes, (QStringList{"kelompok:Kelompok 1>Kelompok 2",
                                       "metode:Garis Lurus>Saldo Menurun",
                                       "mulai:04/2020>05/2020", "masamanfaat:4>8"}));
    }

    // A disposal refused writes nothing: no row, the asset still active.
    void refusedDisposalWritesNothing_data()
    {
        QTest::addColumn<QDate>("tanggal");
        QTest::addColumn<qint64>("hasil");
        QTest::addColumn<int>("jenis");
        QTest::addColumn<QString>("pesan");
        QTest::newRow("before purchase") << QDate(2020, 4, 9) << qint64(0) << 0
                                         << "Tanggal pelepasan tidak boleh sebelum tanggal "
                                            "pembelian (10/04/2020)";
        QTest::newRow("after today") << QDate::currentDate().addDays(1) << qint64(0) << 0
                                     << "Tanggal pelepasan tidak boleh sesudah hari ini";
        QTest::newRow("proceeds for a scrapped asset")
            << QDate(2021, 1, 1) << qint64(5) << 1
            << "Aset yang dibuang/dimusnahkan tidak memiliki hasil pelepasan";
    }
    void refusedDisposalWritesNothing()
    {
        QFETCH(QDate, tanggal);
        QFETCH(qint64, hasil);
        QFETCH(int, jenis);
        const QStringList before = asetDump();
        AsetVersi versi;
        dm->ReadAset(1, UnreadableDate::Throw, &versi);
        try {
            FiskalStore(*dm).Lepas(1, {daftarJenisPelepasan()[size_t(jenis)], tanggal, hasil, {}},
                                   versi, QDate::currentDate());
            QFAIL("saved");
        } catch (const korvat::Error &e) {
            QTEST(e.message(), "pesan");
        }
        QCOMPARE(asetDump(), before);
        QVERIFY(!FiskalStore(*dm).BacaPelepasan(1).has_value());
        QVERIFY(Riwayat::forAsset(*dm, 1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPelepasanFiskal)
#include "tst_pelepasanfiskal.moc"
