/*
 * Carries out file and process steps relative to an open folder descriptor: ending this user's
 * processes that run a given file, removing and renaming files, and starting a program from the
 * folder detached from this process. StartDetached opens the file once and forks a child that
 * executes that very descriptor, so a file later put under the same name cannot change what runs.
 * Two pipes link parent and child. One carries an exec error back and closes silently on success
 * through close-on-exec. The other, optional, becomes the program's descriptor 3, where it writes
 * a byte once its window shows. Each step returns an empty Failure on success and a message
 * otherwise.
 */
#include "actions.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vcmd {

namespace {

using namespace std::chrono_literals;

// Gives a message such as "Del a.exe: No such file or directory".
std::string Why(const rt::Text& what, int error) { return what + ": " + std::strerror(error); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the process runs the file: its executable, even when removed or
// replaced since it started, is that very file, not merely one of its name.
bool RunsFile(const std::string& pid, const struct stat& file)
{
    struct stat running {};
    // stat follows /proc/PID/exe to the image the process is running, so device and inode still
    // match a file deleted or replaced since it started.
    return ::stat(("/proc/" + pid + "/exe").c_str(), &running) == 0 && SameFile(running, file);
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
    // When /proc cannot be opened the list is empty, and EndProcessesOf then ends nothing.
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    const auto self = std::to_string(::getpid());
    const uid_t user = ::getuid();
    while (const dirent* entry = ::readdir(proc)) {
        // The current process is skipped, so it never kills itself.
        if (!IsPid(entry->d_name) || self == entry->d_name) continue;
        const std::string pid = entry->d_name;
        struct stat info {};
        // A process counts as ours when its /proc entry is owned by this real user id; one that
        // has just exited fails the stat and is skipped.
        if (::stat(("/proc/" + pid).c_str(), &info) != 0 || info.st_uid != user) continue;
        if (RunsFile(pid, file)) found.push_back(pid);
    }
    ::closedir(proc);
    return found;
}

// Owns one descriptor; Reset closes the held one before taking the next, and -1 means none.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void Reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The environment of this process, with the extra settings.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> out;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view setting = *entry;
        bool overridden = false;
        for (const auto& e : extra)
            overridden = overridden || setting.substr(0, setting.find('=')) == e.substr(0, e.find('='));
        if (!overridden) out.emplace_back(setting);
    }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// In the child: its own session, quiet, the report on descriptor 3, then the
// file itself. Only async-signal-safe calls.
[[noreturn]] void BecomeProgram(int program, int report, int failurePipe, char* const argv[], char* const envp[])
{
    ::setsid();
    // Restores the default handling of these signals, since a signal this process ignores would
    // stay ignored after exec.
    std::signal(SIGHUP, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    // Out of the way of the descriptors set below.
    program = ::fcntl(program, F_DUPFD_CLOEXEC, 10);
    if (report >= 0) report = ::fcntl(report, F_DUPFD, 10);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (null > 2) ::close(null);
    }
    if (report >= 0) {
        ::dup2(report, 3);  // dup2 leaves the copy open across exec
        ::close(report);
    }
    // A script's own interpreter opens it through /proc/self/fd, so it must
    // stay open across exec; a binary is loaded before the descriptor closes.
    char head[2] = {};
    // Only a file starting with "#!" has close-on-exec cleared.
    if (::pread(program, head, 2, 0) == 2 && head[0] == '#' && head[1] == '!') ::fcntl(program, F_SETFD, 0);
    ::syscall(SYS_execveat, program, "", argv, envp, AT_EMPTY_PATH);
    // Reached only when exec failed: errno goes to the parent through the failure pipe and the
    // child exits with 127.
    const int failure = errno;
    (void)!::write(failurePipe, &failure, sizeof failure);
    ::_exit(127);
}

enum class Proof { Shown, Ended };

// Waits for a byte on the report, or the end of the child, or the time.
Proof AwaitProof(pid_t child, int report, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool reportOpen = true;
    while (std::chrono::steady_clock::now() < deadline) {
        if (reportOpen) {
            pollfd wait{report, POLLIN, 0};
            // The 50 ms poll timeout also paces the loop, so the child's state is checked about
            // every 50 ms.
            if (::poll(&wait, 1, 50) > 0) {
                char byte = 0;
                const ssize_t got = ::read(report, &byte, 1);
                if (got == 1) return Proof::Shown;
                if (got == 0) reportOpen = false;  // closed unsaid: its end decides
            }
        } else {
            std::this_thread::sleep_for(50ms);
        }
        int status = 0;
        // Once the child has ended, one last read still catches a byte it wrote just before
        // exiting.
        if (::waitpid(child, &status, WNOHANG) == child) {
            char byte = 0;
            return ::read(report, &byte, 1) == 1 ? Proof::Shown : Proof::Ended;
        }
    }
    return Proof::Shown;  // still running after the wait
}

}  // namespace

Failure EndProcessesOf(int folder, const rt::Text& name)
{
    struct stat file {};
    // AT_SYMLINK_NOFOLLOW makes a link be examined itself, and it is then refused as not a regular
    // file.
    if (::fstatat(folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) {
        // A file that is not there has no processes, so that counts as success.
        if (errno == ENOENT) return std::nullopt;
        return Why("Taskkill " + name, errno);
    }
    if (!S_ISREG(file.st_mode)) return "Taskkill " + name + ": not a program file";
    const auto victims = OurProcessesRunning(file);
    // Every process is sent SIGKILL before any is waited for; kill errors, such as a process
    // already gone, are ignored.
    for (const auto& pid : victims) ::kill(static_cast<pid_t>(std::stol(pid)), SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (const auto& pid : victims) {
        // All processes share one five-second deadline; each is waited for until /proc no longer
        // shows it running the file.
        while (RunsFile(pid, file)) {
            if (std::chrono::steady_clock::now() >= deadline)
                return "Taskkill " + name + ": process " + pid + " did not end";
            std::this_thread::sleep_for(10ms);
        }
    }
    return std::nullopt;
}

Failure DeleteFileNamed(int folder, const rt::Text& name)
{
    if (::unlinkat(folder, name.c_str(), 0) != 0) return Why("Del " + name, errno);
    return std::nullopt;
}

Failure RenameFile(int folder, const rt::Text& from, const rt::Text& to)
{
    // RENAME_NOREPLACE makes this fail with EEXIST when the target exists, unlike ReplaceFile.
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) != 0)
        return Why("ren " + from + " " + to, errno);
    return std::nullopt;
}

Failure ExchangeFiles(int folder, const rt::Text& a, const rt::Text& b)
{
    // Swaps the two names in a single step; both files must exist.
    if (::renameat2(folder, a.c_str(), folder, b.c_str(), RENAME_EXCHANGE) != 0)
        return Why("exchanging " + a + " and " + b, errno);
    return std::nullopt;
}

Failure ReplaceFile(int folder, const rt::Text& from, const rt::Text& to)
{
    // Plain renameat silently replaces an existing target.
    if (::renameat(folder, from.c_str(), folder, to.c_str()) != 0) return Why("ren " + from + " " + to, errno);
    return std::nullopt;
}

Failure StartDetached(int folder, const rt::Text& name, const StartOptions& options)
{
    const rt::Text what = "start " + name;
    // O_NONBLOCK keeps a FIFO from blocking the open. O_NOFOLLOW makes a link fail with ELOOP,
    // which is reported as EMLINK.
    Descriptor program(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (program.get() < 0) return Why(what, errno == ELOOP ? EMLINK : errno);
    struct stat info {};
    if (::fstat(program.get(), &info) != 0) return Why(what, errno);
    if (!S_ISREG(info.st_mode)) return what + ": not a regular file";
    // Any one execute bit is enough here; the exec itself checks permission for this user.
    if (!(info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) return what + ": not executable";

    int failurePipe[2];
    // Both ends are close-on-exec, so in the child the write end closes by itself when exec
    // succeeds.
    if (::pipe2(failurePipe, O_CLOEXEC) != 0) return Why(what, errno);
    Descriptor failureRead(failurePipe[0]), failureWrite(failurePipe[1]);
    int reportPipe[2] = {-1, -1};
    // Without awaitProof the report pipe stays at -1, and BecomeProgram then leaves descriptor 3
    // alone.
    if (options.awaitProof && ::pipe2(reportPipe, O_CLOEXEC) != 0) return Why(what, errno);
    Descriptor reportRead(reportPipe[0]), reportWrite(reportPipe[1]);

    std::vector<std::string> extra;
    if (options.awaitProof) extra.push_back(std::string(kStartReportVariable) + "=3");
    if (options.tellUpdateFailed) extra.push_back(std::string(kUpdateFailedVariable) + "=1");
    std::vector<std::string> environment = ChildEnvironment(extra);
    std::vector<char*> envp;
    // envp points into the strings of environment, which must stay alive until fork has copied
    // them.
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string argv0 = name;
    char* const argv[] = {argv0.data(), nullptr};

    const pid_t child = ::fork();
    if (child < 0) return Why(what, errno);
    if (child == 0) BecomeProgram(program.get(), reportWrite.get(), failureWrite.get(), argv, envp.data());
    // The parent must close its own write ends; otherwise the read below would never see end of
    // file and would block.
    failureWrite.Reset();
    reportWrite.Reset();
    int failure = 0;
    ssize_t got;
    do {
        got = ::read(failureRead.get(), &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    // Zero bytes means exec succeeded. Any bytes mean it failed: the child is reaped, and a
    // partial read is reported as EIO.
    if (got != 0) {
        ::waitpid(child, nullptr, 0);
        return Why(what, got == sizeof failure ? failure : EIO);
    }
    if (!options.awaitProof) return std::nullopt;
    // AwaitProof also answers Shown when the time runs out, so only a program that ends early
    // without reporting counts as a failure.
    if (AwaitProof(child, reportRead.get(), *options.awaitProof) == Proof::Ended)
        return what + ": the program ended before it showed its window";
    return std::nullopt;
}

}  // namespace vcmd
