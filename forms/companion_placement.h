#pragma once
// Where a companion form opens on the screen.

#include <string_view>

// Moves the form beside the main window the first time this window opens,
// where it covers no other open companion form; later raises of
// WindowCreated leave it where the user put it.
void PlaceBesideMainWindow(std::string_view form);
