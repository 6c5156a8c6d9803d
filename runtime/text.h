#pragma once
// Texts are held as UTF-8 inside the program and turned into GBK bytes where
// they leave it; an absent text counts as the empty text.

#include "byte_set.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

using Text = std::string;
using TextArray = std::vector<Text>;

// The text without leading and trailing blanks (0x20).
Text TrimSpaces(std::string_view text);

// The parts of the text between separators; a text without the separator is one
// part, and the empty text is one empty part.
TextArray SplitText(std::string_view text, std::string_view separator);

struct GbkBytes {
    ByteSet bytes;
    // Characters GBK lacks and broken UTF-8 sequences, each written as one '?'.
    std::size_t replaced = 0;
};

// GBK bytes of a text; what follows a replaced character is kept. Nothing when
// no GBK converter can be opened, so that no other encoding passes for GBK.
std::optional<GbkBytes> ToGbk(std::string_view text);

// The text that GBK bytes hold; bytes that are no GBK become U+FFFD. Nothing
// when no GBK converter can be opened.
std::optional<Text> FromGbk(ByteView bytes);

// Tests name a character set that iconv lacks, to see both converters fail;
// nullptr restores GBK.
void SetGbkCharsetForTesting(const char* charset);

}  // namespace rt
