#pragma once
// What each certificate says and how it is dressed: one row per template.

#include "card_kit.h"

#include <string_view>

struct CardText {
    int category;
    int index;
    std::string_view subtitle;  // a Latin line under the title
    std::string_view issuer;
    std::string_view sentence;  // follows the blank for the second name
    std::string_view validity;
    std::string_view motif;     // the emblem's glyph
    unsigned primary;           // 0xRRGGBB
    unsigned accent;
    kit::Pattern pattern;
};

// The row of template c.t; every template has one.
const CardText& CardTextOf(int category, int index);
