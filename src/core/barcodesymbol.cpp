/*
 * Turns a barcode type name and its data into the rectangles of the dark modules with zint, in
 * module units, and scales them into a target rectangle for drawing. encode reports an unknown
 * type, empty data or a zint refusal through the error text of the returned BarcodeSymbol rather
 * than by throwing. scaled and path read only the fields encode filled, so a failed symbol yields
 * no rectangles.
 */
#include "barcodesymbol.h"

#include <zint.h>

#include <memory>

namespace {
struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
} // namespace

// "ean8" and "ean13" both map to BARCODE_EANX; any other name leaves type 0 and returns the error
// below.
BarcodeSymbol BarcodeSymbol::encode(const QByteArray &symbology, const QByteArray &data,
                                    char qrLevel)
{
    BarcodeSymbol out;
    int type = 0;
    if (symbology == "code39")
        type = BARCODE_CODE39;
    else if (symbology == "ean8" || symbology == "ean13")
        type = BARCODE_EANX;
    else if (symbology == "code128")
        type = BARCODE_CODE128B;
    else if (symbology == "qr")
        type = BARCODE_QRCODE;
    if (!type) {
        out.error = QStringLiteral("Jenis kode batang tidak dikenal.");
        return out;
    }
    if (data.isEmpty()) {
        out.error = QStringLiteral("Kode kosong.");
        return out;
    }

    // The deleter frees the zint symbol on every return, the error returns included.
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = type;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->whitespace_height = 0;
    symbol->border_width = 0;
    symbol->scale = 1.0f;
    if (type == BARCODE_QRCODE)
        symbol->option_1 = (qrLevel >= '0' && qrLevel <= '3') ? qrLevel - '0' + 1 : 2;
    if (type == BARCODE_CODE39)
        symbol->option_2 = 0; // no check character, as the printer sends none

    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()),
        0);
    if (rc >= ZINT_ERROR || !symbol->vector) {
        out.error = QString::fromLatin1(symbol->errtxt);
        return out;
    }

    out.matrix = type == BARCODE_QRCODE;
    out.modulesWide = symbol->width;
    out.modulesHigh = out.matrix ? symbol->rows : 1;
    // unitX turns zint's vector x into modules: 67 modules drawn 134 units wide give 0.5. A linear
    // code's y is divided by the vector height so its bars span 0 to 1; a QR code uses unitX both
    // ways so its modules stay square.
    const double unitX = symbol->vector->width > 0 ? symbol->width / symbol->vector->width : 1;
    const double unitY = out.matrix ? unitX : 1.0 / symbol->vector->height;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        // Only the dark modules: zint draws them in the foreground colour (-1)
        // or in black (7); white (8) and the other colours are skipped.
        if (r->colour != -1 && r->colour != 7)
            continue;
        out.bars.append(QRectF(r->x * unitX, r->y * unitY, r->width * unitX, r->height * unitY));
    }
    return out;
}

// Linear codes scale y by the target height, as their bars span 0 to 1; matrix codes use the x
// factor both ways, so 21 modules in a 42-wide target make 2 by 2 squares. A symbol with no
// modules gives an empty list.
QList<QRectF> BarcodeSymbol::scaled(const QRectF &target) const
{
    QList<QRectF> rects;
    if (modulesWide <= 0)
        return rects;
    const double sx = target.width() / modulesWide;
    const double sy = matrix ? sx : target.height();
    rects.reserve(bars.size());
    for (const QRectF &b : bars)
        rects.append(QRectF(target.x() + b.x() * sx, target.y() + b.y() * sy, b.width() * sx,
                            b.height() * sy));
    return rects;
}

// All bars go into one path so a caller can fill the whole symbol in a single call.
QPainterPath BarcodeSymbol::path(const QRectF &target) const
{
    QPainterPath p;
    for (const QRectF &r : scaled(target))
        p.addRect(r);
    return p;
}
