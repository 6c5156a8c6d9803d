#pragma once
// Loading windows, finding their units, routing events, unit properties and
// combo-box items.

#include "text.h"
#include "unit_def.h"

#include <string_view>

namespace rt {

// Makes a definition known by its name, for LoadWindow by name.
void RegisterWindowDefinition(const WindowDef& def);

// Creates and shows the program's first window; its WindowCreated handler runs
// once every unit exists. When it closes, the message loop returns.
UnitRef LoadStartWindow(const WindowDef& def);

// Creates and shows a window. Modal: returns once it has closed. Not modal:
// returns at once. A non-modal window that is already open is brought to the
// front and its WindowCreated handler runs again; no second one appears.
UnitRef LoadWindow(const WindowDef& def, UnitRef parent = {}, bool modal = false);
UnitRef LoadWindow(std::string_view registeredName, UnitRef parent = {}, bool modal = false);

void CloseWindow(UnitRef window);

// The open window of that definition name, or no unit.
UnitRef FindWindow(std::string_view windowName);
// The unit of that name in the open window, or no unit.
UnitRef FindUnit(std::string_view windowName, std::string_view unitName);
UnitRef FindUnit(UnitRef window, std::string_view unitName);

// From now on the source's events run its own handlers, then the target's.
void RedirectEvents(UnitRef source, UnitRef target);

// A new unit with the kind, parent, place and properties of the given one.
UnitRef CloneUnit(UnitRef unit);

int GetClientWidth(UnitRef window);
int GetClientHeight(UnitRef window);

// Runs the handlers of a unit's event, as the runtime does when the event
// fires (own handlers first, then those of the unit its events are routed to).
// True when a handler ran.
bool RaiseEvent(UnitRef unit, Event event, int x = 0, int y = 0, int keys = 0);

// --- Properties; every write takes effect at once. ---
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

// Timer: interval in milliseconds, 0 stops it.
void SetInterval(UnitRef timer, int milliseconds);

// --- Combo box. ---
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

// --- Common dialog. ---
int GetDialogType(UnitRef dialog);
void SetDialogType(UnitRef dialog, int type);
Text GetFileName(UnitRef dialog);
void SetFileName(UnitRef dialog, std::string_view name);
Text GetFilter(UnitRef dialog);
void SetFilter(UnitRef dialog, std::string_view filter);
Text GetDefaultExtension(UnitRef dialog);
void SetDefaultExtension(UnitRef dialog, std::string_view extension);

}  // namespace rt
