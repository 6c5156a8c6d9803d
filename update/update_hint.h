#pragma once
// The update-hint label in the main window's title bar.

#include <cstdint>

// LeftButtonPressed of the update-hint label: opens the update window modally
// and returns once it has closed. The press position and keys are not used.
void OnUpdateHintPressed(std::int32_t x, std::int32_t y, std::int32_t keys);
