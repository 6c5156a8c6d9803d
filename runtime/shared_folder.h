#pragma once
// Whether other users can change what a folder holds.

#include "text.h"

namespace rt {

// True when someone other than this user (and the system's administrators)
// can add, remove or rename files in the folder: on POSIX a folder writable
// by all, by a group beyond this user's own, or owned by another user; on
// Windows one whose access list lets everyone, all users or guests write.
// True as well when the folder cannot be examined.
bool OthersCanWriteFolder(const Text& folder);

}  // namespace rt
