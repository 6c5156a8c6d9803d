/*
 * Starts a program by forking a child that enters the opened folder and runs the opened file
 * through execveat with an empty path, so neither is looked up by name again. The parent learns
 * whether the exec happened from a close-on-exec pipe: the child writes its errno there on
 * failure, and a successful exec closes it unwritten. Detached starts fork again after setsid, and
 * the first child exits at once and is reaped here. WaitForProgram reaps a process, polling when
 * given a limit.
 */
#include "started_program.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rt {

namespace {

// In the child, between fork and exec: only async-signal-safe calls. A
// failed exec is told on the failure pipe.
[[noreturn]] void BecomeProgram(const ProgramStart& start, int null, int failurePipe, char* const argv[])
{
    // Out of the way of the standard descriptors set below.
    const int program = ::fcntl(start.program, F_DUPFD_CLOEXEC, 10);
    if (::fchdir(start.folder) != 0 || program < 0) {
        const int failure = errno;
        (void)!::write(failurePipe, &failure, sizeof failure);
        ::_exit(127);
    }
    if (start.detached) {
        ::setsid();
        // The first child exits 0 only when the grandchild exists, so the parent's wait on it
        // tells whether this fork worked.
        const pid_t grandchild = ::fork();
        if (grandchild != 0) ::_exit(grandchild < 0 ? 127 : 0);
    }
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::syscall(SYS_execveat, program, "", argv, environ, AT_EMPTY_PATH);
    const int failure = errno;
    (void)!::write(failurePipe, &failure, sizeof failure);
    ::_exit(127);
}

}  // namespace

std::optional<pid_t> StartProgram(const ProgramStart& start)
{
    std::string name = start.name;
    std::vector<std::string> arguments = start.arguments;
    // argv points into these copies, which stay valid in the child until the exec.
    std::vector<char*> argv{name.data()};
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return std::nullopt;
    int failurePipe[2];
    if (::pipe2(failurePipe, O_CLOEXEC) != 0) {
        ::close(null);
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) BecomeProgram(start, null, failurePipe[1], argv.data());
    ::close(null);
    ::close(failurePipe[1]);
    // Closed unwritten once the program runs (or, detached, once both the
    // child and its own child have gone).
    int failure = 0;
    // got stays -1 when fork failed; 0 is end of file, the pipe closed by a successful exec; a
    // positive count is an errno written by the child.
    ssize_t got = -1;
    if (child > 0) {
        do {
            got = ::read(failurePipe[0], &failure, sizeof failure);
        } while (got < 0 && errno == EINTR);
    }
    ::close(failurePipe[0]);
    if (child < 0) return std::nullopt;
    if (start.detached) {
        const bool childFailed = WaitForProgram(child) != 0;
        // Example: if the grandchild's exec fails, got is 4 and nothing is returned, even though
        // the first child exited 0.
        if (got != 0 || childFailed) return std::nullopt;
        return 0;
    }
    if (got != 0) {
        WaitForProgram(child);
        return std::nullopt;
    }
    return child;
}

int WaitForProgram(pid_t process, std::optional<std::chrono::milliseconds> limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(process, &status, limit ? WNOHANG : 0);
        if (ended == process) break;
        if (ended < 0 && errno != EINTR) return -1;
        if (limit && ended == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(process, SIGKILL);
                // Reaps the killed process so it is not left unwaited.
                while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {
                }
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace rt
