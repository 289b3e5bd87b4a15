#pragma once

#include <QColor>
#include <QString>

// Box: a filled rectangle in the style's colour (bars of a symbol).
enum class ObjectKind { Text, Line, Box };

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
