#pragma once

// Draws the selected template with the main window's current inputs on the
// hidden canvas and shows it on the visible one.
void RenderCertificate();
