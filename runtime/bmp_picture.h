#pragma once
// A BMP picture, read by a reader of our own: Qt's leaves pixels that
// run-length codes skip unset, reads past short colour tables, and holds the
// whole picture where a large scan needs a few of its rows.

#include "picture_source.h"

#include <QImage>
#include <QSize>

namespace rt::detail {

// The BMP shrunk to the box where the box is smaller, each side on its own (a
// side of 0 keeps the picture's); a null image for a BMP that is malformed,
// cut short or beyond the picture limits.
QImage DecodeBmp(const PictureSource& source, QSize box);

}  // namespace rt::detail
