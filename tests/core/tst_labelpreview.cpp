/*
 * Checks the label path from bytes to picture. stream() builds one label's ESC/POS bytes through
 * EscPos::label. reader() feeds those bytes to EscPosReader::read and compares the parsed
 * elements, written out as short text lines. hints() and pictureFollowsBytes() feed the same bytes
 * to LabelPreview::render and check the hints, the image size and where the dark columns fall.
 * pictureScans() saves the rendered image as a PNG and has the external zbarimg decoder read it
 * back, so the preview must be a symbol a scanner reads as the code that was sent.
 */
#include "core/escpos.h"
#include "core/escposreader.h"
#include "core/labelpreview.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Gives every test the same byte source. The last argument to EscPos::label is always "1" here,
// and the pieces it returns are joined into one byte array, which is the form both the reader and
// the renderer take.
QByteArray stream(const QString &title, const QString &symbology, const QString &code,
                  const QString &height, const QString &width)
{
    return EscPos::label(title, symbology, code, height, width, "1").join();
}
} // namespace

// Each test is QtTest data-driven: the _data slot declares columns and adds rows, and the matching
// slot runs once per row, fetching each value by its column name.
class TestLabelPreview : public QObject
{
    Q_OBJECT

private slots:
    void reader_data();
    void reader();
    void hints_data();
    void hints();
    void pictureFollowsBytes_data();
    void pictureFollowsBytes();
    void pictureScans_data();
    void pictureScans();
};

// Title and height are fixed at "Kursi" and "80" by reader(), so each row varies only the symbol.
// The expected lines use the format that reader() builds from each Element.
void TestLabelPreview::reader_data()
{
    // clang-format off
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QStringList>("elements");

    QTest::newRow("code39 with its settings")
        << "code39" << "100010" << "4"
        << QStringList{"text centre Kursi", "barcode centre code39 100010 h80 w4 below"};
    // Width "0" still reads back as w3, the value the row name calls the printer's own width.
    QTest::newRow("without GS w the printer's own width")
        << "ean13" << "4006381333931" << "0"
        << QStringList{"text centre Kursi", "barcode centre ean13 4006381333931 h80 w3 below"};
    // The code is sent as "a{b", and the reader must hand back exactly "a{b", with one brace.
    QTest::newRow("code128 braces read back single")
        << "code128" << "a{b" << "2"
        << QStringList{"text centre Kursi", "barcode centre code128 a{b h80 w2 below"};
    // A QR label yields three elements: the title, the symbol with module size 5 taken from the
    // width and level character '1', and the code again as centred text under it.
    QTest::newRow("qr with its module size and the number under it")
        << "qr" << "100010" << "5"
        << QStringList{"text centre Kursi", "qr centre 100010 m5 e1", "text centre 100010"};
    // clang-format on
}

// Flattens each parsed Element into one line so a whole label compares with one QCOMPARE, and a
// mismatch prints both lists. Only Align::Centre prints as "centre"; every other alignment prints
// as "left".
void TestLabelPreview::reader()
{
    QFETCH(QString, symbology);
    QFETCH(QString, code);
    QFETCH(QString, width);
    QFETCH(QStringList, elements);

    using EscPosReader::Element;
    QStringList got;
    for (const Element &e : EscPosReader::read(stream("Kursi", symbology, code, "80", width))) {
        const QString align = e.align == EscPosReader::Align::Centre ? "centre" : "left";
        switch (e.kind) {
        case Element::Kind::Text:
            got << QStringLiteral("text %1 %2").arg(align, QString::fromUtf8(e.data));
            break;
        case Element::Kind::Feed:
            got << QStringLiteral("feed");
            break;
        case Element::Kind::Barcode:
            // Height and module width are chained after the text arguments, and " below" is added
            // only when textBelow is set. For example: "barcode centre code39 100010 h80 w4
            // below".
            got << QStringLiteral("barcode %1 %2 %3 h%4 w%5%6")
                       .arg(align, QString::fromLatin1(e.symbology), QString::fromUtf8(e.data))
                       .arg(e.height)
                       .arg(e.moduleWidth)
                       .arg(e.textBelow ? " below" : "");
            break;
        case Element::Kind::Qr:
            // qrLevel is printed as the character it holds, so a level of '1' shows as "e1".
            got << QStringLiteral("qr %1 %2 m%3 e%4")
                       .arg(align, QString::fromUtf8(e.data))
                       .arg(e.qrModule)
                       .arg(QChar::fromLatin1(e.qrLevel));
            break;
        }
    }
    QCOMPARE(got, elements);
}

// Each expected hint is only the start of the message, because hints() checks with startsWith. An
// empty list means the label must render with no hint at all. Paper is given in millimetres,
// either 58 or 80.
void TestLabelPreview::hints_data()
{
    // clang-format off
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<int>("paper");
    QTest::addColumn<QStringList>("hints"); // the start of each hint

    QTest::newRow("good code39") << "code39" << "ASET-100 $/+%." << "80" << "2" << 80 << QStringList();
    QTest::newRow("good ean13 of 13 digits") << "ean13" << "4006381333931" << "80" << "2" << 58 << QStringList();
    QTest::newRow("good ean13 of 12 digits") << "ean13" << "400638133393" << "80" << "3" << 58 << QStringList();
    QTest::newRow("good code128, lower case and braces") << "code128" << "ab{1}" << "80" << "2" << 58 << QStringList();
    // Width 80 raises no hint for qr, while the code39 row with width 80 does, because for qr the
    // renderer reads 80 as module size 6.
    QTest::newRow("good qr, width 80 means size 6") << "qr" << "100010" << "80" << "80" << 58 << QStringList();
    QTest::newRow("width left out") << "code39" << "100010" << "80" << "0" << 58 << QStringList();

    QTest::newRow("ean13 of 6 digits")
        << "ean13" << "100010" << "80" << "2" << 58
        << QStringList{"EAN13 memerlukan 12 atau 13 angka; \"100010\" tidak akan tercetak"};
    QTest::newRow("ean13 with a letter")
        << "ean13" << "40063813339A" << "80" << "2" << 58
        << QStringList{"EAN13 memerlukan 12 atau 13 angka"};
    // Rows 104 and 222 show 4006381333931 as the valid code, so ending in 2 gives a hint that
    // names 1 as the right check digit.
    QTest::newRow("ean13 wrong check digit")
        << "ean13" << "4006381333932" << "80" << "2" << 58
        << QStringList{"Angka pemeriksa EAN13 pada \"4006381333932\" salah (seharusnya 1)"};
    QTest::newRow("code39 lower case")
        << "code39" << "ab-1" << "80" << "2" << 58
        << QStringList{"Code 39 tidak dapat memuat karakter \"ab\" dari \"ab-1\""};
    QTest::newRow("code39 letters outside ASCII named as typed")
        << "code39" << QString::fromUtf8("MEJA-É1") << "80" << "2" << 58
        << QStringList{QString::fromUtf8("Code 39 tidak dapat memuat karakter \"É\" dari "
                                         "\"MEJA-É1\"")};
    // Both characters that Code 39 cannot hold are named together in one hint, in the order they
    // were typed.
    QTest::newRow("code39 star and brace")
        << "code39" << "A*{" << "80" << "2" << 58
        << QStringList{"Code 39 tidak dapat memuat karakter \"*{\""};
    QTest::newRow("default width 80")
        << "code39" << "100010" << "80" << "80" << 58
        << QStringList{"Lebar 80 di luar 2-6"};
    QTest::newRow("width 1") << "code128" << "100010" << "80" << "1" << 58
                             << QStringList{"Lebar 1 di luar 2-6"};
    QTest::newRow("width 7") << "code128" << "100010" << "80" << "7" << 58
                             << QStringList{"Lebar 7 di luar 2-6"};
    // A typed height of 0 and a typed height of 256 give the same hint, so 256 is reported as
    // height 0.
    QTest::newRow("height typed 0") << "code39" << "100010" << "0" << "3" << 58
                                    << QStringList{"Tinggi 0 (diketik 0 atau 256)"};
    QTest::newRow("height 256") << "code128" << "100010" << "256" << "3" << 58
                                << QStringList{"Tinggi 0 (diketik 0 atau 256)"};
    // The label has three faults here: 6 EAN digits, height 0 and width 80. Since the hint count
    // must match exactly, only the EAN13 length hint may appear.
    QTest::newRow("two faults at once")
        << "ean13" << "100010" << "0" << "80" << 58
        << QStringList{"EAN13 memerlukan 12 atau 13 angka"};
    // The same 20-character Code 128 is too wide for 58 mm paper at width 6 but fits 80 mm paper
    // at width 2 (the next row).
    QTest::newRow("wider than 58 mm paper")
        << "code128" << "ASET-2024-0000000001" << "80" << "6" << 58
        << QStringList{"Kode batang \"ASET-2024-0000000001\" lebih lebar dari kertas 58 mm"};
    QTest::newRow("same code fits 80 mm paper at width 2")
        << "code128" << "ASET-2024-0000000001" << "80" << "2" << 80 << QStringList();
    // clang-format on
}

// Compares the hint count first, with all hints joined into the failure text, then checks each
// hint by its prefix. Even a faulty label must give a non-null image exactly paper × kDotsPerMm
// dots wide.
void TestLabelPreview::hints()
{
    QFETCH(QString, symbology);
    QFETCH(QString, code);
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(int, paper);
    QFETCH(QStringList, hints);

    const LabelPreview::Picture p =
        LabelPreview::render(stream("Meja", symbology, code, height, width), paper);
    QVERIFY2(p.hints.size() == hints.size(), qPrintable(p.hints.join(" / ")));
    for (int i = 0; i < hints.size(); ++i)
        QVERIFY2(p.hints[i].startsWith(hints[i]), qPrintable(p.hints[i]));
    QVERIFY(!p.image.isNull());
    QCOMPARE(p.image.width(), paper * LabelPreview::kDotsPerMm);
}

// Worked example for Code 128 "100010": 8 symbols of 11 modules (start, 6 data, check) plus a
// 13-module stop gives 101 modules, so width 2 gives 202 dots. The height is 80 + 3 × 30 = 170. QR
// "100010" is 21 modules square; at size 4 that is 84 dots wide and 84 + 90 = 174 high, whatever
// height was typed.
void TestLabelPreview::pictureFollowsBytes_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<int>("barsWide"); // dots between the first and last dark column
    QTest::addColumn<int>("picture");  // image height

    // Code 128 "100010": 11 modules each for start, 6 data and check, 13 for
    // stop. Lines of 30 dots: top and bottom margin and the number's line.
    QTest::newRow("code128 width 2") << "code128"
                                     << "80"
                                     << "2" << 2 * 101 << 80 + 3 * 30;
    QTest::newRow("code128 width 3, taller") << "code128"
                                             << "120"
                                             << "3" << 3 * 101 << 120 + 3 * 30;
    QTest::newRow("qr size 4, height unused") << "qr"
                                              << "7"
                                              << "4" << 4 * 21 << 4 * 21 + 3 * 30;
}

// Scans one row for dark pixels (gray below 128) and measures the span from the first to the last.
// If no pixel is dark, left stays at the image width and right at -1, so the span comes out
// negative and the compare fails.
void TestLabelPreview::pictureFollowsBytes()
{
    QFETCH(QString, symbology);
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(int, barsWide);
    QFETCH(int, picture);

    const QImage img =
        LabelPreview::render(stream("", symbology, "100010", height, width), 58).image;
    QCOMPARE(img.height(), picture);
    int left = img.width(), right = -1;
    // A row through the middle of the symbol, below the top line space.
    const int y = 30 + 10;
    for (int x = 0; x < img.width(); ++x) {
        if (qGray(img.pixel(x, y)) < 128) {
            left = qMin(left, x);
            right = qMax(right, x);
        }
    }
    QCOMPARE(right - left + 1, barsWide);
}

// zbarimg prints "SYMBOLOGY:data". A 12-digit EAN13 must come back with its computed check digit
// appended.
void TestLabelPreview::pictureScans_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("scanned");

    QTest::newRow("code39") << "code39"
                            << "ASET-7"
                            << "CODE-39:ASET-7";
    QTest::newRow("ean13 of 12 digits gains its check digit") << "ean13"
                                                              << "400638133393"
                                                              << "EAN-13:4006381333931";
    QTest::newRow("code128 with lower case and a brace") << "code128"
                                                         << "ab{1"
                                                         << "CODE-128:ab{1";
    QTest::newRow("qr") << "qr"
                        << "ASET/2024/7"
                        << "QR-Code:ASET/2024/7";
}

// What the preview shows is a symbol a scanner reads as the code sent.
void TestLabelPreview::pictureScans()
{
    QFETCH(QString, symbology);
    QFETCH(QString, code);
    QFETCH(QString, scanned);

    // findExecutable searches PATH. When zbarimg is absent the test is skipped, not failed,
    // because the check depends on an outside tool.
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("label.png"));
    // Height 100, width 3 and 80 mm paper are fixed here. The PNG is written inside the temporary
    // directory, which is removed when dir leaves scope.
    QVERIFY(LabelPreview::render(stream("", symbology, code, "100", "3"), 80).image.save(file));
    QProcess p;
    p.start(zbarimg, {QStringLiteral("-q"), file});
    QVERIFY(p.waitForFinished(30000));
    // The -q flag drops zbarimg's summary lines, and trimmed() removes the newline after the
    // decoded line.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), scanned);
}

QTEST_MAIN(TestLabelPreview)
#include "tst_labelpreview.moc"
