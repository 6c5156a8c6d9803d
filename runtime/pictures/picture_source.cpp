/*
 * Reads bytes at an offset from the open file when there is one, otherwise from the held byte
 * view.
 */
#include "picture_source.h"

#include <cstring>

namespace rt::detail {

bool PictureSource::ReadAt(std::uint64_t offset, void* into, std::size_t count) const
{
    if (file_) return file_.ReadAt(offset, into, count);
    // Compares count with the bytes left after offset, so the check cannot overflow.
    if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
    if (count == 0) return true;
    std::memcpy(into, bytes_.data() + offset, count);
    return true;
}

}  // namespace rt::detail
