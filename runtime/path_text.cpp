/*
 * Converts between Text and std::filesystem::path by copying bytes as UTF-8 code units each way.
 */
#include "path_text.h"

namespace rt {

std::filesystem::path PathOf(const Text& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

Text TextOf(const std::filesystem::path& path)
{
    const auto u8 = path.u8string();
    return Text(u8.begin(), u8.end());
}

}  // namespace rt
