#include "shared_folder.h"

#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>

#include <string>
#else
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>
#endif

namespace rt {

#ifdef _WIN32

bool OthersCanWriteFolder(const Text& folder)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), nullptr, 0);
    std::wstring name(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), name.data(), size);
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return true;
    bool shared = acl == nullptr;  // no access list: everyone may do anything
    constexpr ACCESS_MASK kChanges = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | WRITE_DAC |
                                     WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    for (const WELL_KNOWN_SID_TYPE others : {WinWorldSid, WinAuthenticatedUserSid, WinBuiltinUsersSid,
                                             WinBuiltinGuestsSid, WinAnonymousSid}) {
        if (shared) break;
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD sidSize = sizeof sid;
        if (!CreateWellKnownSid(others, nullptr, sid, &sidSize)) continue;
        TRUSTEE_W trustee{};
        BuildTrusteeWithSidW(&trustee, sid);
        ACCESS_MASK rights = 0;
        shared = GetEffectiveRightsFromAclW(acl, &trustee, &rights) != ERROR_SUCCESS || (rights & kChanges) != 0;
    }
    LocalFree(descriptor);
    return shared;
}

#else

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

}  // namespace

bool OthersCanWriteFolder(const Text& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return true;
    const uid_t self = ::geteuid();
    if (info.st_uid != self && info.st_uid != 0) return true;  // its owner may change it at will
    if (info.st_mode & S_IWOTH) return true;
    return (info.st_mode & S_IWGRP) && GroupOfOthers(info.st_gid);
}

#endif

}  // namespace rt
