#pragma once
// The card table: one row per certificate, naming the design that draws its
// background and the words and colours it is dressed in.

#include "kit/patterns.h"

#include <string_view>

class QPainter;
struct Card;

using Design = void (*)(QPainter& p, const Card& c);

struct CardRow {
    int category;
    int index;
    Design design;
    std::string_view subtitle;  // a Latin line under the title
    std::string_view issuer;
    std::string_view sentence;  // follows the blank for the second name
    std::string_view validity;
    std::string_view motif;  // the emblem's glyph
    unsigned primary;        // 0xRRGGBB
    unsigned accent;
    kit::Pattern pattern;
};

// The row of template category.index; every template has one.
const CardRow& CardRowOf(int category, int index);
