#pragma once
// What the three companion forms share: writing their fields and photos onto
// the hidden canvas, clearing, browsing for a photo and placing the window.

#include "companion_places.h"
#include "unit_def.h"

#include <string_view>

// The form's text writes in table order, each field read afresh, in the text
// style the canvas already has.
void WriteCompanionTexts(const CompanionFormPlaces& form);

// The framed partner photos in table order (trimmed path, else the default photo).
void DrawCompanionPhotos(const CompanionFormPlaces& form);

// Empties every edit box that the form's table declares; if the main window's
// current template is the form's own, redraws its background and the form's
// texts and presents the canvas. Otherwise the canvas stays as it is.
void ClearCompanionForm(const rt::WindowDef& def, const CompanionFormPlaces& form);

// Open-file dialog of the form's 通用对话框1 with the main window's photo
// filter; a confirmed name goes into the edit box.
void BrowseCompanionPhoto(std::string_view form, std::string_view pathBox);

// Moves the form beside the main window the first time this window opens;
// later raises of WindowCreated leave it where the user put it.
void PlaceBesideMainWindow(std::string_view form);

inline constexpr std::string_view kCompanionDialog = "通用对话框1";
