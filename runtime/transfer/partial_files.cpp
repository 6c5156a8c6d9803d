/*
 * Finds and creates the partial files a download writes beside its target, named by the target's
 * name, the mark and eight hex digits. Leftovers are found by listing the target's open folder,
 * matching each name exactly, and passing each match to RemoveLeftover. A new partial file takes a
 * random suffix, and a fresh one is tried when NewFile yields no file.
 */
#include "partial_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace rt::detail {

namespace {

constexpr char kPartialMark[] = ".part-";
// The mark's length without its closing null, so a target named "a" gives partial names of 1 + 6 +
// 8 = 15 characters.
constexpr std::size_t kPartialMarkSize = sizeof kPartialMark - 1;

// True for a name of ours: the target's name, the mark and eight hex digits.
bool IsPartialName(const std::string& name, const std::string& targetName)
{
    if (name.size() != targetName.size() + kPartialMarkSize + 8 || !name.starts_with(targetName)) return false;
    const std::string_view rest = std::string_view(name).substr(targetName.size());
    return rest.starts_with(kPartialMark) && std::all_of(rest.begin() + kPartialMarkSize, rest.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

}  // namespace

void RemoveLeftoverPartials(int folder, const Text& targetName)
{
    // A listing of its own: the folder's descriptor stays where it is.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    std::vector<Text> partials;
    // Names are gathered first and removed only after the listing is closed, so no removal changes
    // the folder while it is being read.
    while (const dirent* entry = ::readdir(entries))
        if (IsPartialName(entry->d_name, targetName)) partials.emplace_back(entry->d_name);
    ::closedir(entries);
    for (const Text& name : partials) RemoveLeftover(folder, name);
}

std::optional<PartialFile> CreatePartialFile(int folder, const Text& targetName)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        // %08x pads the random value to exactly eight hex digits, the length IsPartialName
        // expects; after 16 tries the caller gets no file.
        std::snprintf(suffix, sizeof suffix, "%s%08x", kPartialMark, static_cast<unsigned>(random()));
        PartialFile partial{targetName + suffix, {}};
        partial.file = NewFile(folder, partial.name);
        if (partial.file) return partial;
    }
    return std::nullopt;
}

}  // namespace rt::detail
