#pragma once
// An open regular file, read at offsets; never a folder, device or FIFO.

#include "text.h"

#include <cstddef>
#include <cstdint>

namespace rt {

class RegularFile {
public:
    // Opens the path without waiting (a FIFO or device never blocks) and keeps
    // it only when it is a regular file; otherwise the file is not open.
    explicit RegularFile(const Text& path);
    // The file of that name in the open folder, never through a link.
    RegularFile(int folder, const Text& name);
    RegularFile() = default;
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    explicit operator bool() const;
    std::uint64_t size() const { return size_; }
    int fd() const { return fd_; }

    // Exactly `count` bytes at `offset`; false on a short read or an error.
    bool ReadAt(std::uint64_t offset, void* into, std::size_t count) const;

private:
    RegularFile(int folder, const Text& name, int flags);
    void Close();
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace rt
