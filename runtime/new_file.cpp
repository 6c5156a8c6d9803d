#include "new_file.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rt {

#ifdef _WIN32

namespace {

std::wstring Wide(const Text& text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

void RemoveOwn(const Text& path) { DeleteFileW(Wide(path).c_str()); }

}  // namespace

NewFile::NewFile(const Text& path)
{
    if (path.empty()) return;
    // Without FILE_SHARE_DELETE nobody else removes or renames it while open;
    // DELETE access lets MoveOver rename it through this very handle.
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) handle_ = h;
}

NewFile::operator bool() const { return handle_ != nullptr; }

bool NewFile::Write(const void* data, std::size_t size)
{
    if (!handle_ || failed_) return false;
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), at, ask, &written, nullptr) || written == 0) {
            failed_ = true;
            return false;
        }
        at += written;
        size -= written;
    }
    return true;
}

bool NewFile::Flush()
{
    if (!handle_ || !FlushFileBuffers(static_cast<HANDLE>(handle_))) failed_ = true;
    return !failed_;
}

bool NewFile::MoveOver(const Text& path)
{
    if (!handle_) return false;
    const std::wstring name = Wide(path);
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), info->FileNameLength);
    return SetFileInformationByHandle(static_cast<HANDLE>(handle_), FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size())) != 0;
}

void NewFile::Close()
{
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

NewFile::NewFile(NewFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), failed_(std::exchange(other.failed_, false))
{
}

NewFile& NewFile::operator=(NewFile&& other) noexcept
{
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        failed_ = std::exchange(other.failed_, false);
    }
    return *this;
}

bool RemoveLeftover(const Text& path)
{
    const std::wstring name = Wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return false;
    // A file that a run still holds open cannot be deleted. Only the user
    // (and administrators) can write the folders the update works in.
    return DeleteFileW(name.c_str()) != 0;
}

#else

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void RemoveOwn(const Text& path) { ::unlink(path.c_str()); }

}  // namespace

NewFile::NewFile(const Text& path) : path_(path)
{
    if (path.empty()) return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return;
    // Held before it is written. Should another run have taken it for a
    // leftover in the moment before the lock, the name no longer leads here.
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    struct stat held {}, named {};
    const bool stillNamed = ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(held, named);
    if (locked == 0 && stillNamed) {
        fd_ = fd;
        return;
    }
    if (stillNamed) RemoveOwn(path);
    ::close(fd);
}

NewFile::operator bool() const { return fd_ >= 0; }

bool NewFile::Write(const void* data, std::size_t size)
{
    if (fd_ < 0 || failed_) return false;
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd_, at, size);
        if (written < 0 && errno == EINTR) continue;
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

bool NewFile::MoveOver(const Text& path)
{
    if (fd_ < 0 || ::rename(path_.c_str(), path.c_str()) != 0) return false;
    path_ = path;
    return true;
}

void NewFile::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

NewFile::NewFile(NewFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), failed_(std::exchange(other.failed_, false))
{
}

NewFile& NewFile::operator=(NewFile&& other) noexcept
{
    if (this != &other) {
        Close();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        failed_ = std::exchange(other.failed_, false);
    }
    return *this;
}

bool RemoveLeftover(const Text& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    // The lock is free only when no NewFile holds the file. While it exists
    // under this name, no NewFile can be made there anew.
    struct stat held {}, named {};
    const bool removed = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                         SameFile(held, named) && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

#endif

NewFile::~NewFile() { Close(); }

NewFileWrite WriteNewFile(const Text& path, ByteView bytes)
{
    NewFile file(path);
    if (!file) return NewFileWrite::NameTaken;
    const bool written = file.Write(bytes.data(), bytes.size()) && file.Flush();
    file.Close();
    if (written) return NewFileWrite::Written;
    RemoveOwn(path);
    return NewFileWrite::WriteFailed;
}

}  // namespace rt
