/*
 * Pins the exact ESC/POS byte stream that EscPos::label builds for a barcode or QR label, write by
 * write, and the errors that it and EscPos::check raise. label either returns the list of writes
 * or hands each write to a callback as it is made, so the partial-label tests can see what was
 * already sent before a bad number stops the job. barcodeBlock produces the barcode part alone.
 * check runs without writing and must raise the same message the stream would. It also refuses
 * codes the symbology cannot encode, which label itself sends unchanged.
 */
#include "core/error.h"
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

// Each constant is one whole write in hex; kNul and kLf are separate one-byte writes.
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
    void code128Limit_data();
    void code128Limit();
    void checkMatchesStream_data();
    void checkMatchesStream();
    void unencodableCodeRefusedBeforeTheJob_data();
    void unencodableCodeRefusedBeforeTheJob();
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

    // The barcode block for code39, code 100010, height 80 and width 80 is nine writes: centre, GS
    // h with 0x50 = 80, GS w with 80, HRI, GS k with the symbology byte, the code, a NUL, a line
    // feed and left alignment.
    const QStringList block80 = {kCentre, "1d 68 50", "1d 77 50", kHri, "1d 6b 04", kCode,
                                 kNul,    kLf,        kLeft};

    // A non-empty title goes out as centre, then the title's bytes with CR LF appended, then left,
    // all before the barcode block.
    QTest::newRow("dialog defaults with the title Kursi Kantor")
        << "Kursi Kantor" << "code39" << "100010" << "80" << "80" << "1"
        << (QStringList{kCentre, "4b 75 72 73 69 20 4b 61 6e 74 6f 72 0d 0a", kLeft} + block80);
    // Width 0 drops the GS w write, and spacing 3 adds three CR LF writes after the block, whereas
    // spacing 1 adds none.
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
    // With neither code nor title nothing is written and the height and width are never read, so
    // an empty height and the width x raise no error.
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

    // Width is judged as text: 0 and empty leave GS w out, but 00 is sent as a zero byte. Larger
    // numbers keep only their low byte, so 999 mod 256 = 231 goes out as e7.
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

    // Height also keeps only its low byte: 256 gives 0, and 300 - 256 = 44 gives 2c.
    const auto heightRow = [&](const char *name, const QString &height, const QString &gsh) {
        QTest::newRow(name) << "" << "code39" << "100010" << height << "0" << "1"
                            << QStringList{kCentre, gsh,  kHri, "1d 6b 04", kCode,
                                           kNul,    kLf,  kLeft};
    };
    heightRow("height 256 wraps to 0", "256", "1d 68 00");
    heightRow("height 300 wraps to 2c", "300", "1d 68 2c");

    // Spacing 0, 1 or empty adds no line; from 2 up, each unit adds one CR LF write after the
    // block.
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

    // An unknown symbology loses the GS k write and the code, yet the NUL, the line feed and the
    // left alignment still follow.
    const QStringList noGsK = {kCentre, "1d 68 50", "1d 77 50", kHri, kNul, kLf, kLeft};
    QTest::newRow("unknown symbology") << "" << "qrcode" << "100010" << "80" << "80" << "1"
                                       << noGsK;
    QTest::newRow("symbology in capitals is unknown")
        << "" << "CODE39" << "100010" << "80" << "80" << "1" << noGsK;

    // Code 128: length byte counts "{B" and every doubled "{"; no NUL.
    const auto c128 = [&](const QString &width, const QString &gsk) {
        QStringList w = {kCentre, "1d 68 50"};
        if (!width.isEmpty())
            w << width;
        return w + QStringList{kHri, gsk, kLf, kLeft};
    };
    // For 100010 the length byte is 2 + 6 = 8; for a{b{ it is 2 + 1 + 2 + 1 + 2 = 8; for ab-1 it
    // is 6; for 1 it is 3.
    QTest::newRow("code128 defaults")
        << "" << "code128" << "100010" << "80" << "80" << "1"
        << c128("1d 77 50", "1d 6b 49 08 7b 42 31 30 30 30 31 30");
    QTest::newRow("code128 doubles each brace and counts it twice")
        << "" << "code128" << "a{b{" << "80" << "0" << "1"
        << c128("", "1d 6b 49 08 7b 42 61 7b 7b 62 7b 7b");
    QTest::newRow("code128 lower case goes out as it is")
        << "" << "code128" << "ab-1" << "80" << "3" << "1"
        << c128("1d 77 03", "1d 6b 49 06 7b 42 61 62 2d 31");
    QTest::newRow("code128 with title and spacing")
        << "T" << "code128" << "1" << "100" << "2" << "2"
        << (QStringList{kCentre, "54 0d 0a", kLeft, kCentre, "1d 68 64", "1d 77 02", kHri,
                        "1d 6b 49 03 7b 42 31", kLf, kLeft, kCrLf, kCrLf});

    // QR: model 2, module size, error correction M, store, print, text line.
    const auto qr = [&](const QString &size, const QString &store, const QString &text) {
        // From the rows below, widths 3, 5 and 16 are sent as the module size as given, while 0,
        // empty, 17 and 80 give 06. The store write's two-byte length is the code's length plus 3,
        // so six bytes give 09 00 and one brace gives 04 00. After the print command the code is
        // also sent as a text line.
        return QStringList{kCentre, "1d 28 6b 04 00 31 41 32 00", "1d 28 6b 03 00 31 43 " + size,
                           "1d 28 6b 03 00 31 45 31", store, "1d 28 6b 03 00 31 51 30", kLf,
                           text + " 0d 0a", kLeft};
    };
    const QString store100010 = "1d 28 6b 09 00 31 50 30 " + kCode;
    QTest::newRow("qr width 0 gives size 6")
        << "" << "qr" << "100010" << "80" << "0" << "1" << qr("06", store100010, kCode);
    QTest::newRow("qr empty width gives size 6")
        << "" << "qr" << "100010" << "80" << "" << "1" << qr("06", store100010, kCode);
    QTest::newRow("qr width 5") << "" << "qr" << "100010" << "80" << "5" << "1"
                                << qr("05", store100010, kCode);
    QTest::newRow("qr width 16") << "" << "qr" << "100010" << "80" << "16" << "1"
                                 << qr("10", store100010, kCode);
    QTest::newRow("qr width 17 gives size 6") << "" << "qr" << "100010" << "80" << "17" << "1"
                                              << qr("06", store100010, kCode);
    QTest::newRow("qr width 80 gives size 6") << "" << "qr" << "100010" << "80" << "80" << "1"
                                              << qr("06", store100010, kCode);
    // QR sends no GS h, so an empty height is never parsed.
    QTest::newRow("qr ignores the height, even an empty one")
        << "" << "qr" << "100010" << "" << "5" << "1" << qr("05", store100010, kCode);
    QTest::newRow("qr keeps a brace single")
        << "Meja" << "qr" << "{" << "80" << "3" << "2"
        << (QStringList{kCentre, "4d 65 6a 61 0d 0a", kLeft} +
            qr("03", "1d 28 6b 04 00 31 50 30 7b", "7b") + QStringList{kCrLf, kCrLf});
    QTest::newRow("symbology names compare exactly")
        << "" << "QR" << "100010" << "80" << "80" << "1" << noGsK;

    // Control characters are printer commands; they never reach the stream.
    QTest::newRow("ESC @ and GS V dropped from the title")
        << QStringLiteral("Meja\x1b@\x1dV") << "code39" << "100010" << "80" << "80" << "1"
        << (QStringList{kCentre, "4d 65 6a 61 40 56 0d 0a", kLeft} + block80);
    // Only control bytes go: the printable @ and V in the title row stay, and here the NUL and DEL
    // inside the code vanish so the rest matches the plain code.
    QTest::newRow("NUL and DEL dropped from the code")
        << "" << "code39" << QStringLiteral("1000") + QChar(0) + QStringLiteral("1\x7f""0")
        << "80" << "80" << "1" << block80;
    // Stripping happens before the emptiness test, so a code of control characters alone writes no
    // barcode block, and its empty height and width are never parsed.
    QTest::newRow("code of control characters only is no code")
        << "A" << "code128" << QStringLiteral("\r\n\t") << "" << "" << "1"
        << QStringList{kCentre, "41 0d 0a", kLeft};
    QTest::newRow("title of control characters only is no title")
        << QStringLiteral("\x1b\x1d") << "code39" << "100010" << "80" << "80" << "1" << block80;
    // label does not test what the symbology can encode; that refusal belongs to EscPos::check.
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

    // Comparing whole lists means both the bytes and their split into writes must match.
    QCOMPARE(hex(EscPos::label(title, symbology, code, height, width, spacing)), writes);
}

void TestEscPos::workedExampleSize()
{
    const QList<QByteArray> writes =
        EscPos::label("Kursi Kantor", "code39", "100010", "80", "80", "1");
    // 12 writes and 46 bytes: the title part is 3 writes of 3 + 14 + 3 = 20 bytes, the barcode
    // block is 9 writes of 3 + 3 + 3 + 3 + 3 + 6 + 1 + 1 + 3 = 26 bytes, and spacing 1 adds
    // nothing.
    QCOMPARE(writes.size(), 12);
    QCOMPARE(writes.join().size(), 46);
}

void TestEscPos::manySpacingLines()
{
    // An empty title and code leave only the spacing, so each of the 999 lines is its own CR LF
    // write.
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

    // Every row has the title T, whose three writes go out before any number is read.
    const QStringList title = {kCentre, "54 0d 0a", kLeft};
    // The height is read after the block's centre write, so a bad height leaves the title and that
    // one write sent. A leading blank, a letter or a value beyond int all count as not an integer.
    QTest::newRow("empty height") << "" << "80" << "1" << "Tinggi" << (title + QStringList{kCentre});
    QTest::newRow("height with a letter")
        << "8a" << "80" << "1" << "Tinggi" << (title + QStringList{kCentre});
    QTest::newRow("height with a blank") << " 80" << "80" << "1" << "Tinggi"
                                         << (title + QStringList{kCentre});
    QTest::newRow("height beyond int") << "99999999999" << "80" << "1" << "Tinggi"
                                       << (title + QStringList{kCentre});
    // A bad width stops after the GS h write, and a bad spacing stops only after the whole barcode
    // block.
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
        // The callback form records each write as it happens, so what was sent before the throw
        // can be compared.
        EscPos::label([&writes](const QByteArray &w) { writes << w; }, "T", "code39", "100010",
                      height, width, spacing);
        QFAIL("no error raised");
    } catch (const std::runtime_error &e) {
        message = QString::fromUtf8(e.what());
    }
    // The message must begin with the field's label and contain the phrase bukan bilangan bulat.
    QVERIFY2(message.startsWith(field) && message.contains("bukan bilangan bulat"),
             qPrintable(message));
    QCOMPARE(hex(writes), sent);
}

void TestEscPos::code128Limit_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("sent");

    // The GS k length byte holds at most 255 and the {B prefix takes 2, leaving 253 bytes of code;
    // 254 bytes would need 256.
    QTest::newRow("253 bytes") << QString(253, QLatin1Char('7')) << true;
    QTest::newRow("254 bytes") << QString(254, QLatin1Char('7')) << false;
    // Doubling counts against the limit: 127 braces become 254 bytes and are refused, while 126
    // braces plus one letter make 253.
    QTest::newRow("127 braces double to 254") << QString(127, QLatin1Char('{')) << false;
    QTest::newRow("126 braces and one more byte") << QString(126, QLatin1Char('{')) + "x" << true;
    // Control characters are dropped before counting, so the two trailing bytes leave the code at
    // 253.
    QTest::newRow("control characters do not count")
        << QString(253, QLatin1Char('7')) + QStringLiteral("\r\n") << true;
}

void TestEscPos::code128Limit()
{
    QFETCH(QString, code);
    QFETCH(bool, sent);

    QList<QByteArray> writes;
    try {
        EscPos::barcodeBlock([&writes](const QByteArray &w) { writes << w; }, "code128", code,
                             "80", "80");
        QVERIFY(sent);
        // barcodeBlock writes seven entries with GS k at index 4. Its fourth byte must equal the
        // count of bytes after it, and every accepted row here fills that count to exactly 255.
        QCOMPARE(writes.size(), 7);
        const QByteArray gsk = writes[4];
        QCOMPARE(gsk.left(3), QByteArray("\x1d\x6b\x49"));
        QCOMPARE(quint8(gsk[3]), quint8(gsk.size() - 4));
        QCOMPARE(gsk.size() - 4, 255);
    } catch (const std::runtime_error &e) {
        QVERIFY2(!sent, e.what());
        // Nothing of the block goes out, and the message names the code.
        QCOMPARE(writes, QList<QByteArray>());
        const QString message = QString::fromUtf8(e.what());
        // The message only has to contain the code's first 20 characters and the limit 253.
        QVERIFY2(message.contains(code.left(20)) && message.contains("253"), e.what());
    }
}

void TestEscPos::checkMatchesStream_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("spacing");

    QTest::newRow("good code39") << "code39" << "100010" << "80" << "80" << "1";
    QTest::newRow("empty height") << "code39" << "100010" << "" << "80" << "1";
    QTest::newRow("bad width") << "ean13" << "100010" << "80" << "x" << "1";
    QTest::newRow("bad spacing") << "code128" << "100010" << "80" << "80" << "1.5";
    // With an empty code neither the stream nor the check reads the numbers, so the bad width x
    // raises nothing in either.
    QTest::newRow("empty code skips the numbers") << "code39" << "" << "" << "x" << "2";
    QTest::newRow("qr with empty height") << "qr" << "100010" << "" << "4" << "1";
    QTest::newRow("qr bad width") << "qr" << "100010" << "80" << "a" << "1";
    // 300 letters exceed the 253-byte Code 128 limit, so both paths must raise the length error.
    QTest::newRow("code128 too long") << "code128" << QString(300, 'A') << "80" << "80" << "1";
}

// The check before a job opens must fail exactly when the stream would.
void TestEscPos::checkMatchesStream()
{
    QFETCH(QString, symbology);
    QFETCH(QString, code);
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QString, spacing);

    QString streamError;
    try {
        // An empty string means no error, so equal strings also cover the rows where both paths
        // pass.
        EscPos::label("T", symbology, code, height, width, spacing);
    } catch (const std::runtime_error &e) {
        streamError = QString::fromUtf8(e.what());
    }
    QString checkError;
    try {
        EscPos::check(symbology, code, height, width, spacing);
    } catch (const std::runtime_error &e) {
        checkError = QString::fromUtf8(e.what());
    }
    QCOMPARE(checkError, streamError);
}

void TestEscPos::unencodableCodeRefusedBeforeTheJob_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("rule"); // empty: accepted
    QTest::newRow("code39 star") << "code39" << "A*1" << "Code 39 hanya memuat";
    QTest::newRow("code39 letter with accent") << "code39" << QString::fromUtf8("KURSI-É1")
                                               << "Code 39 hanya memuat";
    QTest::newRow("ean13 letters") << "ean13" << "ABC" << "EAN13 hanya memuat";
    QTest::newRow("ean13 fourteen digits") << "ean13" << "12345678901234" << "EAN13 hanya memuat";
    // The two EAN-13 rows differ only in the last digit, so the check digit is verified, not just
    // the digit count.
    QTest::newRow("ean13 wrong check digit") << "ean13" << "4006381333932" << "EAN13 hanya memuat";
    QTest::newRow("code39 asset number") << "code39" << "A-001" << "";
    QTest::newRow("ean13 right check digit") << "ean13" << "4006381333931" << "";
}

void TestEscPos::unencodableCodeRefusedBeforeTheJob()
{
    QFETCH(QString, symbology);
    QFETCH(QString, code);
    QFETCH(QString, rule);
    QString error;
    try {
        // Height, width and spacing are valid here, so any error comes from the code rule.
        EscPos::check(symbology, code, "80", "2", "1");
    } catch (const korvat::Error &e) {
        error = e.message();
    }
    if (rule.isEmpty()) {
        QCOMPARE(error, QString());
        return;
    }
    // A refusal quotes the code, gives the symbology's rule and says that no label was printed.
    QVERIFY2(error.startsWith(QStringLiteral("Kode \"%1\" tidak dapat dicetak").arg(code)) &&
                 error.contains(rule) && error.contains("Tidak ada label yang dicetak"),
             qPrintable(error));
}

QTEST_GUILESS_MAIN(TestEscPos)
#include "tst_escpos.moc"
