// vellumo-cmd: runs the program's batch scripts, such as the update script,
// in a process of its own. Usage: vellumo-cmd SCRIPT

#include "actions.h"
#include "script.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
#ifndef _WIN32
    // The program that waits for the script may be ended by it: the script
    // goes on in a session of its own, deaf to the program's terminal.
    ::setsid();
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::error_code error;
    const std::filesystem::path script = std::filesystem::absolute(argv[1], error);
    if (error) return 1;
    std::filesystem::current_path(script.parent_path(), error);
    if (error) return 1;

    std::ifstream in(script, std::ios::binary);
    if (!in) return 1;
    const rt::ByteSet bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const auto fileName = script.filename().u8string();
    const rt::Text scriptName(fileName.begin(), fileName.end());

    // A script that can't be read as GBK names no file that it means: run none of it.
    const auto lines = vcmd::ScriptLines(bytes);
    if (!lines) return 1;
    for (const auto& line : *lines) {
        const auto command = vcmd::ParseLine(line, scriptName);
        switch (command.kind) {
        case vcmd::CommandKind::Taskkill: vcmd::EndProcessesOf(command.names[0]); break;
        case vcmd::CommandKind::Delete: vcmd::DeleteFileNamed(command.names[0]); break;
        case vcmd::CommandKind::Rename: vcmd::RenameFile(command.names[0], command.names[1]); break;
        case vcmd::CommandKind::Start: vcmd::StartDetached(command.names[0]); break;
        case vcmd::CommandKind::Exit: return 0;
        case vcmd::CommandKind::Nothing:
        case vcmd::CommandKind::Unknown:
        case vcmd::CommandKind::Refused: break;
        }
    }
    return 0;
}
