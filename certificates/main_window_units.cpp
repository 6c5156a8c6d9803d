/*
 * Looks up main-window units by name and switches the three text boxes' disabled state together.
 */
#include "main_window_units.h"

#include "unit_properties.h"
#include "window_loading.h"

rt::UnitRef MainWindowUnit(std::string_view unitName) { return rt::FindUnit(main_units::kWindow, unitName); }

// Only the three boxes change; the three lists keep their state.
void SetInputBoxesDisabled(bool disabled)
{
    rt::SetDisabled(MainWindowUnit(main_units::kPhotoPathBox), disabled);
    rt::SetDisabled(MainWindowUnit(main_units::kNameBox), disabled);
    rt::SetDisabled(MainWindowUnit(main_units::kAgeBox), disabled);
}
