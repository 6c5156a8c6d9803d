/*
 * Wraps one read-only descriptor that is kept only when fstat shows a regular file, with the size
 * taken at open. Reads go through pread, so no shared file position moves. A move hands over the
 * descriptor and leaves the other object closed.
 */
#include "regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rt {

RegularFile::RegularFile(const Text& path) : RegularFile(AT_FDCWD, path, 0) {}

RegularFile::RegularFile(int folder, const Text& name) : RegularFile(folder, name, O_NOFOLLOW) {}

RegularFile::RegularFile(int folder, const Text& name, int flags)
{
    // An empty name leaves the file not open.
    if (name.empty()) return;
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | flags);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
}

RegularFile::operator bool() const { return fd_ >= 0; }

void RegularFile::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool RegularFile::ReadAt(std::uint64_t offset, void* into, std::size_t count) const
{
    auto* out = static_cast<unsigned char*>(into);
    while (count > 0) {
        // pread may return fewer bytes than asked; the loop carries on from where it stopped and
        // retries interrupted calls, while end of file (0) or an error fails.
        const ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0))
{
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept
{
    // Guarded because on self-assignment Close would shut the descriptor that is about to be kept.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

RegularFile::~RegularFile() { Close(); }

}  // namespace rt
