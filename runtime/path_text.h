#pragma once
// Paths held as UTF-8 texts, as std::filesystem paths and back.

#include "text.h"

#include <filesystem>

namespace rt {

std::filesystem::path PathOf(const Text& path);
Text TextOf(const std::filesystem::path& path);

}  // namespace rt
