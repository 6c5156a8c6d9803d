#pragma once
// A unit's left-button presses: its LeftButtonPressed handlers, and the drag
// that moves its window.

#include "unit_def.h"

#include <QWidget>

namespace rt::detail {

// From now on a left-button press on the widget raises the unit's
// LeftButtonPressed, and on a unit that drags its window starts moving the
// window. A unit that handles the press, or drags, takes it for itself: the
// press goes on to no unit beneath it.
void WatchPresses(QWidget* widget, UnitRef unit, bool dragsWindow);

}  // namespace rt::detail
