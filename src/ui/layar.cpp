#include "layar.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Layar {

QRect clamp(const QRect &window, const QRect &area, const QSize &frame)
{
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    QRect r(window.topLeft(), window.size().boundedTo(room));
    // The frame's top and left edges sit half of its width (and all but the
    // frame's bottom edge) before the inside.
    const int left = frame.width() / 2;
    const int top = frame.height() - frame.width() / 2;
    const QRect outer = r.adjusted(-left, -top, frame.width() - left, frame.height() - top);
    int dx = 0;
    int dy = 0;
    if (outer.right() > area.right())
        dx = area.right() - outer.right();
    if (outer.left() + dx < area.left())
        dx = area.left() - outer.left();
    if (outer.bottom() > area.bottom())
        dy = area.bottom() - outer.bottom();
    if (outer.top() + dy < area.top())
        dy = area.top() - outer.top();
    r.translate(dx, dy);
    return r;
}

QRect availableArea(const QRect &window)
{
    QScreen *screen = QGuiApplication::screenAt(window.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void fit(QWidget *window)
{
    const QRect now = window->geometry();
    const QRect fitted = clamp(now, availableArea(now));
    if (fitted != now)
        window->setGeometry(fitted);
}

} // namespace Layar
