#pragma once
// The files a transfer writes before its download takes the target's place:
// the target's name, ".part-" and eight hex digits, beside the target in the
// target's open folder.

#include "new_file.h"
#include "text.h"

#include <optional>
#include <string>

namespace rt::detail {

// Partial files that runs ended before they could remove them; those another
// run is writing are held and stay.
void RemoveLeftoverPartials(int folder, const Text& targetName);

struct PartialFile {
    Text name;
    NewFile file;
};
// A new file beside the target whose name no other file has.
std::optional<PartialFile> CreatePartialFile(int folder, const Text& targetName);

}  // namespace rt::detail
