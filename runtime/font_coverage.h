#pragma once
// Whether the installed fonts can show a text at all.

#include <string_view>

namespace rt {

// True when every character of the text has a glyph in the face that draws
// the windows' texts or in one that the system puts in for it; false when
// some would show as an empty box.
bool InstalledFacesCover(std::string_view text);

}  // namespace rt
