#pragma once
// Pictures loaded from bytes or from a file, named by a handle until unloaded.

#include "byte_set.h"
#include "text.h"

#include <cstdint>

namespace rt {

using PictureHandle = std::int32_t;

// The picture in the bytes (JPEG, baseline or progressive; GIF; BMP). The
// bytes are not copied: they must outlive the handle. Bytes of any other
// format, a file cut short, and one whose decoding would cost more than a
// keystroke can afford, give a handle that draws nothing.
PictureHandle LoadPicture(ByteView bytes);
// The picture in a file, kept open and read when drawn; a path that names no
// regular file gives a handle that draws nothing.
PictureHandle LoadPicture(const Text& fileName);

void UnloadPicture(PictureHandle picture);

// Pictures loaded and not yet unloaded.
int LivePictureCount();

}  // namespace rt
