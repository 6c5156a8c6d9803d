// vellumo-cmd: runs the program's batch scripts, such as the update script,
// in a process of its own. Usage: vellumo-cmd SCRIPT
// Exit status: 0 when every line ran; 1 when a line was refused or failed;
// 2 for a wrong call; 3 when the script cannot be read. Why goes to
// standard error.

#include "run_script.h"
#include "script.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Scripts are a few lines; anything larger is no script of ours.
constexpr std::size_t kMaxScriptBytes = 64 * 1024;

int CannotRead(const std::string& script, const char* why)
{
    std::fprintf(stderr, "vellumo-cmd: %s: %s\n", script.c_str(), why);
    return 3;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellumo-cmd SCRIPT\n");
        return 2;
    }
    // The program that waits for the script may be ended by it: the script
    // goes on in a session of its own, deaf to the program's terminal.
    ::setsid();
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    const std::string script = argv[1];
    const auto slash = script.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "." : script.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? script : script.substr(slash + 1);

    // Every later step goes through the folder opened here.
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fchdir(folder) != 0) return CannotRead(folderPath, std::strerror(errno));
    // Read without waiting (a FIFO never blocks), never through a link.
    const int file = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) return CannotRead(script, std::strerror(errno));
    struct stat info {};
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) return CannotRead(script, "not a regular file");
    if (static_cast<std::size_t>(info.st_size) > kMaxScriptBytes) return CannotRead(script, "too large for a script");
    rt::ByteSet bytes(kMaxScriptBytes + 1);
    std::size_t size = 0;
    for (;;) {
        const ssize_t got = ::read(file, bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return CannotRead(script, std::strerror(errno));
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
        if (size > kMaxScriptBytes) return CannotRead(script, "too large for a script");
    }
    ::close(file);
    bytes.resize(size);

    const auto lines = vcmd::ScriptLines(bytes);
    if (!lines) return CannotRead(script, "not GBK text");
    return vcmd::RunScript(folder, *lines, name, stderr);
}
