#pragma once
// Loaded pictures: their bytes, decoded when drawn.

#include "pictures.h"

#include <QImage>
#include <QSize>

#include <optional>

namespace rt::detail {

// The picture decoded at its own size, or scaled to `target` while decoding
// where the format allows; a null image when it cannot be decoded.
QImage DecodePicture(PictureHandle picture, std::optional<QSize> target);

}  // namespace rt::detail
