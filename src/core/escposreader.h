#pragma once

#include <QByteArray>
#include <QList>

// Reads back the subset of ESC/POS that the label stream sends: ESC a
// (justification), text up to LF or CR LF, GS h, GS w, GS H, GS k (NUL-ended
// functions A and length-prefixed function B) and GS ( k for QR model 2. Any
// other byte is skipped, so a preview built from it shows only what these
// commands draw.
namespace EscPosReader {

enum class Align { Left, Centre, Right };

struct Element
{
    enum class Kind { Text, Barcode, Qr, Feed };
    Kind kind = Kind::Text;
    Align align = Align::Left;
    QByteArray data;        // the text, or the symbol's data
    QByteArray symbology;   // Barcode: "code39", "ean8", "ean13", "code128"
    int height = 162;       // Barcode: dots, as GS h left it
    int moduleWidth = 3;    // Barcode: dots, as GS w left it
    bool textBelow = false; // Barcode: GS H asked for the number under the bars
    int qrModule = 3;       // Qr: module size in dots
    char qrLevel = '0';     // Qr: error correction '0'..'3' (L, M, Q, H)
};

// The printer's state carries from one job to the next only through what a
// job sets, so a reader starts from the printer's power-on state.
QList<Element> read(const QByteArray &stream);

} // namespace EscPosReader
