#include "icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace Icons {

namespace {
QIcon drawn(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return QIcon(pixmap);
}
} // namespace

QIcon cari()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(40, 70, 130), 3));
        p.drawEllipse(QRectF(5, 5, 16, 16));
        p.setPen(QPen(QColor(40, 70, 130), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 20), QPointF(28, 28));
    });
}

QIcon tambah()
{
    return drawn([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 140, 60));
        p.drawRoundedRect(QRectF(13, 4, 6, 24), 2, 2);
        p.drawRoundedRect(QRectF(4, 13, 24, 6), 2, 2);
    });
}

QIcon cetak()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(120, 120, 130));
        p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10));
    });
}

QIcon barcode()
{
    return drawn([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const int widths[] = {2, 1, 3, 1, 2, 1, 1, 3, 2, 1};
        qreal x = 4;
        for (int i = 0; i < 10; ++i) {
            if (i % 2 == 0)
                p.drawRect(QRectF(x, 5, widths[i], 22));
            x += widths[i] + 1.2;
        }
    });
}

QIcon keluar()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(170, 40, 40), 3));
        p.drawRect(QRectF(5, 4, 14, 24));
        p.setPen(QPen(QColor(170, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 16), QPointF(28, 16));
        p.drawLine(QPointF(23, 11), QPointF(28, 16));
        p.drawLine(QPointF(23, 21), QPointF(28, 16));
    });
}

QIcon korvat()
{
    // A clipboard with a list of items, drawn at each size so it stays sharp.
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 32.0, side / 32.0);
        p.setPen(QPen(QColor(25, 60, 120), 1.5));
        p.setBrush(QColor(40, 95, 170));
        p.drawRoundedRect(QRectF(4, 3, 24, 27), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 7, 18, 20));
        p.setBrush(QColor(200, 160, 40));
        p.drawRoundedRect(QRectF(11, 1, 10, 5), 1.5, 1.5);
        for (int line = 0; line < 4; ++line) {
            const qreal y = 10 + line * 4.5;
            p.setBrush(QColor(30, 140, 60));
            p.drawRect(QRectF(9, y, 2.5, 2.5));
            p.setBrush(QColor(90, 90, 90));
            p.drawRect(QRectF(13, y + 0.5, 10, 1.5));
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace Icons
