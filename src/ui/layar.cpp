/*
 * Keeps top-level windows inside the available area of their screen. clamp does the geometry: it
 * limits the inside size to the area minus the frame, then shifts the rectangle so the frame's
 * outer edges fall inside the area. fit applies clamp to one widget. fitEveryWindow installs an
 * application-wide event filter that calls fit whenever a plain window or dialog is shown.
 * scrollAboveButtons rebuilds a box layout so that its fields scroll while its buttons stay below.
 */
#include "layar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

namespace Layar {

QRect clamp(const QRect &window, const QRect &area, const QSize &frame)
{
    // At least 1×1, so an area smaller than the frame still yields a valid size.
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    QRect r(window.topLeft(), window.size().boundedTo(room));
    // The frame's top and left edges sit half of its width (and all but the
    // frame's bottom edge) before the inside.
    const int left = frame.width() / 2;
    // With the default 16×48 frame, left is 8 and top is 40, so the outer rectangle reaches 8
    // pixels to each side, 40 above and 8 below.
    const int top = frame.height() - frame.width() / 2;
    const QRect outer = r.adjusted(-left, -top, frame.width() - left, frame.height() - top);
    int dx = 0;
    int dy = 0;
    // Example: the area spans x 0 to 1919, and the inside is at x 1900 with width 100. Its right
    // edge is 1999, so the outer right is 2007 and dx is -88. The outer left becomes 1804, which
    // is still inside. Left and top are checked second, so they win if both sides cannot hold.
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
    // When no screen exists at all, a 1024×768 area is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void fit(QWidget *window)
{
    const QRect now = window->geometry();
    const QRect fitted = clamp(now, availableArea(now));
    // Geometry is set only when it changes, so a window that already fits gets no resize or move.
    if (fitted != now)
        window->setGeometry(fitted);
}

namespace {
class WindowFitter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the events of every object in the application, so it reacts only to Show
        // events on widgets.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            const Qt::WindowType type = widget->windowType();
            // Only plain windows and dialogs that are not maximized or full screen are fitted.
            // Tool windows such as the Selesai box keep their own placement.
            if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
                !widget->isMaximized() && !widget->isFullScreen())
                fit(widget);
        }
        // Returns false so that the Show event still reaches the widget.
        return false;
    }
};
} // namespace

void fitEveryWindow()
{
    // The static pointer ensures that repeated calls install only one filter. Without a
    // QApplication nothing happens, and a later call can still install it.
    static WindowFitter *fitter = nullptr;
    if (!fitter && qApp) {
        // qApp is the parent and owns the filter for the rest of the run.
        fitter = new WindowFitter(qApp);
        qApp->installEventFilter(fitter);
    }
}

void scrollAboveButtons(QWidget *window, QLayout *buttons)
{
    // Only box layouts are rebuilt; a window with any other layout is left as it is.
    auto *top = qobject_cast<QBoxLayout *>(window->layout());
    if (!top)
        return;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("isiGulir"));
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(top->spacing());
    bool hasButtons = false;
    // Empties the top layout item by item and keeps each stretch. Widgets are re-added and their
    // old item deleted; nested layouts and spacers move as the same item. The buttons layout is
    // taken out here and added back last.
    while (top->count() > 0) {
        const int stretch = top->stretch(0);
        QLayoutItem *item = top->takeAt(0);
        if (item->layout() == buttons) { // a layout is its own item
            hasButtons = true;
            continue;
        }
        if (QWidget *w = item->widget()) {
            inner->addWidget(w, stretch);
            delete item;
        } else if (QLayout *l = item->layout()) {
            inner->addLayout(l, stretch);
        } else {
            inner->addItem(item);
        }
    }
    auto *scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("gulirIsi"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // Only the height scrolls: the window keeps the width its fields need.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum width leaves room for a vertical scroll bar, so that the bar's appearance does
    // not squeeze the fields.
    scroll->setMinimumWidth(content->minimumSizeHint().width() +
                            scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Stretch 1 gives the scroll area all spare height; the buttons come after it, at the bottom.
    top->addWidget(scroll, 1);
    if (hasButtons)
        top->addLayout(buttons);
}

} // namespace Layar
