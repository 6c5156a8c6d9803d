/*
 * Blends two colours linearly, channel by channel including alpha, in floating point. At t = 0.25,
 * a channel going from 0.2 to 0.6 becomes 0.3.
 */
#include "kit/colour.h"

namespace kit {

QColor Mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

}  // namespace kit
