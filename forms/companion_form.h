#pragma once
// What the three companion forms share: drawing their certificate from the
// form's contents, confirming, clearing and browsing for a photo.
//
// A form's certificate is drawn on its template's background only: the
// render draws the bare background, opens the form (an open one raises its
// WindowCreated again) and the created handler writes the form's contents
// onto it. 确定 and 清空 change the form's state and, while the canvas shows
// the form's certificate, draw the background and the contents afresh, so the
// screen and a save always show a fresh drawing of what the form holds.

#include "companion_places.h"
#include "unit_def.h"

#include <string_view>

// The created handler: the forms' visual style, then DrawCompanionContents.
void ShowCompanionContents(const CompanionFormPlaces& form);

// The created handler's drawing: the partner photos when a 确定 has put them
// on the certificate, then the form's texts, each read afresh, in the text
// style the render set; then presents the canvas.
void DrawCompanionContents(const CompanionFormPlaces& form);

// 确定: the partner photos go onto the certificate (from the form's current
// paths), and the form's certificate is drawn again if the canvas shows it.
void ConfirmCompanionForm(const CompanionFormPlaces& form);

// 清空: empties every edit box that the open form's table declares and takes
// the photos off; the form's certificate is drawn again if the canvas shows it.
void ClearCompanionForm(const CompanionFormPlaces& form);

// Open-file dialog of the form's 通用对话框1 with the main window's photo
// filter; a confirmed name goes into the edit box.
void BrowseCompanionPhoto(std::string_view form, std::string_view pathBox);

inline constexpr std::string_view kCompanionDialog = "通用对话框1";
