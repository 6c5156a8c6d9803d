#pragma once
// The common file dialog and the message box, with a seam through which tests
// answer them.

#include "text.h"
#include "unit_def.h"

#include <functional>
#include <optional>

namespace rt {

// Shows the file dialog that the unit's DialogType, Filter, DefaultExtension
// and FileName describe, modally. True only when the user confirmed a name,
// which FileName then holds.
bool ShowFileDialog(UnitRef dialog);

// Message box flags: 0x40 information icon, 0x30 warning, 0x10 error.
int ShowMessageBox(std::string_view message, int flags, std::string_view title);

struct FileDialogRequest {
    int dialogType;  // 0 open, 1 save
    Text filter;
    Text defaultExtension;
    Text fileName;      // the name the unit keeps from its last use
    Text folder;        // where the dialog opens: the kept name's folder
    Text proposedName;  // the name it offers, without folder; empty for none
};
struct MessageBoxRequest {
    Text message;
    int flags;
    Text title;
};

// Tests answer dialogs instead of a person: the file responder returns the
// chosen name or nothing for a cancel. Empty functions restore the real dialogs.
void SetFileDialogResponder(std::function<std::optional<Text>(const FileDialogRequest&)> responder);
void SetMessageBoxResponder(std::function<int(const MessageBoxRequest&)> responder);

}  // namespace rt
