#pragma once
// The main window's creation and its title bar's handlers.

#include "text.h"
#include "unit_def.h"

#include <cstdint>

// WindowCreated of the main window: start page, visual style, update hint,
// fitting, event routing, the hidden canvas and the first render.
void OnMainWindowCreated();

// Sizes the window so that its client area holds the frame with the frame's
// left margin to its right and below it.
void FitWindowToFrame(rt::UnitRef window, rt::UnitRef frame);

// Title bar.
void OnMinimiseClicked();
void OnMainCloseClicked();
void OnTitleBarPressed(std::int32_t x, std::int32_t y, std::int32_t keys);
void OnTitleLabelPressed(std::int32_t x, std::int32_t y, std::int32_t keys);
