#pragma once
// Whether other users can change what a folder holds.

#include "folder_handle.h"
#include "text.h"

namespace rt {

// True when someone other than this user (and root) can add, remove or
// rename files in the folder, or swap the folder itself for another: decided
// as sshd's StrictModes decides. The folder and every folder above it must
// be owned by this user or root, and writable by no one else, neither by
// their mode (all, or a group beyond this user's own) nor by an ACL entry.
// Above the folder, a folder writable by all with the sticky bit (as /tmp)
// is allowed, since no one else can rename or remove what this user or root
// owns there. True as well when a folder cannot be examined. The folders
// above are those reached from the open folder by "..", whatever its path
// leads to by now.
bool OthersCanWriteFolder(const FolderHandle& folder);
// The same for the folder the path leads to, links resolved.
bool OthersCanWriteFolder(const Text& folder);

}  // namespace rt
