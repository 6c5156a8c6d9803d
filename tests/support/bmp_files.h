#pragma once
// BMP files written byte by byte, for photo tests.

#include "byte_set.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace bmp_files {

void Put16(rt::ByteSet& b, std::size_t at, std::uint32_t v);
void Put32(rt::ByteSet& b, std::size_t at, std::uint32_t v);

struct Bmp {
    int header = 40;  // 12: the OS/2 core header
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 24;
    int compression = 0;                    // 1: run-length 8 bits, 2: run-length 4 bits, 3: bit fields
    std::vector<std::uint32_t> masks = {};  // red, green, blue, after the header
    std::vector<std::uint32_t> palette = {};
    rt::ByteSet pixels = {};  // as stored, bottom row first
};

// The file: headers, masks, colour table, then the pixels.
rt::ByteSet Encode(const Bmp& b);

// Uncompressed rows, bottom row first unless `topDown`: `value` gives the
// pixel as stored, little-endian at 16 bits or more, a palette index at 8
// bits or fewer.
rt::ByteSet Rows(int width, int height, int bits, const std::function<std::uint32_t(int x, int y)>& value,
                 bool topDown = false);

// Red, green, blue and yellow quarters (fixture_colours::Quarter): a palette
// of the four at 8 bits or fewer, 5-5-5 at 16 bits.
rt::ByteSet QuarteredBmp(int header, int bits, int width, int height, bool topDown = false);

// A run-length BMP (bits 8 or 4) of `runs` runs of 255 pixels, alternately
// of its two colours 0x2040c0 and 0xe0a020, whose header claims `width` x
// `height`.
rt::ByteSet ClaimingRleBmp(int bits, int width, int height, int runs);

}  // namespace bmp_files
