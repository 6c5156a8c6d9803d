#pragma once
// Reading what a canvas shows, for pixel tests.

#include "byte_set.h"
#include "unit_def.h"

#include <QImage>
#include <QRect>

#include <cstdint>

namespace pixels {

// The canvas's picture, through its BMP bytes as a save would write them.
QImage CanvasImage(rt::UnitRef canvas);

// 0xRRGGBB of a pixel.
std::uint32_t Rgb(const QImage& image, int x, int y);

// The smallest rectangle holding every pixel of that colour; empty when none.
QRect BoundsOfColor(const QImage& image, std::uint32_t rgb, QRect within = {});

// Pixels that differ between two images of one size, as a bounding rectangle.
QRect DifferenceBounds(const QImage& a, const QImage& b);

// A picture file of one colour, in the given format ("BMP", "JPG", "PNG").
rt::ByteSet SolidPicture(int width, int height, std::uint32_t rgb, const char* format);

// A GIF89a file of one colour (Qt reads GIF but does not write it).
rt::ByteSet SolidGif(int width, int height, std::uint32_t rgb);

}  // namespace pixels
