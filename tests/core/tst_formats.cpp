/*
 * Checks the Formats helpers that turn prices, amounts and dates into text and read user input
 * back. harga and nilai group whole units, and tanggal writes four-digit years that must match
 * QLocale's own output. readHarga and readTanggal accept only strict input and leave their output
 * untouched when they refuse. terbilang spells numbers in Indonesian words, and hargaDalamBatas
 * and bilanganBulat bound prices and write them as whole numbers. Most expectations assume the
 * system locale checked in initTestCase.
 */
#include "core/formats.h"

#include <QLocale>
#include <QTest>

class TestFormats : public QObject
{
    Q_OBJECT

private slots:
    // A failure here stops the suite before any locale-dependent test runs.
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
        // Values that round to zero give an empty price but "0" as a plain value. 0.4 and -1e-10
        // fall into this case, and the tiny negative gives no "-0".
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
        // Rounds to whole units before grouping: 200000.6 becomes 200.001.
        QTest::newRow("rounded to whole units") << 200000.6 << "200.001"
                                                << "200.001";
        QTest::newRow("negative") << -1200000.0 << "-1.200.000"
                                  << "-1.200.000";
        QTest::newRow("tiny negative remainder") << -1e-10 << ""
                                                 << "0";
        // 12345678901 exceeds 32-bit integers and is still written in full.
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
        // The database's empty date keeps its full century, so it reads back as 1899.
        QTest::newRow("empty date of the database") << QDate(1899, 12, 30) << "30/12/1899";
    }
    void dates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(Formats::tanggal(date), text);
        // and reads back in the same century
        QCOMPARE(QLocale::system().toDate(text, Formats::shortDateFormat()), date);
    }

    void readHarga_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        QTest::newRow("digits") << "12500000" << true << 12500000.0;
        QTest::newRow("zero") << "0" << true << 0.0;
        // Twenty digits exceed qint64 yet are read as the double 1e20; only a value too large for
        // a double is refused.
        QTest::newRow("beyond 64-bit integers") << "99999999999999999999" << true << 1e20;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("digits then letters") << "12abc" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        // Only plain ASCII digits are accepted: no exponent, grouping dots, sign, blanks or other
        // scripts.
        QTest::newRow("exponent") << "1e5" << false << 0.0;
        QTest::newRow("grouped") << "12.500" << false << 0.0;
        QTest::newRow("negative") << "-5" << false << 0.0;
        QTest::newRow("blanks around") << " 12 " << false << 0.0;
        QTest::newRow("full-width digits") << "\uff11\uff12" << false << 0.0;
        QTest::newRow("too large for a double") << QString(400, u'9') << false << 0.0;
    }
    void readHarga()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, value);
        // -1 marks an untouched output, which a refused text must leave as it was.
        double out = -1;
        QCOMPARE(Formats::readHarga(text, &out), read);
        QCOMPARE(out, read ? value : -1.0);
    }

    // The one price range, and whole numbers written without wrapping at 64 bits.
    void terbilang_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("words");
        // Zero is nol. One hundred and one thousand take the forms seratus and seribu, while one
        // million is satu juta.
        QTest::newRow("zero") << qint64(0) << "nol";
        QTest::newRow("eleven") << qint64(11) << "sebelas";
        QTest::newRow("teens") << qint64(15) << "lima belas";
        QTest::newRow("tens") << qint64(70) << "tujuh puluh";
        QTest::newRow("hundred") << qint64(100) << "seratus";
        QTest::newRow("hundreds") << qint64(319) << "tiga ratus sembilan belas";
        QTest::newRow("thousand") << qint64(1001) << "seribu satu";
        QTest::newRow("thousands") << qint64(250300) << "dua ratus lima puluh ribu tiga ratus";
        QTest::newRow("one million") << qint64(1000000) << "satu juta";
        QTest::newRow("price") << qint64(125000000) << "seratus dua puluh lima juta";
        // 2,750,000,000 lies above the 32-bit range.
        QTest::newRow("building") << qint64(2750000000) << "dua miliar tujuh ratus lima puluh juta";
        QTest::newRow("largest")
            << qint64(999999999999999)
            << "sembilan ratus sembilan puluh sembilan triliun sembilan ratus sembilan puluh "
               "sembilan miliar sembilan ratus sembilan puluh sembilan juta sembilan ratus "
               "sembilan puluh sembilan ribu sembilan ratus sembilan puluh sembilan";
        // Negatives get a leading "minus".
        QTest::newRow("negative") << qint64(-1500) << "minus seribu lima ratus";
    }
    void terbilang()
    {
        QFETCH(qint64, value);
        QFETCH(QString, words);
        QCOMPARE(Formats::terbilang(value), words);
    }

    void priceRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<QString>("whole");
        QTest::newRow("zero") << 0.0 << true << "0";
        // In range means a whole number from 0 to 999,999,999,999,999; the next value up,
        // negatives and fractions are out.
        QTest::newRow("top of the range") << 999999999999999.0 << true << "999999999999999";
        QTest::newRow("one above") << 1e15 << false << "1000000000000000";
        // bilanganBulat still writes values past the 64-bit integer range in full, on both sides,
        // and writes nothing for NaN or infinity.
        QTest::newRow("20 digits") << 1e20 << false << "100000000000000000000";
        QTest::newRow("negative") << -5000.0 << false << "-5000";
        QTest::newRow("far below") << -1e19 << false << "-10000000000000000000";
        // 12.5 is written rounded, as 13.
        QTest::newRow("fraction") << 12.5 << false << "13";
        QTest::newRow("nan") << qQNaN() << false << "";
        QTest::newRow("inf") << qInf() << false << "";
    }
    void priceRange()
    {
        QFETCH(double, value);
        QFETCH(bool, inRange);
        QFETCH(QString, whole);
        QCOMPARE(Formats::hargaDalamBatas(value), inRange);
        QCOMPARE(Formats::bilanganBulat(value), whole);
    }

    void readTanggal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: refused
        QTest::newRow("a date") << "01/01/2019" << QDate(2019, 1, 1);
        // Only dd/MM/yyyy with a two-digit day and month and a four-digit year is read, for days
        // from 1900-01-01 to 9999-12-31. The database's empty date 30/12/1899 is refused like any
        // earlier day.
        QTest::newRow("first accepted day") << "01/01/1900" << QDate(1900, 1, 1);
        QTest::newRow("last accepted day") << "31/12/9999" << QDate(9999, 12, 31);
        QTest::newRow("the day before") << "31/12/1899" << QDate();
        QTest::newRow("the empty date of the database") << "30/12/1899" << QDate();
        QTest::newRow("negative year") << "25/11/-4714" << QDate();
        QTest::newRow("garbage of the inline editor") << "00/-2147483648/2026" << QDate();
        QTest::newRow("five-digit year") << "15/06/10000" << QDate();
        QTest::newRow("no such day") << "31/02/2020" << QDate();
        QTest::newRow("two-digit year") << "01/01/19" << QDate();
        QTest::newRow("one-digit day and month") << "1/1/2019" << QDate();
        QTest::newRow("words") << "kemarin" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void readTanggal()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // 1-2-3 marks that a refusal must leave the output as it was.
        QDate out(1, 2, 3);
        QCOMPARE(Formats::readTanggal(text, &out), date.isValid());
        QCOMPARE(out, date.isValid() ? date : QDate(1, 2, 3));
    }

    void datesAsTheLocaleWritesThem()
    {
        // Our own spelling of the short format must match QLocale's for any
        // date, the odd years at both ends included.
        const QString format = Formats::shortDateFormat();
        // Year 1, one- and three-digit years, the year 10000, a negative year and an invalid date.
        QList<QDate> dates = {QDate(1, 1, 1),
                              QDate(9, 3, 5),
                              QDate(999, 12, 31),
                              QDate(9999, 12, 31),
                              QDate(10000, 1, 1),
                              QDate(-44, 3, 15),
                              QDate()};
        // Stepping 37 days from the database's empty date through the end of 2100 covers a spread
        // of days, months and years.
        for (QDate d(1899, 12, 30); d.year() < 2101; d = d.addDays(37))
            dates << d;
        for (const QDate &d : dates)
            QCOMPARE(Formats::tanggal(d), QLocale::system().toString(d, format));
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
