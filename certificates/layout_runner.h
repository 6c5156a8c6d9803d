#pragma once
// Runs a layout's steps on the hidden canvas.

#include "layout_step.h"

void RunLayout(const TemplateLayout& layout);

// Copies the whole hidden canvas onto the main window's canvas.
void PresentCanvas();
