/*
 * Builds BMP files byte by byte for tests. Encode lays out the 14-byte file header, a 12-byte core
 * or larger info header, the masks, the colour table and then the pixels. Rows packs pixel values
 * into rows padded to 4 bytes. QuarteredBmp and ClaimingRleBmp fill a Bmp and hand it to Encode.
 * Every multi-byte field is written little-endian through Put16 and Put32.
 */
#include "bmp_files.h"

#include "fixture_colours.h"

#include <algorithm>

namespace bmp_files {

using rt::ByteSet;

// Writes the low byte first and keeps only the low 16 bits of v; the caller must make sure b holds
// at+1.
void Put16(ByteSet& b, std::size_t at, std::uint32_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

// Writes two 16-bit halves, low half first, so 0x12345678 becomes 78 56 34 12.
void Put32(ByteSet& b, std::size_t at, std::uint32_t v)
{
    Put16(b, at, v & 0xffff);
    Put16(b, at + 2, v >> 16);
}

ByteSet Encode(const Bmp& b)
{
    // A colour entry is 3 bytes with the 12-byte core header and 4 otherwise; the fourth byte
    // stays zero from the zero-filled buffer.
    const int entry = b.header == 12 ? 3 : 4;
    const std::size_t tables = b.masks.size() * 4 + b.palette.size() * entry;
    // Example: a 40-byte header, no masks and four colours give 14 + 40 + 16 = 70 bytes before the
    // pixels.
    const std::size_t offset = 14 + std::size_t(b.header) + tables;
    ByteSet out(offset, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, std::uint32_t(offset + b.pixels.size()));
    Put32(out, 10, std::uint32_t(offset));
    Put32(out, 14, std::uint32_t(b.header));
    if (b.header == 12) {
        // The core header holds 16-bit sizes and cannot flag top-down rows, so topDown has no
        // effect here.
        Put16(out, 18, std::uint32_t(b.width));
        Put16(out, 20, std::uint32_t(b.height));
        Put16(out, 22, 1);
        Put16(out, 24, std::uint32_t(b.bits));
    } else {
        Put32(out, 18, std::uint32_t(b.width));
        // A negative height marks top-down rows; casting it to uint32 stores it in two's
        // complement.
        Put32(out, 22, std::uint32_t(b.topDown ? -b.height : b.height));
        Put16(out, 26, 1);
        Put16(out, 28, std::uint32_t(b.bits));
        Put32(out, 30, std::uint32_t(b.compression));
        // The bytes between the pixel size and the colour count, and any header bytes past 50,
        // stay zero.
        Put32(out, 34, std::uint32_t(b.pixels.size()));
        Put32(out, 46, std::uint32_t(b.palette.size()));
    }
    for (std::size_t i = 0; i < b.masks.size(); ++i) Put32(out, 14 + b.header + i * 4, b.masks[i]);
    for (std::size_t i = 0; i < b.palette.size(); ++i) {
        std::uint8_t* e = &out[14 + b.header + b.masks.size() * 4 + i * entry];
        e[0] = std::uint8_t(b.palette[i]);
        e[1] = std::uint8_t(b.palette[i] >> 8);
        e[2] = std::uint8_t(b.palette[i] >> 16);
    }
    out.insert(out.end(), b.pixels.begin(), b.pixels.end());
    return out;
}

ByteSet Rows(int width, int height, int bits, const std::function<std::uint32_t(int x, int y)>& value, bool topDown)
{
    // Row bytes are width*bits rounded up to 32 bits. For example, width 3 at 24 bits is 72 bits,
    // which rounds to 96 bits, or 12 bytes.
    const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
    ByteSet out(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        // Bottom-up storage puts row y at height-1-y.
        std::uint8_t* row = &out[stride * std::size_t(topDown ? y : height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = value(x, y);
            if (bits >= 16) {
                for (int i = 0; i < bits / 8; ++i) row[x * (bits / 8) + i] = std::uint8_t(v >> (8 * i));
            } else {
                const int at = x * bits;
                // Packs the most significant bits first. At 4 bits, x=0 shifts by 4 into the high
                // nibble and x=1 shifts by 0 into the low nibble; v must fit in bits.
                row[at / 8] |= std::uint8_t(v << (8 - bits - at % 8));
            }
        }
    }
    return out;
}

ByteSet QuarteredBmp(int header, int bits, int width, int height, bool topDown)
{
    using fixture_colours::Quarter;
    Bmp b{.header = header, .width = width, .height = height, .topDown = topDown, .bits = bits};
    if (bits == 16) {  // 5-5-5
        b.pixels = Rows(width, height, 16, [&](int x, int y) {
            const std::uint32_t c = Quarter(x, y, width, height);
            // Keeps the top 5 bits of each 8-bit channel: red bits 23-19 move to 14-10, green
            // 15-11 to 9-5, and blue 7-3 to 4-0.
            return (c >> 9 & 0x7c00) | (c >> 6 & 0x3e0) | (c >> 3 & 0x1f);
        });
    } else if (bits >= 24) {
        b.pixels = Rows(
            width, height, bits, [&](int x, int y) { return Quarter(x, y, width, height); }, topDown);
    } else {
        b.palette = {fixture_colours::kRed, fixture_colours::kGreen, fixture_colours::kBlue, fixture_colours::kYellow};
        b.pixels = Rows(width, height, bits, [&](int x, int y) {
            const std::uint32_t c = Quarter(x, y, width, height);
            // The stored value is the position of the quarter's colour in the four-entry palette.
            return std::uint32_t(std::find(b.palette.begin(), b.palette.end(), c) - b.palette.begin());
        });
    }
    return Encode(b);
}

// At 8 bits each run is the pair 255 followed by an index of 0 or 1. At 4 bits the value is 0x00
// or 0x11, so both nibbles carry the index. The closing 0,1 is the RLE end-of-bitmap escape. The
// runs cover runs*255 pixels whatever width and height the header claims.
ByteSet ClaimingRleBmp(int bits, int width, int height, int runs)
{
    Bmp b{.width = width,
          .height = height,
          .bits = bits,
          .compression = bits == 8 ? 1 : 2,
          .palette = {0x2040c0, 0xe0a020}};
    for (int i = 0; i < runs; ++i)
        b.pixels.insert(b.pixels.end(), {255, std::uint8_t(bits == 8 ? i % 2 : (i % 2) * 0x11)});
    b.pixels.insert(b.pixels.end(), {0, 1});
    return Encode(b);
}

}  // namespace bmp_files
