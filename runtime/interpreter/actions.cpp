#include "actions.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace vcmd {

namespace {

std::filesystem::path PathOf(const rt::Text& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

#ifndef _WIN32

// The file name of the process's executable; empty when the process is gone,
// a zombie, or not ours to look at.
std::string ExecutableNameOf(const std::string& pid)
{
    char target[4096];
    const auto length = ::readlink(("/proc/" + pid + "/exe").c_str(), target, sizeof target - 1);
    if (length <= 0) return {};
    std::string path(target, static_cast<std::size_t>(length));
    constexpr std::string_view deleted = " (deleted)";  // its file was removed or replaced
    if (path.size() > deleted.size() && path.ends_with(deleted)) path.resize(path.size() - deleted.size());
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsPid(const char* name)
{
    if (!*name) return false;
    for (const char* c = name; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

std::vector<std::string> OurProcessesNamed(const rt::Text& name)
{
    std::vector<std::string> found;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    const auto self = std::to_string(::getpid());
    const uid_t user = ::getuid();
    while (const dirent* entry = ::readdir(proc)) {
        if (!IsPid(entry->d_name) || self == entry->d_name) continue;
        const std::string pid = entry->d_name;
        struct stat info {};
        if (::stat(("/proc/" + pid).c_str(), &info) != 0 || info.st_uid != user) continue;
        if (ExecutableNameOf(pid) == name) found.push_back(pid);
    }
    ::closedir(proc);
    return found;
}

#endif

}  // namespace

int EndProcessesNamed(const rt::Text& name)
{
#ifdef _WIN32
    (void)name;
    return 0;  // on Windows the system's interpreter runs the scripts
#else
    const auto victims = OurProcessesNamed(name);
    int ended = 0;
    for (const auto& pid : victims)
        if (::kill(static_cast<pid_t>(std::stol(pid)), SIGKILL) == 0) ++ended;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (const auto& pid : victims) {
        while (ExecutableNameOf(pid) == name && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ended;
#endif
}

bool DeleteFileNamed(const rt::Text& name)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(PathOf(name), error);
    if (error || std::filesystem::is_directory(status)) return false;
    return std::filesystem::remove(PathOf(name), error) && !error;
}

bool RenameFile(const rt::Text& from, const rt::Text& to)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(PathOf(to), error))) return false;
    if (!std::filesystem::exists(std::filesystem::symlink_status(PathOf(from), error))) return false;
    std::filesystem::rename(PathOf(from), PathOf(to), error);
    return !error;
}

bool StartDetached(const rt::Text& name)
{
#ifdef _WIN32
    (void)name;
    return false;  // on Windows the system's interpreter runs the scripts
#else
    std::error_code error;
    const auto path = std::filesystem::absolute(PathOf(name), error);
    if (error || !std::filesystem::is_regular_file(path, error)) return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    // Executable wherever it is readable.
    const mode_t readable = info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    if (::chmod(path.c_str(), info.st_mode | (readable >> 2)) != 0) return false;

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        std::signal(SIGHUP, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2) ::close(null);
        }
        const std::string program = path.string();
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ::execv(program.c_str(), argv);
        const int failure = errno;
        (void)!::write(report[1], &failure, sizeof failure);
        ::_exit(127);
    }
    ::close(report[1]);
    int failure = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return got == 0;  // the pipe closed on exec
#endif
}

}  // namespace vcmd
