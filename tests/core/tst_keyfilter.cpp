/*
 * Tests the two key sets of KeyFilter, isTextKey and isDigitKey, one character at a time, and
 * keep, which filters a whole string through one of them. The table rows pin down which ASCII keys
 * pass and show that non-ASCII letters and digits pass neither set.
 */
#include "core/keyfilter.h"

#include <QTest>

// The two key sets, and what a paste or a drop keeps of a text. How a field
// applies them, whichever way text comes in, is tried on the real windows.
class TestKeyFilter : public QObject
{
    Q_OBJECT

private slots:
    void keySets_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("digit");
        // Backspace and Tab pass both sets.
        QTest::newRow("Backspace") << 8 << true << true;
        QTest::newRow("Tab") << 9 << true << true;
        QTest::newRow("0") << int('0') << true << true;
        QTest::newRow("9") << int('9') << true << true;
        QTest::newRow("a") << int('a') << true << false;
        QTest::newRow("Z") << int('Z') << true << false;
        QTest::newRow("space") << int(' ') << true << false;
        QTest::newRow("(") << int('(') << true << false;
        QTest::newRow(")") << int(')') << true << false;
        QTest::newRow("minus") << int('-') << true << false;
        QTest::newRow("dot") << int('.') << false << false;
        QTest::newRow("comma") << int(',') << false << false;
        QTest::newRow("slash") << int('/') << false << false;
        QTest::newRow("apostrophe") << int('\'') << false << false;
        QTest::newRow("percent") << int('%') << false << false;
        QTest::newRow("underscore") << int('_') << false << false;
        // A trailing "*" marks a deleted name, and the import refuses one, so the text set refuses
        // "*".
        QTest::newRow("asterisk, the deleted marker") << int('*') << false << false;
        QTest::newRow("at") << int('@') << false << false;
        QTest::newRow("Enter") << 13 << false << false;
        QTest::newRow("Escape") << 27 << false << false;
        QTest::newRow("Delete") << 0x7f << false << false;
        // Letters and digits outside ASCII pass neither set, as the rows that follow show.
        QTest::newRow("accented letter") << 0x00e9 << false << false;
        QTest::newRow("zero-width space") << 0x200b << false << false;
        QTest::newRow("arabic-indic digit") << 0x0661 << false << false;
        QTest::newRow("full-width digit") << 0xff11 << false << false;
    }
    void keySets()
    {
        QFETCH(int, code);
        QFETCH(bool, text);
        QFETCH(bool, digit);
        QCOMPARE(KeyFilter::isTextKey(QChar(code)), text);
        QCOMPARE(KeyFilter::isDigitKey(QChar(code)), digit);
    }

    void keep_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digitsOnly");
        QTest::addColumn<QString>("kept");
        QTest::newRow("grouped price") << "12.500.000" << true << "12500000";
        // Only the digits survive, so "1,5" becomes "15", and keep changes the value rather than
        // converting it.
        QTest::newRow("price with currency") << "Rp 1,5 jt" << true << "15";
        QTest::newRow("name with a slash") << "Ruang/1" << false << "Ruang1";
        QTest::newRow("text set keeps its punctuation") << "Meja (B)-2" << false << "Meja (B)-2";
        QTest::newRow("quotes and wildcards") << "a'b%c_d*" << false << "abcd";
        // Tab passes isTextKey as a key, yet keep drops it along with the line breaks and Delete.
        QTest::newRow("tabs and line breaks") << "a\tb\r\nc\x7f" << false << "abc";
        QTest::newRow("nothing kept") << "\u00e9\u00e8/." << false << "";
        QTest::newRow("full-width digits are not digits") << "\uff11\uff12" << true << "";
    }
    void keep()
    {
        QFETCH(QString, text);
        QFETCH(bool, digitsOnly);
        QFETCH(QString, kept);
        // The set is passed as a function, chosen by the row's digitsOnly flag.
        QCOMPARE(KeyFilter::keep(text, digitsOnly ? KeyFilter::isDigitKey : KeyFilter::isTextKey),
                 kept);
    }
};

QTEST_GUILESS_MAIN(TestKeyFilter)
#include "tst_keyfilter.moc"
