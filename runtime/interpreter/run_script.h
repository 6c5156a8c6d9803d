#pragma once
// Runs a batch script's lines against the script's folder.

#include "text.h"

#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

namespace vcmd {

// How long a replaced program has to show its window before the old one is
// put back; one still running then counts as shown.
inline constexpr std::chrono::milliseconds kProofPatience{5000};

// Checks every line first and runs none when one is no command of ours or
// names a file outside the folder. "Del N" followed by "ren X N" replaces N
// by X in one step, keeping the old file under X until "start N" has seen
// the new program show its window; if it does not, or any step of the
// replacement fails, the old program is put back and started, told that the
// update failed. Every failure is written to `errors`; after one, no further
// line runs except the script's deletion of itself. The exit status: 0 when
// every line ran, 1 otherwise.
int RunScript(int folder, const std::vector<rt::Text>& lines, std::string_view scriptName, std::FILE* errors);

}  // namespace vcmd
