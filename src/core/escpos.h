#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The ESC/POS stream of one barcode label. Every piece is handed to the sink
// as one write, in order; texts go out as their UTF-8 bytes, unchanged.
//
// A height, width or spacing that is not a whole number throws
// korvat::Error at the moment it is converted; whatever went to the sink
// before stays there, so a printer gets a partial label.
namespace EscPos {

using Sink = std::function<void(const QByteArray &)>;

// Most data bytes a Code 128 command can carry after its "{B" prefix.
constexpr int kCode128MaxBytes = 253;

// Control characters (U+0000..U+001F, U+007F) are printer commands inside a
// label; titles and codes lose them before any byte is built.
QString withoutControls(const QString &text);

// Centred title followed by CR LF; nothing for an empty title.
void titleLine(const Sink &sink, const QString &title);

// Justification, height, width (left out for "" and "0"), human-readable
// line below, GS k for "code39", "ean8" or "ean13" (exact case) with the code,
// NUL, LF, left justification. Nothing at all for an empty code. Height and
// width go out as the low eight bits of the number.
//
// "code128" sends GS k 73 (code set B, length byte, "{" doubled, no NUL) and
// throws korvat::Error naming the code when it needs more than
// kCode128MaxBytes; "qr" sends the GS ( k model 2 sequence with the module
// size from the width (1..16, otherwise 6), error correction M, and the code
// as a text line under the symbol; it does not read the height.
void barcodeBlock(const Sink &sink, const QString &symbology, const QString &code,
                  const QString &height, const QString &width);

// One CR LF per line when the number is 2 or more; an empty text counts as 0.
void spacingLines(const Sink &sink, const QString &spacing);

// The whole label: title line, barcode block, spacing lines.
void label(const Sink &sink, const QString &title, const QString &symbology, const QString &code,
           const QString &height, const QString &width, const QString &spacing);
QList<QByteArray> label(const QString &title, const QString &symbology, const QString &code,
                        const QString &height, const QString &width, const QString &spacing);

// Converts every number of a label and checks the code the way the stream
// would, without sending anything; throws the same errors. For calling
// before a job is opened.
void check(const QString &symbology, const QString &code, const QString &height,
           const QString &width, const QString &spacing);

// The module size that a QR label asks for, from the width field.
int qrModuleSize(const QString &width);

// A whole decimal number with an optional sign; anything else throws
// korvat::Error naming the field.
int toInt(const QString &text, const QString &field);

} // namespace EscPos
