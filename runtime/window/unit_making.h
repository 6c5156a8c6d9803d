#pragma once
// Making the widgets of a window's units from their definitions.

#include "unit_def.h"
#include "unit_registry.h"

#include <QWidget>

namespace rt::detail {

// The looks' text and back colours on the widget; the back colour fills it
// only when asked.
void ApplyColors(QWidget* w, const UnitLooks& looks, bool fillBackground);

// The widget of a unit, on the parent, wired to raise the unit's events;
// nullptr for the kinds without one (the window itself, a timer, a common
// dialog), whose state goes into the instance instead.
QWidget* CreateUnitWidget(const UnitDef& d, QWidget* parent, UnitRef ref, UnitInstance& inst);

// A new window with all its units, registered, not yet shown.
UnitRef CreateWindow(const WindowDef& def);

}  // namespace rt::detail
