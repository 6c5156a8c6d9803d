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
