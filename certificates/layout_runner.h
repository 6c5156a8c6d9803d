#pragma once
// Runs a layout's steps on the hidden canvas.

#include "layout_step.h"

void RunLayout(const TemplateLayout& layout);

// Runs the steps that come before the layout's first step of the given kind.
void RunLayoutBefore(const TemplateLayout& layout, StepKind stop);

// Copies the whole hidden canvas onto the main window's canvas.
void PresentCanvas();
