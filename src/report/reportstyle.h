#pragma once

#include <QColor>
#include <QString>

// Box: a filled rectangle in the style's colour (bars of a symbol).
enum class ObjectKind { Text, Line, Box };

// What a template or a saved report may ask for; larger values are typos or
// crafted files, and drawing them would take minutes or gigabytes.
constexpr double MinFontSize = 1;     // pt
constexpr double MaxFontSize = 200;   // pt
constexpr double MaxPaperSide = 1200; // mm
constexpr double MaxPen = 10;         // mm, frame and line widths

// How one template object looks. Lengths are millimetres, font sizes points.
// A line object uses color and frameWidth as its pen.
struct ReportStyle
{
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    Qt::Edges frame;
    double frameWidth = 0.2;
    QColor fill; // invalid: no background
    bool wrap = false;

    bool operator==(const ReportStyle &o) const
    {
        return fontFamily == o.fontFamily && fontSize == o.fontSize && bold == o.bold &&
               italic == o.italic && color == o.color && align == o.align && frame == o.frame &&
               frameWidth == o.frameWidth && fill == o.fill && wrap == o.wrap;
    }
    bool operator!=(const ReportStyle &o) const { return !(*this == o); }
};
