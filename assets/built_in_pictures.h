#pragma once
// The pictures built into the program: certificate backgrounds, the default
// photo and the windows' pictures, each a complete picture file.

#include <cstdint>
#include <span>
#include <string_view>

struct BuiltInPictureEntry {
    std::string_view name;  // path below assets/, e.g. "backgrounds/0-0.jpg"
    std::span<const std::uint8_t> bytes;
};

std::span<const BuiltInPictureEntry> BuiltInPictures();

// The bytes of the named picture; empty when there is none of that name.
std::span<const std::uint8_t> BuiltInPicture(std::string_view name);
