/*
 * Writes GIF files byte by byte for photo tests. NoiseGif emits a header, a full 256-colour global
 * table, one image descriptor and an LZW stream made only of 9-bit literal codes drawn from a
 * fixed pseudo-random sequence, so the same arguments always give the same bytes.
 * ScreenClaimingGif returns a fixed byte list.
 */
#include "gif_files.h"

#include <algorithm>
#include <cstddef>

namespace gif_files {

using rt::ByteSet;

// Red rises with the index, green falls and blue steps by 7 modulo 256: index 1 gives 0x01FE07.
std::uint32_t NoiseColour(int index) { return std::uint32_t(index << 16 | (255 - index) << 8 | ((index * 7) & 0xff)); }

ByteSet NoiseGif(int width, int height, long pixels)
{
    ByteSet b{'G', 'I', 'F', '8', '9', 'a'};
    const auto u16 = [&b](int v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    u16(width);
    u16(height);
    // Packed field: global table present, 8-bit colour resolution, 2^(7+1) = 256 entries; then
    // background index and aspect ratio 0.
    b.insert(b.end(), {0xf7, 0, 0});  // a global table of 256 colours
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t c = NoiseColour(i);
        b.insert(b.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    }
    b.insert(b.end(), {',', 0, 0, 0, 0});
    u16(width);
    u16(height);
    // No local table, then LZW minimum code size 8, so codes start 9 bits wide with clear as 256
    // and end as 257.
    b.insert(b.end(), {0, 8});
    ByteSet data;
    std::uint32_t bits = 0, seed = 1;
    int count = 0;
    // Packs codes least significant bit first into bits, moving out each full byte; count is the
    // number of bits still pending.
    const auto code = [&](std::uint32_t c) {
        bits |= c << count;
        for (count += 9; count >= 8; count -= 8, bits >>= 8) data.push_back(std::uint8_t(bits));
    };
    for (long i = 0; i < pixels; ++i) {
        // Clearing every 250 literals keeps the decoder's table below 512 entries, so the code
        // width never grows to 10 bits.
        if (i % 250 == 0) code(256);  // clear, so that codes stay 9 bits wide
        seed = seed * 1664525u + 1013904223u;
        // The top 8 bits of a linear congruential step give a colour index from 0 to 255.
        code(seed >> 24);
    }
    code(257);
    // Flushes the last partial byte, its high bits zero.
    if (count) data.push_back(std::uint8_t(bits));
    // Data goes out in sub-blocks of at most 255 bytes, each led by its length.
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        b.push_back(std::uint8_t(n));
        b.insert(b.end(), data.begin() + long(i), data.begin() + long(i + n));
    }
    // A zero-length block ends the image data, and ';' is the trailer.
    b.insert(b.end(), {0, ';'});
    return b;
}

ByteSet ScreenClaimingGif()
{
    // clang-format off
    return {'G', 'I', 'F', '8', '9', 'a', 0xa0, 0x16, 0xa0, 0x16, 0x80, 0, 0,  // screen, 2 colours
            0xff, 0, 0, 0, 0, 0xff,                                          // red, blue
            0x2c, 0, 0, 0, 0, 4, 0, 4, 0, 0,                                 // image 4 x 4
            2, 4, 0x84, 0x8f, 0x09, 0x05, 0, 0x3b};
    // clang-format on
}

}  // namespace gif_files
