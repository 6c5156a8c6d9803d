#pragma once
// A GIF picture: its first image, read by giflib line by line and shrunk to
// the box as the lines come; nothing after the first image is read.

#include "picture_source.h"

#include <QImage>
#include <QSize>

namespace rt::detail {

// The first image at its own size (the logical screen's claimed size plays
// no part), or shrunk to the box where the box is smaller, each side on its
// own (a side of 0 keeps the image's); transparent where its transparent
// colour is. A null image for a GIF that is malformed, cut short or beyond
// the picture limits.
QImage DecodeGif(const PictureSource& source, QSize box);

}  // namespace rt::detail
