#pragma once
// Ground patterns over a rectangle.

#include <QColor>
#include <QPainter>
#include <QRect>

#include <cstdint>

namespace kit {

// Ground patterns over a rectangle, drawn with the given colour.
enum class Pattern {
    Waves,
    Dots,
    Stripes,
    Hearts,
    Stars,
    Hexagons,
    Bubbles,
    Checks,
    Rays,
    Scales,
    Clouds,
    Grid,
    Notes,
    Flowers,
    Leaves,
    Bricks,
    Diamonds,
    Zigzag,
    Circuits,
    Confetti,
};
void FillPattern(QPainter& p, const QRectF& r, Pattern pattern, QColor colour, std::uint32_t seed);

}  // namespace kit
