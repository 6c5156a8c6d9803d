#pragma once
// What a user does to a unit, for tests and automation: each goes through the
// same path as the real input.

#include "unit_def.h"

#include <string_view>

namespace rt {

// Picks item `index` of a combo box, as from its drop-down list.
void PickItem(UnitRef comboBox, int index);
// Replaces an edit box's text as typing would.
void TypeText(UnitRef editBox, std::string_view text);
// Clicks a button or graphic button; does nothing to a disabled unit.
void ClickUnit(UnitRef unit);
// A left-button press at (x, y) within the unit.
void PressLeftButton(UnitRef unit, int x, int y);

}  // namespace rt
