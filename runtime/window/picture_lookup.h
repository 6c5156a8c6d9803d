#pragma once
// Where windows find the pictures their definitions name (a window's
// background and icon, a picture box's, a graphic button's two): the program
// hands the runtime its lookup once at start-up, before it loads a window.

#include <cstdint>
#include <span>
#include <string_view>

namespace rt {

// The bytes of the named picture file, whose extension names its format;
// empty when there is none of that name. Called from any thread.
using PictureLookup = std::span<const std::uint8_t> (*)(std::string_view name);

void SetPictureLookup(PictureLookup lookup);

}  // namespace rt
