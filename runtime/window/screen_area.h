#pragma once
// Rectangles on the screen: a window's frame and the screen's free area.

#include "unit_def.h"

#include <optional>

namespace rt {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The window's place and size with its frame, as GetLeft, GetTop, GetWidth
// and GetHeight give them.
ScreenRect GetWindowFrame(UnitRef window);

// The area that windows may take (the desktop's panels left out) of the
// screen that holds the point, else of the primary screen; none without a screen.
std::optional<ScreenRect> AvailableScreenArea(int x, int y);

}  // namespace rt
