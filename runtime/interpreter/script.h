#pragma once
// The commands of the program's batch scripts, as vellumo-cmd reads them.

#include "byte_set.h"
#include "text.h"

#include <optional>
#include <string_view>
#include <vector>

namespace vcmd {

enum class CommandKind {
    Nothing,   // an empty line, or "@echo off"
    Taskkill,  // names[0]: the executable file name
    Delete,    // names[0]
    Rename,    // names[0] to names[1]
    Start,     // names[0]
    Exit,
    Unknown,  // no command of ours: stops the script
    Refused,  // names a file outside the current directory: stops the script
};

struct Command {
    CommandKind kind = CommandKind::Nothing;
    std::vector<rt::Text> names;
};

// The script's lines as texts: GBK bytes, lines ended by CR LF (a bare LF
// counts too). Nothing when no GBK converter is at hand or a byte is no GBK.
std::optional<std::vector<rt::Text>> ScriptLines(rt::ByteView gbkBytes);

// One line as a command; "%0" stands for scriptName. Commands and switches
// are matched without regard to case.
Command ParseLine(std::string_view line, std::string_view scriptName);

// True for a plain file name of the current directory: not empty, no path
// separator, no drive, no "..".
bool IsPlainFileName(std::string_view name);

}  // namespace vcmd
