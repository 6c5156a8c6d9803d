#pragma once
// Files, folders and the running program's file.

#include "byte_set.h"
#include "text.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace rt {

// True when something exists at the path.
bool FileExists(const Text& path);

// True when the path names a regular file (not a folder, device or FIFO).
bool IsRegularFile(const Text& path);

// Writes the bytes as the whole file: to a file beside it first, then renamed
// over it, so an existing file is replaced whole or left untouched. In a
// folder that takes no new files, a file that may be written is written in
// place instead. False when the file could not be written, in part or whole.
bool WriteBytesToFile(const Text& path, ByteView bytes);

// The whole of a regular file, or nothing when it is no regular file, cannot
// be read or is larger than maxBytes.
std::optional<ByteSet> ReadRegularFile(const Text& path, std::size_t maxBytes);

// The running program's file name without its folder, and its full path.
Text GetExecutableName();
Text GetExecutablePath();

// The absolute path of the folder that holds the path.
Text FolderOf(const Text& path);

// The file of that name in the folder.
Text PathInFolder(const Text& folder, std::string_view name);

}  // namespace rt
