#pragma once
// What decoding one picture may cost, whatever its header claims: every
// keystroke decodes the photo again, so each limit keeps a draw within about
// half a second and a few hundred MB (figures measured on libjpeg-turbo 2.1
// and Qt 6.4 on the development machine).

#include <cstdint>

namespace rt::detail {

// Pixels held decoded at once: 64 MB as 32-bit pixels.
inline constexpr std::uint64_t kMaxDecodedPixels = 16u << 20;

// Bytes that Qt's GIF reader may read of one file, which it may go through
// twice, a byte at a time.
inline constexpr std::uint64_t kMaxQtReadBytes = 32u << 20;

}  // namespace rt::detail
