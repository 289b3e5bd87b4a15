/*
 * Turns a label's ESC/POS bytes into a preview image and a list of hints, in two passes. The first
 * pass walks the elements EscPosReader::read finds and turns each into a Block of fixed height. A
 * code the printer would refuse adds a hint and no block, so the picture leaves it out as the
 * paper would. The second pass sizes the image from the sum of the block heights, then paints each
 * block below the one before, aligned within the printable width and offset by the side margin.
 */
#include "labelpreview.h"

#include "barcodesymbol.h"
#include "escposreader.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace LabelPreview {

namespace {
using EscPosReader::Align;
using EscPosReader::Element;

// One font-A line is 30 dots high; text and feed blocks each take this height.
constexpr int kLineDots = 30; // font A line: 24 dots and the default gap
constexpr int kFontDots = 24;
// The preview draws with a 3-dot module when the requested module width lies outside 2-6.
constexpr int kFallbackModule = 3;

QString shown(const QByteArray &data)
{
    return QString::fromUtf8(data);
}

// The digits are taken as the code without its check digit. Example: for "1234567" the digits
// weigh 7·3+6+5·3+4+3·3+2+1·3 = 60, so the check digit is (10-0)%10 = 0 and "12345670" passes.
int eanCheckDigit(const QByteArray &digits)
{
    int sum = 0;
    // Weights 3 and 1 from the right-most data digit.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int d = digits[digits.size() - 1 - i] - '0';
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    return (10 - sum % 10) % 10;
}

bool allDigits(const QByteArray &s)
{
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Why the printer will not print this code in its symbology; empty if it will.
QString dataHint(const Element &e)
{
    const QString code = shown(e.data);
    if (e.symbology == "ean13" || e.symbology == "ean8") {
        const bool ean13 = e.symbology == "ean13";
        const qsizetype body = ean13 ? 12 : 7;
        const QString name = ean13 ? QStringLiteral("EAN13") : QStringLiteral("EAN8");
        // EAN13 takes 12 or 13 digits and EAN8 takes 7 or 8. A code one digit longer carries its
        // own check digit, which is tested next.
        if (!allDigits(e.data) || (e.data.size() != body && e.data.size() != body + 1))
            return QStringLiteral("%1 memerlukan %2 atau %3 angka; \"%4\" tidak akan tercetak "
                                  "sebagai kode batang.")
                .arg(name)
                .arg(body)
                .arg(body + 1)
                .arg(code);
        if (e.data.size() == body + 1) {
            const int expected = eanCheckDigit(e.data.left(body));
            if (e.data.back() - '0' != expected)
                return QStringLiteral("Angka pemeriksa %1 pada \"%2\" salah (seharusnya %3); "
                                      "printer tidak akan mencetak kode batangnya.")
                    .arg(name, code)
                    .arg(expected);
        }
    } else if (e.symbology == "code39") {
        static const QByteArray allowed("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%");
        // By character, not by byte: a code is UTF-8, and its "é" is one
        // character to name, not two Latin-1 ones.
        QString bad;
        for (const QChar c : QString::fromUtf8(e.data)) {
            // Anything above 0x7f is refused before the lookup, so char() never folds a wider
            // character onto an allowed byte. Each bad character is named once, however often it
            // occurs.
            if ((c.unicode() > 0x7f || !allowed.contains(char(c.unicode()))) && !bad.contains(c))
                bad += c;
        }
        if (!bad.isEmpty())
            return QStringLiteral("Code 39 tidak dapat memuat karakter \"%1\" dari \"%2\" (hanya "
                                  "A-Z, 0-9, spasi dan - . $ / + %); printer tidak akan mencetak "
                                  "kode batangnya.")
                .arg(bad, code);
    } else if (e.symbology == "code128") {
        for (char c : e.data) {
            // Code 128 is tested by byte, so any byte of a multi-byte UTF-8 character fails.
            if (quint8(c) > 0x7f)
                return QStringLiteral("Code 128 hanya memuat huruf dan tanda ASCII; \"%1\" tidak "
                                      "akan tercetak utuh.")
                    .arg(code);
        }
    }
    return {};
}

struct Block
{
    // Text blocks carry a string, Bars blocks carry rectangles, and Space blocks only advance the
    // pen by their height.
    enum class Kind { Text, Bars, Space } kind = Kind::Space;
    Align align = Align::Left;
    QString text;
    QList<QRectF> bars; // dots, relative to the block's top-left
    int width = 0;
    int height = 0;
};

// A block wider than printable gives a negative offset for Centre or Right.
int xFor(Align align, int width, int printable)
{
    if (align == Align::Centre)
        return (printable - width) / 2;
    if (align == Align::Right)
        return printable - width;
    return 0;
}
} // namespace

int printableDots(int paperMm)
{
    // Printable widths of the common thermal mechanisms: 48 and 72 mm.
    return paperMm == 80 ? 576 : 384;
}

Picture render(const QByteArray &stream, int paperMm)
{
    // This keeps the paper width consistent with printableDots, which maps anything but 80 to the
    // 58 mm value of 384 dots.
    if (paperMm != 80)
        paperMm = 58;
    const int printable = printableDots(paperMm);
    Picture out;
    QList<Block> blocks;

    for (const Element &e : EscPosReader::read(stream)) {
        switch (e.kind) {
        case Element::Kind::Text:
            blocks.append({Block::Kind::Text, e.align, shown(e.data), {}, 0, kLineDots});
            break;
        case Element::Kind::Feed:
            blocks.append({Block::Kind::Space, e.align, {}, {}, 0, kLineDots});
            break;
        case Element::Kind::Barcode: {
            // The data test runs first, so a code the printer rejects gets one hint and no other
            // checks.
            if (const QString hint = dataHint(e); !hint.isEmpty()) {
                out.hints << hint;
                break;
            }
            int module = e.moduleWidth;
            if (module < 2 || module > 6) {
                out.hints << QStringLiteral("Lebar %1 di luar 2-6 yang diterima printer; printer "
                                            "memakai lebar bawaannya.")
                                 .arg(e.moduleWidth);
                module = kFallbackModule;
            }
            // A bar height of 0 would add an empty block, so none is added.
            if (e.height == 0) {
                out.hints << QStringLiteral(
                    "Tinggi 0 (diketik 0 atau 256): kode batang tidak akan terlihat.");
                break;
            }
            const BarcodeSymbol symbol = BarcodeSymbol::encode(e.symbology, e.data);
            if (!symbol.ok()) {
                out.hints << QStringLiteral("Kode \"%1\" tidak dapat dibuat: %2")
                                 .arg(shown(e.data), symbol.error);
                break;
            }
            // The width is in dots, modules times module width. A 100-module symbol at width 3
            // needs 300 dots, which fits 384 but not 576 × 0 margin problems.
            Block b{Block::Kind::Bars, e.align, {}, {}, symbol.modulesWide * module, e.height};
            if (b.width > printable) {
                out.hints << QStringLiteral("Kode batang \"%1\" lebih lebar dari kertas %2 mm; "
                                            "printer tidak akan mencetaknya.")
                                 .arg(shown(e.data))
                                 .arg(paperMm);
                break;
            }
            b.bars = symbol.scaled(QRectF(0, 0, b.width, b.height));
            blocks.append(b);
            if (e.textBelow)
                blocks.append({Block::Kind::Text, e.align, shown(e.data), {}, 0, kLineDots});
            break;
        }
        case Element::Kind::Qr: {
            const BarcodeSymbol symbol = BarcodeSymbol::encode("qr", e.data, e.qrLevel);
            if (!symbol.ok()) {
                out.hints << QStringLiteral("Kode QR \"%1\" tidak dapat dibuat: %2")
                                 .arg(shown(e.data), symbol.error);
                break;
            }
            // The symbol is square. A 21-module QR at module 4 takes 84 × 84 dots, and a module
            // below 1 counts as 1.
            const int side = symbol.modulesWide * qMax(1, e.qrModule);
            if (side > printable) {
                out.hints << QStringLiteral("Kode QR \"%1\" lebih lebar dari kertas %2 mm; "
                                            "perkecil Lebar.")
                                 .arg(shown(e.data))
                                 .arg(paperMm);
                break;
            }
            Block b{Block::Kind::Bars, e.align, {}, {}, side, side};
            b.bars = symbol.scaled(QRectF(0, 0, side, side));
            blocks.append(b);
            break;
        }
        }
    }

    // The unprintable width is split evenly on both sides: (464-384)/2 = 40 dots on 58 mm paper
    // and (640-576)/2 = 32 on 80 mm.
    const int margin = (paperMm * kDotsPerMm - printable) / 2;
    // Adds one blank line above the first block and one below the last.
    int height = 2 * kLineDots;
    for (const Block &b : blocks)
        height += b.height;
    out.image = QImage(paperMm * kDotsPerMm, height, QImage::Format_RGB32);
    out.image.fill(Qt::white);

    QPainter p(&out.image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(kFontDots);
    p.setFont(font);
    const QFontMetrics fm(font);
    int y = kLineDots;
    for (const Block &b : blocks) {
        if (b.kind == Block::Kind::Text) {
            const int w = fm.horizontalAdvance(b.text);
            p.setPen(Qt::black);
            // Text wider than the printable width is placed as if it were exactly that wide, so it
            // starts at the left margin. The baseline sits ascent below a 3-dot gap inside the
            // 30-dot line.
            p.drawText(margin + xFor(b.align, qMin(w, printable), printable),
                       y + (kLineDots - kFontDots) / 2 + fm.ascent(), b.text);
        } else if (b.kind == Block::Kind::Bars) {
            const int x = margin + xFor(b.align, b.width, printable);
            for (const QRectF &r : b.bars)
                p.fillRect(r.translated(x, y), Qt::black);
        }
        y += b.height;
    }
    return out;
}

} // namespace LabelPreview
