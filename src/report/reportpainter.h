#pragma once

#include "preparedreport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>

#include <array>
#include <functional>
#include <optional>

class QPainter;
class QPaintDevice;

// Draws prepared pages with QPainter, the same way on the preview, a printer
// and a PDF file. The painter's origin is the paper's top-left corner and its
// device's logical resolution gives the scale.
//
// Text never leaves its box: text that does not fit on one line is wrapped
// when its style allows it and otherwise, or when wrapping is not enough, drawn
// in a smaller font.
class ReportPainter
{
public:
    // visibleMm, when given, limits the work to the objects that reach into
    // that part of the paper.
    void paint(QPainter &painter, const PreparedPage &page, const QRectF &visibleMm = QRectF());

    // The font size in points at which text fits rectMm on device.
    static double fittedFontSize(const ReportStyle &style, const QRectF &rectMm,
                                 const QString &text, QPaintDevice *device);

    // The largest of size, size - 0.5, size - 1, ... for which fits holds,
    // trying nothing below smallest: the first candidate at or below it is
    // taken when no larger one fits. fits must hold for every size below one
    // it holds for. Asks fits at most 2 + log2(size - smallest) times.
    static double largestFitting(double size, double smallest,
                                 const std::function<bool(double)> &fits);

private:
    struct Shaped
    {
        QGlyphRun run; // empty when the text is not one run of glyphs
        bool tried = false;
    };
    struct Font
    {
        QFont font;
        QFontMetricsF metrics;
        // Widths of one-line texts already measured: a list repeats dates,
        // prices and names, and measuring shapes the text as drawing does.
        QHash<QString, double> widths;
        // Advances of the printable ASCII letters, for a quick upper bound.
        std::array<double, 95> advances{};
        // One-line texts that came before, shaped once when they come again:
        // a list repeats most of its cells.
        QHash<QString, Shaped> runs;
    };
    void prepare(const PreparedPage &page, QPaintDevice *device);
    static double roughWidth(const Font &font, const QString &text);

    QList<ReportStyle> m_styles;
    QList<std::optional<Font>> m_fonts;
    QPaintDevice *m_device = nullptr;
    int m_dpiX = 0, m_dpiY = 0;
};
