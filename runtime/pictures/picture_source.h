#pragma once
// Where a loaded picture's bytes are read from at each draw: bytes the program
// holds, or a regular file kept open. Decoders read both the same way.

#include "byte_set.h"
#include "regular_file.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace rt::detail {

class PictureSource {
public:
    explicit PictureSource(ByteView bytes) : bytes_(bytes) {}
    // A file that is not open gives a source of no bytes.
    explicit PictureSource(RegularFile file) : file_(std::move(file)) {}

    std::uint64_t size() const { return file_ ? file_.size() : bytes_.size(); }
    // Exactly `count` bytes at `offset`; false past the end or on an error.
    bool ReadAt(std::uint64_t offset, void* into, std::size_t count) const;

private:
    ByteView bytes_;
    RegularFile file_;
};

}  // namespace rt::detail
