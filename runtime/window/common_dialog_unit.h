#pragma once
// The common dialog unit's properties; dialogs.h shows the dialog.

#include "text.h"
#include "unit_def.h"

#include <string_view>

namespace rt {

int GetDialogType(UnitRef dialog);
void SetDialogType(UnitRef dialog, int type);
Text GetFileName(UnitRef dialog);
void SetFileName(UnitRef dialog, std::string_view name);
Text GetFilter(UnitRef dialog);
void SetFilter(UnitRef dialog, std::string_view filter);
Text GetDefaultExtension(UnitRef dialog);
void SetDefaultExtension(UnitRef dialog, std::string_view extension);

}  // namespace rt
