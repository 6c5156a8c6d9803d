/*
 * Loads "UpdateWindow" with no arguments; true makes the load modal.
 */
#include "update_hint.h"

#include "window_loading.h"

void OnUpdateHintPressed(std::int32_t, std::int32_t, std::int32_t) { rt::LoadWindow("UpdateWindow", {}, true); }
