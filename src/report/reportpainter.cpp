#include "reportpainter.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr double PadX = 0.8; // mm between a frame and its text
constexpr double PadY = 0.2;
constexpr double SmallestFit = 4; // pt; text is not shrunk below it

QFont makeFont(const ReportStyle &s, double size)
{
    // Readers refuse other sizes; pages made in memory are kept drawable too.
    size = size > 0 ? qMin(size, MaxFontSize) : SmallestFit;
    QFont f(s.fontFamily);
    f.setPointSizeF(size);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    // Hinted widths differ between screen and printer; what fits in the
    // preview has to fit on paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int textFlags(const ReportStyle &s)
{
    return int(s.align) | (s.wrap ? Qt::TextWordWrap : 0);
}

bool fits(const QFontMetricsF &fm, const QRectF &box, int flags, const QString &text)
{
    const QRectF br = fm.boundingRect(QRectF(0, 0, box.width(), box.height()), flags, text);
    return br.width() <= box.width() + 0.01 && br.height() <= box.height() + 0.01;
}

// The largest font, from the style's size down in half points, that fits.
QFont shrunk(const ReportStyle &s, const QRectF &box, const QString &text, QPaintDevice *device)
{
    const int flags = textFlags(s);
    const double size = ReportPainter::largestFitting(
        qMin(s.fontSize, MaxFontSize), SmallestFit, [&](double candidate) {
            return fits(QFontMetricsF(makeFont(s, candidate), device), box, flags, text);
        });
    return makeFont(s, size);
}

QRectF textBox(const QRectF &rectMm, double sx, double sy)
{
    return QRectF((rectMm.x() + PadX) * sx, (rectMm.y() + PadY) * sy,
                  qMax(0.0, rectMm.width() - 2 * PadX) * sx,
                  qMax(0.0, rectMm.height() - 2 * PadY) * sy);
}

} // namespace

double ReportPainter::largestFitting(double size, double smallest,
                                     const std::function<bool(double)> &fits)
{
    if (!std::isfinite(size))
        return smallest;
    if (!(size > smallest) || fits(size))
        return size;
    // Candidate k is size - k / 2; the last one, at or below smallest, is
    // taken untried. Bisection keeps the text layouts to the logarithm of the
    // range, so even a text that fits nowhere costs a handful of them.
    const qint64 last = qint64(std::ceil((size - smallest) * 2));
    qint64 lo = 1, hi = last; // the first fitting candidate lies in [lo, hi]
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        if (fits(size - mid / 2.0))
            hi = mid;
        else
            lo = mid + 1;
    }
    return size - lo / 2.0;
}

// More than the width of a printable-ASCII text, summed from its letters with
// room for kerning; -1 for any other text.
double ReportPainter::roughWidth(const Font &font, const QString &text)
{
    double sum = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 32 || u > 126)
            return -1;
        sum += font.advances[u - 32];
    }
    return sum * 1.05 + 1;
}

double ReportPainter::fittedFontSize(const ReportStyle &style, const QRectF &rectMm,
                                     const QString &text, QPaintDevice *device)
{
    const QRectF box = textBox(rectMm, device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4);
    return shrunk(style, box, text, device).pointSizeF();
}

void ReportPainter::prepare(const PreparedPage &page, QPaintDevice *device)
{
    if (device == m_device && device->logicalDpiX() == m_dpiX && device->logicalDpiY() == m_dpiY &&
        page.styles == m_styles)
        return;
    m_device = device;
    m_dpiX = device->logicalDpiX();
    m_dpiY = device->logicalDpiY();
    m_styles = page.styles; // kept, so the cache key cannot be reused by other data
    m_fonts.clear();
    m_fonts.resize(page.styles.size());
}

void ReportPainter::paint(QPainter &painter, const PreparedPage &page, const QRectF &visibleMm)
{
    QPaintDevice *device = painter.device();
    prepare(page, device);
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    const bool shapeOnce =
        painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    int currentFont = -1;
    // A line has no area, so the test takes edges as inside; the margin
    // covers pens that stick out of their rectangle.
    const QRectF visible = visibleMm.adjusted(-MaxPen, -MaxPen, MaxPen, MaxPen);
    auto reaches = [&visible](const QRectF &r) {
        return r.right() >= visible.left() && r.left() <= visible.right() &&
               r.bottom() >= visible.top() && r.top() <= visible.bottom();
    };
    // Text takes only the pen's colour, so frame and text of a style share
    // one pen; each change of pen is a change of state in a PDF.
    int currentPen = -1;
    for (const ReportItem &item : page.items) {
        if (!visibleMm.isNull() && !reaches(item.rect.normalized()))
            continue;
        const ReportStyle &s = m_styles.at(item.style);
        const QRectF r(item.rect.x() * sx, item.rect.y() * sy, item.rect.width() * sx,
                       item.rect.height() * sy);
        if (currentPen != item.style) {
            painter.setPen(QPen(s.color, qBound(1.0, s.frameWidth * sx, MaxPen * sx), Qt::SolidLine,
                                Qt::FlatCap));
            currentPen = item.style;
        }
        if (item.kind == ObjectKind::Line) {
            painter.drawLine(r.topLeft(), r.bottomRight());
            continue;
        }
        if (item.kind == ObjectKind::Box) {
            painter.fillRect(r, s.color);
            continue;
        }
        if (s.fill.isValid())
            painter.fillRect(r, s.fill);
        if (s.frame) {
            const Qt::Edges all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
            if (s.frame == all) {
                painter.drawRect(r);
            } else {
                if (s.frame & Qt::LeftEdge)
                    painter.drawLine(r.topLeft(), r.bottomLeft());
                if (s.frame & Qt::TopEdge)
                    painter.drawLine(r.topLeft(), r.topRight());
                if (s.frame & Qt::RightEdge)
                    painter.drawLine(r.topRight(), r.bottomRight());
                if (s.frame & Qt::BottomEdge)
                    painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
        }
        if (item.text.isEmpty())
            continue;

        std::optional<Font> &font = m_fonts[item.style];
        if (!font) {
            const QFont f = makeFont(s, s.fontSize);
            font.emplace(Font{f, QFontMetricsF(f, device), {}, {}, {}});
            for (int c = 0; c < int(font->advances.size()); ++c)
                font->advances[c] = font->metrics.horizontalAdvance(QChar(c + 32));
        }
        const QRectF box = textBox(item.rect, sx, sy);
        // Most cells are one short line: place them by hand, which costs a
        // fraction of a full text layout.
        if (!item.text.contains(QLatin1Char('\n'))) {
            double width = -1;
            if (!(s.align & (Qt::AlignRight | Qt::AlignHCenter))) {
                // Placed by its left edge: the exact width only matters when
                // the text might not fit.
                const double rough = roughWidth(*font, item.text);
                if (rough >= 0 && rough <= box.width())
                    width = rough;
            }
            if (width < 0) {
                auto known = font->widths.constFind(item.text);
                if (known == font->widths.cend()) {
                    if (font->widths.size() >= 50000) // a bound on memory for huge lists
                        font->widths.clear();
                    known =
                        font->widths.insert(item.text, font->metrics.horizontalAdvance(item.text));
                }
                width = *known;
            }
            const double height = font->metrics.height();
            if (width <= box.width() + 0.01 && height <= box.height() + 0.01) {
                double x = box.left();
                if (s.align & Qt::AlignRight)
                    x = box.right() - width;
                else if (s.align & Qt::AlignHCenter)
                    x = box.left() + (box.width() - width) / 2;
                double top = box.top();
                if (s.align & Qt::AlignBottom)
                    top = box.bottom() - height;
                else if (s.align & Qt::AlignVCenter)
                    top = box.top() + (box.height() - height) / 2;
                // In a PDF a text that comes again is shaped once and its
                // glyphs drawn again and again: shaping costs about what the
                // PDF engine spends on the text itself. A text seen once is
                // drawn as text, as on other devices, which printers and
                // tests read.
                if (shapeOnce) {
                    auto seen = font->runs.find(item.text);
                    if (seen == font->runs.end()) {
                        if (font->runs.size() >= 100000) // a bound on memory for huge lists
                            font->runs.clear();
                        font->runs.insert(item.text, Shaped());
                    } else {
                        if (!seen->tried) {
                            QTextLayout layout(item.text, font->font, device);
                            layout.beginLayout();
                            layout.createLine();
                            layout.endLayout();
                            const QList<QGlyphRun> runs = layout.glyphRuns();
                            if (runs.size() == 1)
                                seen->run = runs.first();
                            seen->tried = true;
                        }
                        if (!seen->run.isEmpty()) {
                            painter.drawGlyphRun(QPointF(x, top), seen->run);
                            continue;
                        }
                    }
                }
                if (currentFont != item.style) {
                    painter.setFont(font->font);
                    currentFont = item.style;
                }
                painter.drawText(QPointF(x, top + font->metrics.ascent()), item.text);
                continue;
            }
        }
        const int flags = textFlags(s);
        if (s.wrap && fits(font->metrics, box, flags, item.text)) {
            painter.setFont(font->font);
        } else {
            painter.setFont(shrunk(s, box, item.text, device));
        }
        currentFont = -1;
        painter.drawText(box, flags, item.text);
    }
    painter.restore();
}
