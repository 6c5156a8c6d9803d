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

// The name iconv knows GBK by.
inline constexpr const char* kGbkCharset = "GBK";

// GBK bytes of a text; what follows a replaced character is kept. Nothing when
// no converter for the character set can be opened, so that no other encoding
// passes for GBK.
std::optional<GbkBytes> ToGbk(std::string_view text, const char* charset = kGbkCharset);

// The text that GBK bytes hold; bytes that are no GBK become U+FFFD. Nothing
// when no converter for the character set can be opened.
std::optional<Text> FromGbk(ByteView bytes, const char* charset = kGbkCharset);

}  // namespace rt
