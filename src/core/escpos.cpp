/*
 * Builds the ESC/POS bytes of one barcode label and hands them piece by piece to a Sink. label
 * runs titleLine, barcodeBlock and spacingLines in that order, and the list overload collects the
 * pieces instead of sending them. Code 128 and QR data are built and size-checked before their
 * first byte goes out. check repeats every conversion and check without a sink, so a job can be
 * refused before it opens. Numbers from text fields pass through toInt, which refuses surrounding
 * blanks and anything beyond int.
 */
#include "escpos.h"
#include "barcodesymbol.h"
#include "error.h"

#include <limits>
#include <stdexcept>

namespace EscPos {

namespace {
const QByteArray kCentre("\x1b\x61\x01", 3);
const QByteArray kLeft("\x1b\x61\x00", 3);
const QByteArray kCrLf("\r\n", 2);

// The prefix is two command bytes, followed by one parameter byte; for example, a height of 300
// goes out as 300 & 0xff = 44.
QByteArray command(const char (&prefix)[3], int number)
{
    // Printers take one byte here; larger numbers wrap, as they always have.
    return QByteArray(prefix, 2) + char(number & 0xff);
}

// "{" starts a code set change in GS k 73 data, so a literal one is doubled.
QByteArray code128Data(const QString &code)
{
    // Bytes are counted after the braces are doubled, so a 250-byte code with four braces needs
    // 254 bytes and is refused.
    QByteArray data = code.toUtf8();
    data.replace('{', QByteArray("{{"));
    if (data.size() > kCode128MaxBytes)
        throw korvat::Error(
            QStringLiteral("Nomor aset \"%1\" terlalu panjang untuk Code 128: %2 byte, "
                           "paling banyak %3 byte.")
                .arg(code)
                .arg(data.size())
                .arg(kCode128MaxBytes));
    return data;
}

QByteArray qrData(const QString &code)
{
    const QByteArray data = code.toUtf8();
    // The sent length covers the three function bytes before the data as well, so the limit leaves
    // room for them; a 10-byte code gives a 13-byte body.
    if (data.size() + 3 > 0xffff)
        throw korvat::Error(
            QStringLiteral("Nomor aset \"%1\" terlalu panjang untuk QR Code.").arg(code));
    return data;
}

QByteArray qrFunction(const QByteArray &body)
{
    const int n = int(body.size());
    // The body length goes in two bytes, low byte first; a 13-byte body sends 13, then 0.
    return QByteArray("\x1d\x28\x6b", 3) + char(n & 0xff) + char((n >> 8) & 0xff) + body;
}

int spacingCount(const QString &spacing)
{
    // An empty field counts as no spacing; any other text must be a whole number.
    return spacing.isEmpty() ? 0 : toInt(spacing, QStringLiteral("Spasi"));
}

void qrBlock(const Sink &sink, const QString &code, const QString &width)
{
    // Both the data and the module size are checked before anything reaches the sink, so a bad QR
    // label sends no bytes.
    const QByteArray data = qrData(code);
    const int size = qrModuleSize(width);
    sink(kCentre);
    // The settings (model, module size, error correction) go first, then the data is stored, and
    // the print function comes last and draws what was stored.
    sink(qrFunction(QByteArray("\x31\x41\x32\x00", 4)));
    sink(qrFunction(QByteArray("\x31\x43", 2) + char(size)));
    sink(qrFunction(QByteArray("\x31\x45\x31", 3)));
    sink(qrFunction(QByteArray("\x31\x50\x30", 3) + data));
    sink(qrFunction(QByteArray("\x31\x51\x30", 3)));
    sink(QByteArray(1, '\n'));
    // Most printers draw no text with a QR symbol; the number goes under it.
    sink(data + kCrLf);
    sink(kLeft);
}
} // namespace

QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out.append(c);
    }
    return out;
}

int qrModuleSize(const QString &width)
{
    const int n = width.isEmpty() ? 0 : toInt(width, QStringLiteral("Lebar"));
    // Out-of-range values fall back to 6: widths 20, 0 and an empty field all give 6, while a
    // non-number throws.
    return n >= 1 && n <= 16 ? n : 6;
}

namespace {
// A code the symbology cannot carry would be spooled and come out blank or
// cut: zint, which draws the preview, judges it first.
void refuseUnencodable(const QString &symbology, const QString &code)
{
    // zint renders the symbol, and the function throws only if zint reports an error; the rule
    // text is chosen by symbology so the clerk sees why.
    const BarcodeSymbol symbol = BarcodeSymbol::encode(symbology.toLatin1(), code.toUtf8());
    if (symbol.error.isEmpty())
        return;
    QString rule;
    if (symbology == QLatin1String("code39"))
        rule = QStringLiteral("Code 39 hanya memuat huruf A-Z, angka 0-9, spasi dan - . $ / + %");
    else if (symbology == QLatin1String("ean13"))
        rule = QStringLiteral("EAN13 hanya memuat 12 angka, atau 13 dengan angka pemeriksa yang "
                              "benar");
    else if (symbology == QLatin1String("ean8"))
        rule = QStringLiteral("EAN8 hanya memuat 7 angka, atau 8 dengan angka pemeriksa yang benar");
    else
        rule = QStringLiteral("jenis kode ini tidak dapat memuatnya");
    throw korvat::Error(QStringLiteral("Kode \"%1\" tidak dapat dicetak sebagai kode batang: %2 "
                                       "(%3). Tidak ada label yang dicetak.")
                            .arg(code, rule, symbol.error));
}
} // namespace

void check(const QString &symbology, const QString &code, const QString &height,
           const QString &width, const QString &spacing)
{
    // This mirrors barcodeBlock: when the code is empty after control characters are removed, only
    // the spacing is checked, because the stream would skip the barcode block too.
    const QString clean = withoutControls(code);
    if (!clean.isEmpty()) {
        if (symbology == QLatin1String("qr")) {
            qrModuleSize(width);
            qrData(clean);
        } else {
            toInt(height, QStringLiteral("Tinggi"));
            // Same rule as the stream: an empty or "0" width sends no GS w, so it is not
            // converted.
            if (!width.isEmpty() && width != QLatin1String("0"))
                toInt(width, QStringLiteral("Lebar"));
            if (symbology == QLatin1String("code128"))
                code128Data(clean);
            // This runs for every symbology except QR, including code128 after its own length
            // check.
            refuseUnencodable(symbology, clean);
        }
    }
    spacingCount(spacing);
}

int toInt(const QString &text, const QString &field)
{
    bool ok = false;
    qlonglong value = 0;
    // QString::toLongLong would also accept surrounding blanks.
    if (!text.isEmpty() && !text.front().isSpace() && !text.back().isSpace())
        value = text.toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw korvat::Error(
            QStringLiteral("%1 \"%2\" bukan bilangan bulat yang sah.").arg(field, text));
    return int(value);
}

void titleLine(const Sink &sink, const QString &title)
{
    const QString clean = withoutControls(title);
    if (clean.isEmpty())
        return;
    sink(kCentre);
    sink(clean.toUtf8() + kCrLf);
    sink(kLeft);
}

void barcodeBlock(const Sink &sink, const QString &symbology, const QString &rawCode,
                  const QString &height, const QString &width)
{
    const QString code = withoutControls(rawCode);
    if (code.isEmpty())
        return;
    if (symbology == QLatin1String("qr")) {
        qrBlock(sink, code, width);
        return;
    }
    // Checked before the first byte, so a too long code sends nothing.
    const QByteArray data128 =
        symbology == QLatin1String("code128") ? code128Data(code) : QByteArray();
    sink(kCentre);
    sink(command("\x1d\x68", toInt(height, QStringLiteral("Tinggi"))));
    if (!width.isEmpty() && width != QLatin1String("0"))
        sink(command("\x1d\x77", toInt(width, QStringLiteral("Lebar"))));
    // Asks for the human-readable line under the bars, which the reader turns into textBelow.
    sink(QByteArray("\x1d\x48\x32", 3));

    char system = 0;
    if (symbology == QLatin1String("code39"))
        system = 4;
    else if (symbology == QLatin1String("ean8"))
        system = 3;
    else if (symbology == QLatin1String("ean13"))
        system = 2;
    // The length byte counts the two-byte {B prefix plus the data, so a 10-byte code sends 12;
    // kCode128MaxBytes keeps this within one byte.
    if (symbology == QLatin1String("code128")) {
        // Function B carries its length, so no NUL follows.
        sink(QByteArray("\x1d\x6b\x49", 3) + char(data128.size() + 2) + "{B" + data128);
        sink(QByteArray(1, '\n'));
        sink(kLeft);
        return;
    }
    if (system) {
        // Function A: the code's bytes follow, and the NUL sent below ends the data.
        sink(QByteArray("\x1d\x6b", 2) + system);
        sink(code.toUtf8());
    }
    sink(QByteArray(1, '\0'));
    sink(QByteArray(1, '\n'));
    sink(kLeft);
}

void spacingLines(const Sink &sink, const QString &spacing)
{
    const int lines = spacingCount(spacing);
    // 1 is the dialog's default and means no extra line, like 0.
    if (lines < 2)
        return;
    for (int i = 0; i < lines; ++i)
        sink(kCrLf);
}

void label(const Sink &sink, const QString &title, const QString &symbology, const QString &code,
           const QString &height, const QString &width, const QString &spacing)
{
    // The order is title, barcode, spacing; a throw from the barcode block leaves the title
    // already sent.
    titleLine(sink, title);
    barcodeBlock(sink, symbology, code, height, width);
    spacingLines(sink, spacing);
}

QList<QByteArray> label(const QString &title, const QString &symbology, const QString &code,
                        const QString &height, const QString &width, const QString &spacing)
{
    QList<QByteArray> writes;
    // Each sink call becomes one list entry, so the list keeps the same write boundaries a printer
    // would get.
    label([&writes](const QByteArray &bytes) { writes.append(bytes); }, title, symbology, code,
          height, width, spacing);
    return writes;
}

} // namespace EscPos
