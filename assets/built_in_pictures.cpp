/*
 * Linear search of BuiltInPictures by exact name; the first match wins, and the result is an empty
 * span when no entry matches.
 */
#include "built_in_pictures.h"

std::span<const std::uint8_t> BuiltInPicture(std::string_view name)
{
    for (const BuiltInPictureEntry& e : BuiltInPictures())
        if (e.name == name) return e.bytes;
    return {};
}
