#pragma once

#include <QColor>

namespace kit {

// Mixes two colours; t = 0 gives a.
QColor Mix(QColor a, QColor b, double t);

}  // namespace kit
