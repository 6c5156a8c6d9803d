#pragma once
// Programs started from an open file in an open folder: neither the program
// nor its working folder is looked up by path again.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rt {

struct ProgramStart {
    int program = -1;                    // the program's file, opened (O_PATH is enough)
    int folder = -1;                     // its working folder, opened
    std::vector<std::string> arguments;  // after the program's own name
    std::string name;                    // its own name, as it sees it
    bool detached = false;               // never waited for; no process is left to reap
};

// Starts the program with standard input, output and error on /dev/null.
// Its process id (0 when detached), or nothing when it could not be started.
std::optional<pid_t> StartProgram(const ProgramStart& start);

// Waits for the process: its exit code, or -1 when a signal ended it. With a
// limit, one still running then is killed, and -1 is returned.
int WaitForProgram(pid_t process, std::optional<std::chrono::milliseconds> limit = std::nullopt);

}  // namespace rt
