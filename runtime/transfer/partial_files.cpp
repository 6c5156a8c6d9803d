#include "partial_files.h"

#include "path_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

namespace rt::detail {

namespace {

constexpr char kPartialMark[] = ".part-";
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

void RemoveLeftoverPartials(const Text& target)
{
    const auto path = PathOf(target);
    const auto targetName = TextOf(path.filename());
    std::error_code error;
    for (std::filesystem::directory_iterator entry(path.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        if (IsPartialName(TextOf(entry->path().filename()), targetName)) RemoveLeftover(TextOf(entry->path()));
    }
}

std::optional<PartialFile> CreatePartialFile(const Text& target)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%s%08x", kPartialMark, static_cast<unsigned>(random()));
        PartialFile partial{target + suffix, {}};
        partial.file = NewFile(partial.path);
        if (partial.file) return partial;
    }
    return std::nullopt;
}

}  // namespace rt::detail
