#pragma once
// The colours photo fixtures are drawn in, and the picture of four quarters
// that shows whether a photo came out upright.

#include <cstdint>

namespace fixture_colours {

inline constexpr std::uint32_t kRed = 0xff0000;
inline constexpr std::uint32_t kGreen = 0x00ff00;
inline constexpr std::uint32_t kBlue = 0x0000ff;
inline constexpr std::uint32_t kYellow = 0xffff00;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kWhite = 0xffffff;

// Red, green, blue and yellow quarters, top left to bottom right.
inline std::uint32_t Quarter(int x, int y, int width, int height)
{
    const bool right = x >= width / 2;
    const bool bottom = y >= height / 2;
    return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
}

}  // namespace fixture_colours
