#pragma once
// Small comparisons and cuts of plain ASCII text, as command lines and
// header values need them.

#include <string_view>

namespace rt {

// Equal but for the case of ASCII letters.
bool EqualNoCase(std::string_view a, std::string_view b);

// The text without leading and trailing blanks and tabs.
std::string_view Trimmed(std::string_view text);

}  // namespace rt
