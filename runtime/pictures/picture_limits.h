#pragma once
// Every limit on what decoding one picture may cost. Each keystroke decodes
// the photo again, so a file that passes costs at most about 1.5 s (JPEG; up
// to 2 s for a 50 MP arithmetic-coded 4:4:4 photo, libjpeg's own cost), 0.5 s
// (GIF) or 50 ms (run-length BMP) per render on the development machine,
// whatever its header claims. Each limit lies above what ordinary photos
// need; README's list of limits mirrors this table.

#include <cstdint>

namespace rt::detail {

// ---- JPEG, refused from its frame header before any image data is read

// Width times height: 50 Mi pixels, above every 50 MP camera.
inline constexpr std::uint64_t kMaxJpegPixels = 50ull << 20;
// Sampling factors of 1, 2 or 4 that divide the largest, as photos use (4:4:4,
// 4:2:2, 4:2:0, 4:4:0, 4:1:1); others take libjpeg's slow generic paths.
inline constexpr int kMaxJpegSampling = 4;
// File size by coding, the cost of entropy decoding following the bytes it
// reads: at most about 8 ns a byte sequential (a 50 MP photo at quality 100
// is under 60 MB), 35 progressive, 100 arithmetic (a 50 MP 4:4:4 photo at
// quality 92 is about 14 MB, and libjpeg alone takes 1.6 s for it).
inline constexpr std::uint64_t kMaxJpegSequentialBytes = 128ull << 20;
inline constexpr std::uint64_t kMaxJpegProgressiveBytes = 40ull << 20;
inline constexpr std::uint64_t kMaxJpegArithmeticBytes = 16ull << 20;
// Memory libjpeg may hold: the coefficients of a progressive 4:4:4 photo of
// kMaxJpegPixels (6 bytes a pixel) and its working buffers.
inline constexpr long kMaxJpegMemory = long(kMaxJpegPixels * 6 + (24ull << 20));

// ---- JPEG, counted by libjpeg's progress monitor while it reads

// Scans: photo encoders write at most a dozen or two.
inline constexpr int kMaxJpegScans = 64;
// Blocks walked over all scans (each scan walks every block of its
// components, up to about 45 ns a block when it refines every coefficient):
// a progressive 4:4:4 photo of kMaxJpegPixels walks about 11 M.
inline constexpr std::uint64_t kMaxJpegBlockVisits = 24ull << 20;

// ---- GIF: the first image only, read line by line through giflib

// Pixels of the first image (its own size, not the logical screen's).
inline constexpr std::uint64_t kMaxGifPixels = 16ull << 20;
// Bytes giflib may read before the first image is complete.
inline constexpr std::uint64_t kMaxGifBytes = 64ull << 20;

// ---- BMP

// Uncompressed pixel data read, each byte once: 256 MiB, more than a 24-bit
// 80 MP picture.
inline constexpr std::uint64_t kMaxBmpPixelBytes = 256ull << 20;
// Run-length codes followed (each run, skip or end of row one step, each
// pixel given on its own or in alternating nibbles one step): two steps a byte
// at most, so the file's own size bounds them long before this.
inline constexpr std::uint64_t kMaxRleSteps = 32ull << 20;

// ---- Every format

// Pixels of a picture decoded at its own size (no box to shrink to): 64 MiB
// as 32-bit pixels.
inline constexpr std::uint64_t kMaxDecodedPixels = 16ull << 20;

}  // namespace rt::detail
