#pragma once
// A JPEG picture decoded by libjpeg within the picture limits, upright as its
// EXIF orientation says.

#include "picture_source.h"

#include <QImage>
#include <QSize>

namespace rt::detail {

// Decoded by libjpeg at the smallest scale that still covers `box` (both
// sides positive; else at full scale), shrunk to the box by an exact area
// average where the box is smaller, each side on its own, then turned
// upright; a null image when it cannot be decoded or would cost more than the
// limits allow.
QImage DecodeJpeg(const PictureSource& source, QSize box);

}  // namespace rt::detail
