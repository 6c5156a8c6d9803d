#pragma once
// Texts are held as UTF-8 inside the program and turned into GBK bytes where
// they leave it; an absent text counts as the empty text.

#include "byte_set.h"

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

// GBK bytes of a text; characters GBK lacks become '?'.
ByteSet ToGbk(std::string_view text);

// The text that GBK bytes hold; bytes that are no GBK become U+FFFD.
Text FromGbk(ByteView bytes);

}  // namespace rt
