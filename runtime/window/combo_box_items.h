#pragma once
// A combo box's items and its current item.

#include "text.h"
#include "unit_def.h"

#include <string_view>

namespace rt {

// 0-based index of the current item, -1 when there is none.
int GetCurrentIndex(UnitRef comboBox);
int GetItemCount(UnitRef comboBox);
// The item's text; the empty text for an index that names no item.
Text GetItemText(UnitRef comboBox, int index);
int GetItemValue(UnitRef comboBox, int index);
// Neither raises ItemSelected. ClearItems leaves no current item; AddItem keeps
// the current item as it was.
void ClearItems(UnitRef comboBox);
void AddItem(UnitRef comboBox, std::string_view text, int value);

}  // namespace rt
