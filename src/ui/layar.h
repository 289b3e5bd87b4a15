#pragma once

#include <QRect>
#include <QSize>

class QLayout;
class QWidget;

// Windows that fit the screen they open on, at any scale factor.
namespace Layar {

// Room a window manager's frame takes around a window's inside.
inline constexpr QSize kFrame{16, 48};

// The window's inside shrunk to fit area with its frame, then moved so that
// the frame lies inside area; a window that fits stays where it is.
QRect clamp(const QRect &window, const QRect &area, const QSize &frame = kFrame);

// The available area of the screen under the rectangle's centre (the
// primary screen when none is).
QRect availableArea(const QRect &window);

// Keeps a top-level window (not yet shown, or shown) inside that area.
void fit(QWidget *window);

// From now on every window and dialog of the program is fitted as it is
// shown (menus and tooltips are left to Qt).
void fitEveryWindow();

// Puts everything of window's top box layout but the row of buttons into a
// scroll area, so a window taller than the screen scrolls its fields and
// keeps its buttons in view. The layout's own items stay as they are.
void scrollAboveButtons(QWidget *window, QLayout *buttons);

} // namespace Layar
