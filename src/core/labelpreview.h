#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStringList>

// A picture of one label as a thermal printer at 203 dpi would print it,
// drawn from the label's own ESC/POS bytes (escposreader.h) with the symbols
// encoded by zint, and plain-language hints where a real printer fails to
// print what the bytes ask for. Nothing here stops a print: the bytes are
// sent as they are.
namespace LabelPreview {

constexpr int kDotsPerMm = 8;

struct Picture
{
    QImage image; // one pixel per printer dot, the whole paper width
    QStringList hints;
};

// Paper of 58 or 80 mm; any other width is taken as 58.
Picture render(const QByteArray &stream, int paperMm);

// The printable width in dots of that paper.
int printableDots(int paperMm);

} // namespace LabelPreview
