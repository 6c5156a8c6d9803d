#pragma once
// Loading and closing windows, finding them and their units.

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

// The definition the window was made from; nullptr when it names no window.
const WindowDef* DefinitionOf(UnitRef window);

// A new unit with the kind, parent, place and properties of the given one.
UnitRef CloneUnit(UnitRef unit);

}  // namespace rt
