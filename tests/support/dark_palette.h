#pragma once
// A dark desktop palette, as a dark theme (qt6ct's "darker", Adwaita-dark)
// sets it for every program.

#include <QPalette>

namespace testsupport {

QPalette DarkDesktopPalette();

}  // namespace testsupport
