#pragma once
// What the program asks of the file dialog and the message box.

#include "text.h"

namespace rt {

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

}  // namespace rt
