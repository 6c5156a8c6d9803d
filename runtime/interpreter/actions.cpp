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

// Whether the process runs the file: its executable, even when removed or
// replaced since it started, is that very file, not merely one of its name.
bool RunsFile(const std::string& pid, const struct stat& file)
{
    struct stat running {};
    return ::stat(("/proc/" + pid + "/exe").c_str(), &running) == 0 && running.st_dev == file.st_dev &&
           running.st_ino == file.st_ino;
}

bool IsPid(const char* name)
{
    if (!*name) return false;
    for (const char* c = name; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

std::vector<std::string> OurProcessesRunning(const struct stat& file)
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
        if (RunsFile(pid, file)) found.push_back(pid);
    }
    ::closedir(proc);
    return found;
}

#endif

}  // namespace

int EndProcessesOf(const rt::Text& name)
{
#ifdef _WIN32
    (void)name;
    return 0;  // on Windows the system's interpreter runs the scripts
#else
    struct stat file {};
    if (::stat(PathOf(name).c_str(), &file) != 0) return 0;
    const auto victims = OurProcessesRunning(file);
    int ended = 0;
    for (const auto& pid : victims)
        if (::kill(static_cast<pid_t>(std::stol(pid)), SIGKILL) == 0) ++ended;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (const auto& pid : victims) {
        while (RunsFile(pid, file) && std::chrono::steady_clock::now() < deadline)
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
