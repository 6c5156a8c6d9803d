#pragma once
// Loaded pictures, decoded when drawn.

#include "pictures.h"

#include <QImage>
#include <QSize>

#include <optional>

namespace rt::detail {

// The picture at its own size, or exactly `box` (a side of 0 keeps the
// picture's own); JPEG photos upright. A null image when it cannot be decoded.
QImage DecodePicture(PictureHandle picture, std::optional<QSize> box);

}  // namespace rt::detail
