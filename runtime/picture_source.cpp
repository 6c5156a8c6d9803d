/*
 * Reads picture bytes from memory or an open file, and wraps a source as a Qt device whose length
 * is capped by a budget.
 */
#include "picture_source.h"

#include <algorithm>
#include <cstring>

namespace rt::detail {

bool PictureSource::ReadAt(std::uint64_t offset, void* into, std::size_t count) const
{
    if (file_) return file_.ReadAt(offset, into, count);
    // The checks never add offset and count, which could overflow.
    if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
    std::memcpy(into, bytes_.data() + offset, count);
    return true;
}

PictureDevice::PictureDevice(const PictureSource& source, std::uint64_t budget) : source_(source), budget_(budget)
{
    // Unbuffered, so that pos() in readData is where the reader reads.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 PictureDevice::size() const { return qint64(std::min(source_.size(), budget_)); }

qint64 PictureDevice::readData(char* data, qint64 maxSize)
{
    // Reads stop at the budgeted size; a failed source read returns -1.
    const qint64 count = std::min(maxSize, size() - pos());
    if (count <= 0) return 0;
    return source_.ReadAt(std::uint64_t(pos()), data, std::size_t(count)) ? count : -1;
}

}  // namespace rt::detail
