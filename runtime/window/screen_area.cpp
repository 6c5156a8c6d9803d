/*
 * Gives a window's rectangle from its position and size properties, and the free area of the
 * screen at a point.
 */
#include "screen_area.h"

#include "unit_properties.h"

#include <QGuiApplication>
#include <QScreen>

namespace rt {

ScreenRect GetWindowFrame(UnitRef window)
{
    return {GetLeft(window), GetTop(window), GetWidth(window), GetHeight(window)};
}

std::optional<ScreenRect> AvailableScreenArea(int x, int y)
{
    const QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    // A point that lies on no screen falls back to the primary screen.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const QRect area = screen->availableGeometry();
    return ScreenRect{area.x(), area.y(), area.width(), area.height()};
}

}  // namespace rt
