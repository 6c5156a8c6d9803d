#pragma once
// The companion forms of the dance card (1.3), the marriage (3.0) and the
// divorce (3.4) certificates: small non-modal windows whose fields are drawn
// onto the hidden certificate canvas.
//
// Loading a form that is already open (the same template rendered again: a
// second pick, a sex pick, a photo chosen in the main window) keeps the one
// window: the runtime brings it to the front
// and raises its WindowCreated again. That is wanted here: the render has just
// cleared the canvas and drawn the bare background, and the created handler
// draws the form's current contents onto it and presents it, so the screen and
// a save both show them.

#include "unit_def.h"

// Makes the three forms known by name to rt::LoadWindow; call once before the
// main window is loaded.
void RegisterCompanionForms();

const rt::WindowDef& GameCardFormDefinition();
const rt::WindowDef& MarriageFormDefinition();
const rt::WindowDef& DivorceFormDefinition();

// WindowCreated: visual style; the partner photos once confirmed, the fields;
// present.
void OnGameCardFormCreated();
void OnMarriageFormCreated();
void OnDivorceFormCreated();

// "确定": the marriage and divorce forms' partner photos go onto the
// certificate; when the canvas shows the form's own certificate, it is drawn
// afresh from the form's contents.
void OnGameCardConfirmClicked();
void OnMarriageConfirmClicked();
void OnDivorceConfirmClicked();

// "清空": empties every field of the form and takes the photos off; when the
// canvas shows the form's own certificate, it is drawn afresh (background,
// the now empty fields, the number).
void OnGameCardClearClicked();
void OnMarriageClearClicked();
void OnDivorceClearClicked();

// Browse buttons: a picture chosen in the open-file dialog becomes the man's
// (按钮3 → 编辑框5) or the woman's (按钮4 → 编辑框6) photo path.
void OnMarriageManPhotoClicked();
void OnMarriageWomanPhotoClicked();
void OnDivorceManPhotoClicked();
void OnDivorceWomanPhotoClicked();
