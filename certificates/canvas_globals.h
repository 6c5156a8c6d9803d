#pragma once
// State shared by the renderer and the companion forms.

#include "pictures.h"
#include "unit_def.h"

// The hidden canvas that every certificate is drawn on; made at start-up as a
// copy of the main window's visible canvas.
extern rt::UnitRef offscreenCanvas;

// The one picture loaded at a time: loaded, drawn once, unloaded.
extern rt::PictureHandle currentPicture;
