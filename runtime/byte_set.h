#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rt {

// A block of bytes owned by its holder.
using ByteSet = std::vector<std::uint8_t>;
// A view of bytes that live elsewhere, such as a built-in picture.
using ByteView = std::span<const std::uint8_t>;

}  // namespace rt
