#include "core/escpos.h"

#include <QTest>

#include <stdexcept>

namespace {
// Writes as hex, one entry per write, so a mismatch shows which write differs.
QStringList hex(const QList<QByteArray> &writes)
{
    QStringList out;
    for (const QByteArray &w : writes)
        out << QString::fromLatin1(w.toHex(' '));
    return out;
}

const QString kCentre = QStringLiteral("1b 61 01");
const QString kLeft = QStringLiteral("1b 61 00");
const QString kHri = QStringLiteral("1d 48 32");
const QString kNul = QStringLiteral("00");
const QString kLf = QStringLiteral("0a");
const QString kCrLf = QStringLiteral("0d 0a");
const QString kCode = QStringLiteral("31 30 30 30 31 30"); // "100010"
} // namespace

class TestEscPos : public QObject
{
    Q_OBJECT

private slots:
    void label_data();
    void label();
    void workedExampleSize();
    void manySpacingLines();
    void partialLabel_data();
    void partialLabel();
};

void TestEscPos::label_data()
{
    // clang-format off
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("spacing");
    QTest::addColumn<QStringList>("writes");

    const QStringList block80 = {kCentre, "1d 68 50", "1d 77 50", kHri, "1d 6b 04", kCode,
                                 kNul,    kLf,        kLeft};

    QTest::newRow("dialog defaults with the title Kursi Kantor")
        << "Kursi Kantor" << "code39" << "100010" << "80" << "80" << "1"
        << (QStringList{kCentre, "4b 75 72 73 69 20 4b 61 6e 74 6f 72 0d 0a", kLeft} + block80);
    QTest::newRow("ean13, no title, width 0, spacing 3")
        << "" << "ean13" << "100010" << "100" << "0" << "3"
        << QStringList{kCentre, "1d 68 64", kHri, "1d 6b 02", kCode, kNul, kLf, kLeft,
                       kCrLf,   kCrLf,      kCrLf};
    QTest::newRow("ean8") << "" << "ean8" << "100010" << "80" << "80" << "1"
                          << QStringList{kCentre, "1d 68 50", "1d 77 50", kHri, "1d 6b 03",
                                         kCode,   kNul,       kLf,        kLeft};
    QTest::newRow("empty code leaves only title and spacing")
        << "A" << "code39" << "" << "80" << "80" << "2"
        << QStringList{kCentre, "41 0d 0a", kLeft, kCrLf, kCrLf};
    QTest::newRow("empty code and title send nothing")
        << "" << "code39" << "" << "" << "x" << "1" << QStringList{};
    QTest::newRow("empty title starts with the barcode block")
        << "" << "code39" << "100010" << "80" << "80" << "1" << block80;
    QTest::newRow("title of spaces is a title")
        << "  " << "code39" << "100010" << "80" << "80" << "1"
        << (QStringList{kCentre, "20 20 0d 0a", kLeft} + block80);
    QTest::newRow("title goes out as UTF-8, unchanged")
        << QStringLiteral("Méja") << "code39" << "100010" << "80" << "80" << "1"
        << (QStringList{kCentre, "4d c3 a9 6a 61 0d 0a", kLeft} + block80);

    const auto widthRow = [&](const char *name, const QString &width, const QStringList &gsw) {
        QTest::newRow(name) << "" << "code39" << "100010" << "80" << width << "1"
                            << (QStringList{kCentre, "1d 68 50"} + gsw +
                                QStringList{kHri, "1d 6b 04", kCode, kNul, kLf, kLeft});
    };
    widthRow("width 0 leaves out GS w", "0", {});
    widthRow("empty width leaves out GS w", "", {});
    widthRow("width 00 is sent", "00", {"1d 77 00"});
    widthRow("width 6", "6", {"1d 77 06"});
    widthRow("width 999 keeps the low byte", "999", {"1d 77 e7"});

    const auto heightRow = [&](const char *name, const QString &height, const QString &gsh) {
        QTest::newRow(name) << "" << "code39" << "100010" << height << "0" << "1"
                            << QStringList{kCentre, gsh,  kHri, "1d 6b 04", kCode,
                                           kNul,    kLf,  kLeft};
    };
    heightRow("height 256 wraps to 0", "256", "1d 68 00");
    heightRow("height 300 wraps to 2c", "300", "1d 68 2c");

    const auto spacingRow = [&](const char *name, const QString &spacing, int lines) {
        QStringList w = block80;
        for (int i = 0; i < lines; ++i)
            w << kCrLf;
        QTest::newRow(name) << "" << "code39" << "100010" << "80" << "80" << spacing << w;
    };
    spacingRow("empty spacing", "", 0);
    spacingRow("spacing 0", "0", 0);
    spacingRow("spacing 1", "1", 0);
    spacingRow("spacing 2", "2", 2);

    const QStringList noGsK = {kCentre, "1d 68 50", "1d 77 50", kHri, kNul, kLf, kLeft};
    QTest::newRow("unknown symbology") << "" << "qrcode" << "100010" << "80" << "80" << "1"
                                       << noGsK;
    QTest::newRow("symbology in capitals is unknown")
        << "" << "CODE39" << "100010" << "80" << "80" << "1" << noGsK;
    QTest::newRow("code the symbology cannot encode is sent unchanged")
        << "" << "ean13" << "ab" << "80" << "0" << "1"
        << QStringList{kCentre, "1d 68 50", kHri, "1d 6b 02", "61 62", kNul, kLf, kLeft};
    // clang-format on
}

void TestEscPos::label()
{
    QFETCH(QString, title);
    QFETCH(QString, symbology);
    QFETCH(QString, code);
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QString, spacing);
    QFETCH(QStringList, writes);

    QCOMPARE(hex(EscPos::label(title, symbology, code, height, width, spacing)), writes);
}

void TestEscPos::workedExampleSize()
{
    const QList<QByteArray> writes =
        EscPos::label("Kursi Kantor", "code39", "100010", "80", "80", "1");
    QCOMPARE(writes.size(), 12);
    QCOMPARE(writes.join().size(), 46);
}

void TestEscPos::manySpacingLines()
{
    const QList<QByteArray> writes = EscPos::label("", "code39", "", "80", "80", "999");
    QCOMPARE(writes.size(), 999);
    QCOMPARE(writes.join(), QByteArray("\r\n").repeated(999));
}

void TestEscPos::partialLabel_data()
{
    // clang-format off
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("spacing");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("sent");

    const QStringList title = {kCentre, "54 0d 0a", kLeft};
    QTest::newRow("empty height") << "" << "80" << "1" << "Tinggi" << (title + QStringList{kCentre});
    QTest::newRow("height with a letter")
        << "8a" << "80" << "1" << "Tinggi" << (title + QStringList{kCentre});
    QTest::newRow("height with a blank") << " 80" << "80" << "1" << "Tinggi"
                                         << (title + QStringList{kCentre});
    QTest::newRow("height beyond int") << "99999999999" << "80" << "1" << "Tinggi"
                                       << (title + QStringList{kCentre});
    QTest::newRow("bad width") << "80" << "x" << "1" << "Lebar"
                               << (title + QStringList{kCentre, "1d 68 50"});
    QTest::newRow("bad spacing")
        << "80" << "80" << "1.5" << "Spasi"
        << (title + QStringList{kCentre, "1d 68 50", "1d 77 50", kHri, "1d 6b 04", kCode, kNul,
                                kLf, kLeft});
    // clang-format on
}

void TestEscPos::partialLabel()
{
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QString, spacing);
    QFETCH(QString, field);
    QFETCH(QStringList, sent);

    QList<QByteArray> writes;
    QString message;
    try {
        EscPos::label([&writes](const QByteArray &w) { writes << w; }, "T", "code39", "100010",
                      height, width, spacing);
        QFAIL("no error raised");
    } catch (const std::runtime_error &e) {
        message = QString::fromUtf8(e.what());
    }
    QVERIFY2(message.startsWith(field) && message.contains("bukan bilangan bulat"),
             qPrintable(message));
    QCOMPARE(hex(writes), sent);
}

QTEST_GUILESS_MAIN(TestEscPos)
#include "tst_escpos.moc"
