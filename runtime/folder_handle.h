#pragma once
// An open folder. Every step taken through it reaches this very folder, even
// when its path has since been made to lead to another one.

#include "text.h"

namespace rt {

class FolderHandle {
public:
    // Opens the folder at the path; the last step is never a link. Not open
    // when the path leads to no folder.
    explicit FolderHandle(const Text& path);
    FolderHandle() = default;
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle();

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The path it was opened by, which may no longer lead to it.
    const Text& path() const { return path_; }
    // A second handle of the same folder, for another owner.
    FolderHandle Duplicate() const;

private:
    void Close();
    Text path_;
    int fd_ = -1;
};

// A file named within an open folder.
struct FileInFolder {
    int folder;
    Text name;
};

// True when a new file can be made in the folder: one is made and removed.
bool FolderTakesNewFiles(const FolderHandle& folder);

}  // namespace rt
