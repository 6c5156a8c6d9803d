#pragma once

#include "certificate_templates.h"

// Draws the selected template with the main window's current inputs on the
// hidden canvas and shows it on the visible one.
void RenderCertificate();

// The template whose certificate the canvas holds: the one the last render
// drew, whatever the lists have been picked since; none after a render that
// showed the cleared canvas.
const CertificateTemplate* RenderedTemplate();

// Draws a companion template afresh for its form, which is open already: the
// canvas cleared, the background, the text style; the form writes the rest.
void RenderBeforeCompanionForm(const CertificateTemplate& shown);
