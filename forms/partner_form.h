#pragma once
// The marriage and divorce forms: one unit table, names and ages of the man
// and the woman, their photo paths with browse buttons, confirm and clear.
// The form's places name the window and what its handlers draw.

#include "companion_places.h"
#include "unit_def.h"

#include <string_view>

rt::WindowDef PartnerFormDefinition(const CompanionFormPlaces& form, std::string_view title);
