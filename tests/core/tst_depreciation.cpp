/*
 * Checks the five yearly values from Depresiasi::of as Formats::nilai shows them, with dots
 * grouping thousands, and how TotalDepresiasi adds several schedules together.
 */
#include "core/depresiasi.h"
#include "core/formats.h"

#include <QTest>

class TestDepreciation : public QObject
{
    Q_OBJECT

private slots:
    void schedule_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QStringList>("cells");
        // Each year keeps 4/5, 3/5, 2/5, 1/5 and then none of the price. For example, 1,000,003 ×
        // 0.8 = 800,002.4 shows as 800.002, and × 0.6 = 600,001.8 shows as 600.002.
        QTest::newRow("1.500.000")
            << 1500000.0 << QStringList{"1.200.000", "900.000", "600.000", "300.000", "0"};
        QTest::newRow("2.000.000")
            << 2000000.0 << QStringList{"1.600.000", "1.200.000", "800.000", "400.000", "0"};
        QTest::newRow("1.000.003 rounds each year on its own")
            << 1000003.0 << QStringList{"800.002", "600.002", "400.001", "200.001", "0"};
        QTest::newRow("price 3 rounds each year on its own")
            << 3.0 << QStringList{"2", "2", "1", "1", "0"};
        QTest::newRow("price 0") << 0.0 << QStringList{"0", "0", "0", "0", "0"};
        QTest::newRow("negative keeps its sign, year V no minus")
            << -1000.0 << QStringList{"-800", "-600", "-400", "-200", "0"};
        QTest::newRow("float remainder of year V") << 0.7 << QStringList{"1", "0", "0", "0", "0"};
    }
    void schedule()
    {
        QFETCH(double, price);
        QFETCH(QStringList, cells);
        const Depresiasi d = Depresiasi::of(price);
        QStringList shown;
        for (int k = 0; k < 5; ++k)
            shown << Formats::nilai(d.tampil(k));
        QCOMPARE(shown, cells);
        // Year V must never go below zero, so floating-point residue cannot appear as a negative
        // zero.
        QVERIFY(d.tampil(4) >= 0);
    }

    void totalsAreSumsOfMagnitudes()
    {
        TotalDepresiasi t;
        t.add(Depresiasi::of(1500000));
        t.add(Depresiasi::of(2000000));
        QStringList shown;
        for (double v : t.total)
            shown << Formats::nilai(v);
        QCOMPARE(shown, (QStringList{"2.800.000", "2.100.000", "1.400.000", "700.000", "0"}));

        // A negative price adds its magnitude: 800 more, not 800 less.
        t.add(Depresiasi::of(-1000));
        QCOMPARE(t.total[0], 2800000.0 + 800.0);
    }
};

QTEST_GUILESS_MAIN(TestDepreciation)
#include "tst_depreciation.moc"
