/*
 * Owns a folder descriptor together with the path that opened it. A handle is moved, never copied,
 * and the descriptor is closed once by whichever handle holds it last. Duplicate gives another
 * owner its own descriptor of the same folder. FolderTakesNewFiles probes the folder through its
 * descriptor, not through the path.
 */
#include "folder_handle.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <utility>

namespace rt {

FolderHandle::FolderHandle(const Text& path) : path_(path)
{
    if (path.empty()) return;
    // O_NOFOLLOW refuses a link as the last step; on any failure fd_ stays -1 and the handle tests
    // false.
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder this user may pass through but not list is still a place to work in.
    if (fd_ < 0 && errno == EACCES) fd_ = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1))
{
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        path_ = std::move(other.path_);
        // The moved-from handle is left at -1, so its destructor closes nothing.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderHandle::~FolderHandle() { Close(); }

void FolderHandle::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

FolderHandle FolderHandle::Duplicate() const
{
    FolderHandle copy;
    copy.path_ = path_;
    // When the duplication fails, the copy keeps the path but holds -1 and tests false.
    if (fd_ >= 0) copy.fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    return copy;
}

bool FolderTakesNewFiles(const FolderHandle& folder)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "vellumo-probe-%08x", static_cast<unsigned>(random()));
        // O_EXCL makes a taken name fail with EEXIST, and a new random name is then tried, up to
        // 16 times. Any other error, such as a read-only folder, ends the probe at once with
        // false.
        const int fd = ::openat(folder.fd(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlinkat(folder.fd(), name, 0);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace rt
