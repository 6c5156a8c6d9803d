#pragma once
// GIF files written byte by byte, for photo tests and benchmarks.

#include "byte_set.h"

#include <cstdint>

namespace gif_files {

// Colour `index` of NoiseGif's table, 0xRRGGBB.
std::uint32_t NoiseColour(int index);

// A GIF of noise of 256 colours (NoiseColour), every code a 9-bit literal:
// an image of `width` x `height` whose data goes on for `pixels` pixels, on
// a logical screen of its own size.
rt::ByteSet NoiseGif(int width, int height, long pixels);

// 37 bytes: a 4 x 4 red image on a logical screen that claims 5792 x 5792.
rt::ByteSet ScreenClaimingGif();

}  // namespace gif_files
