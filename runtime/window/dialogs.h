#pragma once
// The common file dialog and the message box, asked through the installed
// services.

#include "dialog_requests.h"
#include "text.h"
#include "unit_def.h"

#include <string_view>

namespace rt {

// Shows the file dialog that the unit's DialogType, Filter, DefaultExtension
// and FileName describe, modally. True only when the user confirmed a name,
// which FileName then holds.
bool ShowFileDialog(UnitRef dialog);

// Message box flags: 0x40 information icon, 0x30 warning, 0x10 error.
int ShowMessageBox(std::string_view message, int flags, std::string_view title);

}  // namespace rt
