#pragma once
// Where a loaded picture's bytes are read from at each draw: bytes the program
// holds, or a regular file kept open. Decoders read both the same way.

#include "byte_set.h"
#include "regular_file.h"

#include <QIODevice>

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

// The source as a read-only QIODevice for Qt's image readers, which see it
// end after `budget` bytes: a reader cannot spend longer on a file than it
// takes to read that much.
class PictureDevice : public QIODevice {
public:
    PictureDevice(const PictureSource& source, std::uint64_t budget);

    bool isSequential() const override { return false; }
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const PictureSource& source_;
    std::uint64_t budget_;
};

}  // namespace rt::detail
