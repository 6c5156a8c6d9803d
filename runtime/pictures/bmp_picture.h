#pragma once
// A BMP picture, read by a reader of our own: Qt's leaves pixels that
// run-length codes skip unset, reads past short colour tables, and holds the
// whole picture where the box needs a few thousand of its pixels.

#include "picture_source.h"

#include <QImage>
#include <QSize>

namespace rt::detail {

// The BMP shrunk to the box by an exact area average where the box is
// smaller, each side on its own (a side of 0 keeps the picture's), each pixel
// read once; a null image for a BMP that is malformed,
// cut short or beyond the picture limits.
QImage DecodeBmp(const PictureSource& source, QSize box);

}  // namespace rt::detail
