/*
 * Compares ASCII text regardless of letter case and trims blanks and tabs, working on views
 * without copying.
 */
#include "plain_text.h"

#include <algorithm>
#include <cctype>

namespace rt {

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Each char is turned into unsigned char before tolower, because a negative value
               // is undefined for it.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    // Empty text, or text that is only blanks and tabs, gives an empty view.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace rt
