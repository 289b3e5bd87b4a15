#include "core/keyfilter.h"

#include <QKeyEvent>
#include <QTest>

using KeyFilter::Action;

Q_DECLARE_METATYPE(KeyFilter::Action)

class TestKeyFilter : public QObject
{
    Q_OBJECT

private slots:
    void classify_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digitsOnly");
        QTest::addColumn<Action>("action");
        const int none = Qt::NoModifier;
        QTest::newRow("Delete with its Linux text U+007F")
            << int(Qt::Key_Delete) << none << "\x7f" << false << Action::Pass;
        QTest::newRow("Delete in the digit field")
            << int(Qt::Key_Delete) << none << "\x7f" << true << Action::Pass;
        QTest::newRow("Delete without text")
            << int(Qt::Key_Delete) << none << "" << true << Action::Pass;
        QTest::newRow("Backspace")
            << int(Qt::Key_Backspace) << none << "\b" << true << Action::Pass;
        QTest::newRow("left arrow") << int(Qt::Key_Left) << none << "" << false << Action::Pass;
        QTest::newRow("shift+End selects")
            << int(Qt::Key_End) << int(Qt::ShiftModifier) << "" << false << Action::Pass;
        QTest::newRow("Home") << int(Qt::Key_Home) << none << "" << true << Action::Pass;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << "\x1b" << false << Action::Pass;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16" << true
                                << Action::Pass;
        QTest::newRow("letter in a text field")
            << int(Qt::Key_A) << none << "a" << false << Action::Pass;
        QTest::newRow("letter in the price")
            << int(Qt::Key_A) << none << "a" << true << Action::Discard;
        QTest::newRow("dot") << int(Qt::Key_Period) << none << "." << false << Action::Discard;
        QTest::newRow("accented letter")
            << int(Qt::Key_Eacute) << none << "\u00e9" << false << Action::Discard;
        QTest::newRow("AltGr character arriving as Ctrl+Alt")
            << int(Qt::Key_At) << int(Qt::ControlModifier | Qt::AltModifier) << "@" << false
            << Action::Discard;
        QTest::newRow("zero-width space is a character")
            << 0 << none << "\u200b" << false << Action::Discard;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << false << Action::Enter;
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << true << Action::Enter;
    }
    void classify()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, digitsOnly);
        QFETCH(Action, action);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(
            KeyFilter::classify(&event, digitsOnly ? KeyFilter::isDigitKey : KeyFilter::isTextKey),
            action);
    }

    void keep_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digitsOnly");
        QTest::addColumn<QString>("kept");
        QTest::newRow("grouped price") << "12.500.000" << true << "12500000";
        QTest::newRow("price with currency") << "Rp 1,5 jt" << true << "15";
        QTest::newRow("name with a slash") << "Ruang/1" << false << "Ruang1";
        QTest::newRow("text set keeps its punctuation") << "Meja (B)-2" << false << "Meja (B)-2";
        QTest::newRow("quotes and wildcards") << "a'b%c_d*" << false << "abcd";
        QTest::newRow("tabs and line breaks") << "a\tb\r\nc\x7f" << false << "abc";
        QTest::newRow("nothing kept") << "\u00e9\u00e8/." << false << "";
        QTest::newRow("full-width digits are not digits") << "\uff11\uff12" << true << "";
    }
    void keep()
    {
        QFETCH(QString, text);
        QFETCH(bool, digitsOnly);
        QFETCH(QString, kept);
        QCOMPARE(KeyFilter::keep(text, digitsOnly ? KeyFilter::isDigitKey : KeyFilter::isTextKey),
                 kept);
    }
};

QTEST_GUILESS_MAIN(TestKeyFilter)
#include "tst_keyfilter.moc"
