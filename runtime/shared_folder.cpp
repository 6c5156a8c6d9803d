#include "shared_folder.h"

#include "folder_handle.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

namespace {

// A group is the user's own when it is the user's private group: the primary
// group, named after the user and listing no one else.
bool GroupOfOthers(gid_t group)
{
    if (group != ::getegid()) return true;
    const long hint = std::max(::sysconf(_SC_GETGR_R_SIZE_MAX), ::sysconf(_SC_GETPW_R_SIZE_MAX));
    std::vector<char> groupBuffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    std::vector<char> userBuffer(groupBuffer.size());
    struct group groupEntry {};
    struct passwd userEntry {};
    struct group* found = nullptr;
    struct passwd* self = nullptr;
    if (::getgrgid_r(group, &groupEntry, groupBuffer.data(), groupBuffer.size(), &found) != 0 || !found ||
        ::getpwuid_r(::geteuid(), &userEntry, userBuffer.data(), userBuffer.size(), &self) != 0 || !self)
        return true;
    const std::string_view user = self->pw_name;
    if (user != found->gr_name) return true;
    for (char** member = found->gr_mem; member && *member; ++member)
        if (user != *member) return true;
    return false;
}

bool OwnerTrusted(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// The POSIX ACL as the kernel stores it in system.posix_acl_access: a 4-byte
// version, then entries of a 16-bit tag, 16-bit permissions and a 32-bit id.
enum AclTag : std::uint16_t { kUser = 0x02, kGroup = 0x08, kMask = 0x10 };
constexpr std::uint16_t kAclWrite = 0x02;
constexpr std::uint32_t kAclVersion = 2;

// The folder's access ACL. A folder opened only as a place (O_PATH) has its
// attributes read through its entry in /proc.
ssize_t ReadAcl(int folder, std::vector<unsigned char>& acl)
{
    const ssize_t size = ::fgetxattr(folder, "system.posix_acl_access", acl.data(), acl.size());
    if (size >= 0 || errno != EBADF) return size;
    const std::string entry = "/proc/self/fd/" + std::to_string(folder);
    return ::getxattr(entry.c_str(), "system.posix_acl_access", acl.data(), acl.size());
}

// True when an ACL entry lets another user, or a group beyond this user's
// own, write. True as well when the ACL cannot be read or understood.
bool AclLetsOthersWrite(int folder)
{
    std::vector<unsigned char> acl(4096);
    const ssize_t size = ReadAcl(folder, acl);
    if (size < 0) return errno != ENODATA && errno != ENOTSUP;  // none: the mode says all
    std::uint32_t version = 0;
    if (size < 4 || (size - 4) % 8 != 0) return true;
    std::memcpy(&version, acl.data(), 4);
    if (version != kAclVersion) return true;
    struct Entry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    std::vector<Entry> entries;
    std::uint16_t mask = 0xffff;  // without a mask, entries count as they are
    for (ssize_t at = 4; at < size; at += 8) {
        Entry e{};
        std::memcpy(&e.tag, &acl[at], 2);
        std::memcpy(&e.permissions, &acl[at + 2], 2);
        std::memcpy(&e.id, &acl[at + 4], 4);
        if (e.tag == kMask) mask = e.permissions;
        entries.push_back(e);
    }
    // Named entries give only what the mask lets through.
    for (const Entry& e : entries) {
        if (!(e.permissions & mask & kAclWrite)) continue;
        if (e.tag == kUser && e.id != ::geteuid()) return true;
        if (e.tag == kGroup && GroupOfOthers(e.id)) return true;
    }
    return false;
}

// Whether another user can change the folder's entries.
bool OthersWrite(int folder, const struct stat& info)
{
    if (info.st_mode & S_IWOTH) return true;
    if ((info.st_mode & S_IWGRP) && GroupOfOthers(info.st_gid)) return true;
    return AclLetsOthersWrite(folder);
}

bool SameFolder(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool OthersCanWriteFolder(const FolderHandle& folder)
{
    struct stat info {};
    if (!folder || ::fstat(folder.fd(), &info) != 0 || !S_ISDIR(info.st_mode)) return true;
    if (!OwnerTrusted(info.st_uid) || OthersWrite(folder.fd(), info)) return true;
    // Every folder above, reached from this one rather than by its path:
    // none lets another user swap the one below it. Opened as places only,
    // so that a folder above that this user may pass but not read still counts.
    int below = folder.fd();
    struct stat belowInfo = info;
    for (;;) {
        const int above = ::openat(below, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (below != folder.fd()) ::close(below);
        if (above < 0) return true;
        below = above;
        struct stat aboveInfo {};
        if (::fstat(above, &aboveInfo) != 0 || !OwnerTrusted(aboveInfo.st_uid)) break;
        if (SameFolder(aboveInfo, belowInfo)) {  // the root: its ".." is itself
            ::close(above);
            return false;
        }
        // A sticky folder keeps others off the entries that are not theirs,
        // and the one below is ours or root's.
        if (OthersWrite(above, aboveInfo) && !(aboveInfo.st_mode & S_ISVTX)) break;
        belowInfo = aboveInfo;
    }
    ::close(below);
    return true;
}

bool OthersCanWriteFolder(const Text& folder)
{
    // The real folder, links resolved: those are the folders the path goes through.
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved) return true;
    const FolderHandle handle{Text(resolved)};
    std::free(resolved);
    return OthersCanWriteFolder(handle);
}

}  // namespace rt
