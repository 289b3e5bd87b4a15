#include "core/formats.h"

#include <QLocale>
#include <QTest>

class TestFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The suite runs under id_ID: "." groups thousands, dates are dd/MM/yy.
        QCOMPARE(QLocale::system().name(), QStringLiteral("id_ID"));
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("harga");
        QTest::addColumn<QString>("nilai");
        QTest::newRow("zero is empty only for prices") << 0.0 << ""
                                                       << "0";
        QTest::newRow("below a half rounds to zero") << 0.4 << ""
                                                     << "0";
        QTest::newRow("small") << 3.0 << "3"
                               << "3";
        QTest::newRow("four digits still grouped") << 1234.0 << "1.234"
                                                   << "1.234";
        QTest::newRow("millions") << 1500000.0 << "1.500.000"
                                  << "1.500.000";
        QTest::newRow("rounded to whole units") << 200000.6 << "200.001"
                                                << "200.001";
        QTest::newRow("negative") << -1200000.0 << "-1.200.000"
                                  << "-1.200.000";
        QTest::newRow("tiny negative remainder") << -1e-10 << ""
                                                 << "0";
        QTest::newRow("beyond 32 bits") << 12345678901.0 << "12.345.678.901"
                                        << "12.345.678.901";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, harga);
        QFETCH(QString, nilai);
        QCOMPARE(Formats::harga(value), harga);
        QCOMPARE(Formats::nilai(value), nilai);
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("this century") << QDate(2019, 1, 1) << "01/01/2019";
        QTest::newRow("last century keeps its century") << QDate(1919, 7, 4) << "04/07/1919";
        QTest::newRow("empty date of the database") << QDate(1899, 12, 30) << "30/12/1899";
    }
    void dates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(Formats::tanggal(date), text);
        QCOMPARE(Formats::parseTanggal(text), date);
    }

    void datesAsTheLocaleWritesThem()
    {
        // Our own spelling of the short format must match QLocale's for any
        // date, the odd years at both ends included.
        const QString format = Formats::shortDateFormat();
        QList<QDate> dates = {QDate(1, 1, 1),
                              QDate(9, 3, 5),
                              QDate(999, 12, 31),
                              QDate(9999, 12, 31),
                              QDate(10000, 1, 1),
                              QDate(-44, 3, 15),
                              QDate()};
        for (QDate d(1899, 12, 30); d.year() < 2101; d = d.addDays(37))
            dates << d;
        for (const QDate &d : dates)
            QCOMPARE(Formats::tanggal(d), QLocale::system().toString(d, format));
    }

    void badDateThrows()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Formats::parseTanggal(QStringLiteral("")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 Formats::parseTanggal(QStringLiteral("31/02/2020")));
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
