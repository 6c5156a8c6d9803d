#pragma once
// Unit properties; every write takes effect at once.

#include "text.h"
#include "unit_def.h"

#include <string_view>

namespace rt {

int GetClientWidth(UnitRef window);
int GetClientHeight(UnitRef window);

// A window's place and size include its frame.
int GetLeft(UnitRef u);
int GetTop(UnitRef u);
int GetWidth(UnitRef u);
int GetHeight(UnitRef u);
void SetLeft(UnitRef u, int v);
void SetTop(UnitRef u, int v);
void SetWidth(UnitRef u, int v);
void SetHeight(UnitRef u, int v);
bool GetVisible(UnitRef u);
void SetVisible(UnitRef u, bool v);
bool GetDisabled(UnitRef u);
void SetDisabled(UnitRef u, bool v);

// Edit box; a write raises ContentChanged, as a user's edit does.
Text GetContent(UnitRef editBox);
void SetContent(UnitRef editBox, std::string_view text);

// Labels, buttons, windows (title).
Text GetCaption(UnitRef u);
void SetCaption(UnitRef u, std::string_view text);

// Window: 0 normal, 1 maximised, 2 minimised.
int GetWindowState(UnitRef window);
void SetWindowState(UnitRef window, int state);

// Progress bar.
int GetPosition(UnitRef progressBar);
void SetPosition(UnitRef progressBar, int position);
int GetMaximum(UnitRef progressBar);

}  // namespace rt
