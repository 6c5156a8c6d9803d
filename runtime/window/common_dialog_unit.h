#pragma once
// The common dialog unit's properties; dialogs.h shows the dialog.

#include "text.h"
#include "unit_def.h"

#include <string_view>

namespace rt {

void SetDialogType(UnitRef dialog, int type);
Text GetFileName(UnitRef dialog);
void SetFileName(UnitRef dialog, std::string_view name);
void SetFilter(UnitRef dialog, std::string_view filter);
void SetDefaultExtension(UnitRef dialog, std::string_view extension);

}  // namespace rt
