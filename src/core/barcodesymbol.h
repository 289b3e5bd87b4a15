#pragma once

#include <QByteArray>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// A bar code or QR symbol encoded by the zint library, as the dark
// rectangles zint's vector output gives. Lengths are modules: x from the
// left edge; y from the top, in modules for QR and as a fraction of the bar
// height (0..1) for linear symbols, whose height the printer or page decides.
struct BarcodeSymbol
{
    QList<QRectF> bars;
    int modulesWide = 0;
    int modulesHigh = 0; // rows of a QR symbol; 1 for linear symbols
    bool matrix = false;
    QString error; // zint's reason when it could not encode the data

    bool ok() const { return error.isEmpty(); }

    // Symbology names as the label stream uses them: "code39", "ean8",
    // "ean13", "code128", "qr" (error correction M unless level says else:
    // '0'..'3' for L, M, Q, H).
    static BarcodeSymbol encode(const QByteArray &symbology, const QByteArray &data,
                                char qrLevel = '1');

    // The bars scaled into target (linear symbols stretch to its height,
    // QR keeps square modules of target.width() / modulesWide).
    QPainterPath path(const QRectF &target) const;
    QList<QRectF> scaled(const QRectF &target) const;
};
