#pragma once
// A JPEG picture decoded by libjpeg within the picture limits, upright as its
// EXIF orientation says.

#include "picture_source.h"

#include <QImage>
#include <QSize>

namespace rt::detail {

// Decoded at a reduced scale where that still covers `box` (both sides
// positive), else at its own size; a null image when it cannot be decoded or
// would cost more than the limits allow.
QImage DecodeJpeg(const PictureSource& source, QSize box);

}  // namespace rt::detail
