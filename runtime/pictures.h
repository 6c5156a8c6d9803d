#pragma once
// Pictures loaded from bytes or from a file, named by a handle until unloaded.

#include "byte_set.h"
#include "text.h"

#include <cstdint>

namespace rt {

using PictureHandle = std::int32_t;

// The picture in the bytes (JPEG, baseline or progressive; GIF; BMP). The
// bytes are not copied: they must outlive the handle. Bytes of any other
// format, and a JPEG cut short, give a handle that draws nothing.
PictureHandle LoadPicture(ByteView bytes);
// The picture in a file, read now; a path that names no regular file, or an
// oversized one, gives a handle that draws nothing.
PictureHandle LoadPicture(const Text& fileName);

void UnloadPicture(PictureHandle picture);

// True when the picture can be decoded at a sensible size.
bool IsPictureReadable(PictureHandle picture);

// Pictures loaded and not yet unloaded.
int LivePictureCount();

}  // namespace rt
