#pragma once
// JPEG files written by libjpeg row by row, and the same files changed as
// found in the wild, for photo tests and benchmarks.

#include "byte_set.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace jpeg_files {

struct JpegKind {
    int components = 3;  // 3: RGB, 4: CMYK as Adobe writes it (inks stored inverted)
    int quality = 75;
    bool progressive = false;
    bool arithmetic = false;
    // The luma's sampling, the chroma's then being 1; 0 keeps libjpeg's own.
    int lumaAcross = 0;
    int lumaDown = 0;
};

// `row` fills the samples of row y, width * components of them, in a buffer
// that keeps what the row before left in it.
using RowFiller = std::function<void(int y, std::uint8_t* samples)>;

rt::ByteSet LibjpegJpeg(int width, int height, const JpegKind& kind, const RowFiller& row);

// Where the first (or last) marker 0xff `marker` begins; the size when none.
std::size_t FindMarker(const rt::ByteSet& j, std::uint8_t marker, bool last = false);

// Where the marker segment after the one at `at` begins.
std::size_t NextSegment(const rt::ByteSet& j, std::size_t at);

// The progressive JPEG with its frame header claiming another size.
rt::ByteSet WithClaimedSize(rt::ByteSet j, int width, int height);

// The progressive JPEG with its last scan repeated `times` times more.
rt::ByteSet WithLastScanRepeated(rt::ByteSet j, int times);

}  // namespace jpeg_files
