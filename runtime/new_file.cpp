/*
 * Creates files that must not exist yet and holds an exclusive flock on each from creation until
 * Close, so RemoveLeftover can tell a file that some run is still writing from one left behind. A
 * NewFile is made, written, flushed, then moved over its final name or closed. A write error
 * sticks, so Flush reports any earlier failure. WriteNewFile follows that path for one byte view
 * and unlinks the name again when writing fails.
 */
#include "new_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rt {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void RemoveOwn(int folder, const Text& name) { ::unlinkat(folder, name.c_str(), 0); }

}  // namespace

NewFile::NewFile(const Text& path) : NewFile(AT_FDCWD, path) {}

NewFile::NewFile(int folder, const Text& name) : folder_(folder), name_(name)
{
    if (name.empty()) return;
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                            0666);
    if (fd < 0) return;
    // Held before it is written. Should another run have taken it for a
    // leftover in the moment before the lock, the name no longer leads here.
    int locked;
    // A signal may interrupt flock, so it is retried until it succeeds or fails for another
    // reason.
    do {
        locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    struct stat held {
    }, named{};
    const bool stillNamed = ::fstat(fd, &held) == 0 &&
                            ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named);
    // Only a locked file that its name still reaches is kept; a file still named but not locked is
    // unlinked so nothing half-made stays.
    if (locked == 0 && stillNamed) {
        fd_ = fd;
        return;
    }
    if (stillNamed) RemoveOwn(folder, name);
    ::close(fd);
}

NewFile::operator bool() const { return fd_ >= 0; }

bool NewFile::Write(const void* data, std::size_t size)
{
    // A failed write stays failed: later writes do nothing and Flush returns false.
    if (fd_ < 0 || failed_) return false;
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd_, at, size);
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, so the loop cannot spin.
        if (written <= 0) {
            failed_ = true;
            return false;
        }
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool NewFile::Flush()
{
    if (fd_ < 0 || ::fsync(fd_) != 0) failed_ = true;
    return !failed_;
}

bool NewFile::MoveOver(const Text& name)
{
    // The rename stays within folder_; the descriptor, and with it the lock, follows the file to
    // the new name.
    if (fd_ < 0 || ::renameat(folder_, name_.c_str(), folder_, name.c_str()) != 0) return false;
    name_ = name;
    return true;
}

void NewFile::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

NewFile::NewFile(NewFile&& other) noexcept
    : folder_(other.folder_), name_(std::move(other.name_)), fd_(std::exchange(other.fd_, -1)),
      failed_(std::exchange(other.failed_, false))
{
}

NewFile& NewFile::operator=(NewFile&& other) noexcept
{
    if (this != &other) {
        // Closing the old file first releases its lock.
        Close();
        folder_ = other.folder_;
        name_ = std::move(other.name_);
        fd_ = std::exchange(other.fd_, -1);
        failed_ = std::exchange(other.failed_, false);
    }
    return *this;
}

bool RemoveLeftover(const Text& path) { return RemoveLeftover(AT_FDCWD, path); }

bool RemoveLeftover(int folder, const Text& name)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting.
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    // The lock is free only when no NewFile holds the file. While it exists
    // under this name, no NewFile can be made there anew.
    struct stat held {
    }, named{};
    // The checks short-circuit in order, so a file that is not regular, belongs to another user,
    // has its lock held, or was renamed since the open is never unlinked.
    const bool removed = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                         ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named) &&
                         ::unlinkat(folder, name.c_str(), 0) == 0;
    ::close(fd);
    return removed;
}

NewFile::~NewFile() { Close(); }

NewFileWrite WriteNewFile(const Text& path, ByteView bytes) { return WriteNewFile(AT_FDCWD, path, bytes); }

NewFileWrite WriteNewFile(int folder, const Text& name, ByteView bytes)
{
    NewFile file(folder, name);
    if (!file) return NewFileWrite::NameTaken;
    const bool written = file.Write(bytes.data(), bytes.size()) && file.Flush();
    file.Close();
    if (written) return NewFileWrite::Written;
    RemoveOwn(folder, name);
    return NewFileWrite::WriteFailed;
}

}  // namespace rt
