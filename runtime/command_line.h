#pragma once
// Runs command lines the way the program writes them for the Windows command
// interpreter: "cmd /c start ADDRESS" opens an address in the default web
// browser; a ".bat" script runs in the program's own interpreter.

#include "folder_handle.h"
#include "text.h"

#include <string_view>

namespace rt {

// Runs the command line through the installed command runner. Window mode 1
// is hidden. With wait, returns the command's exit code, else 0 once it has
// started; -1 when it could not start. A script runs with its folder as the
// working folder, and the interpreter is started from the folder when it lies
// there. With scriptFolder, the script is the file of its name in that open
// folder, wherever the line's path leads; without, its folder is opened once
// by the line's path.
int RunCommandLine(std::string_view commandLine, bool wait, int windowMode, const FolderHandle* scriptFolder = nullptr);

// Opens a web address in the default browser, without passing it through a shell.
bool OpenAddress(std::string_view address);

// True when the installed interpreter that runs ".bat" scripts is there and
// runs, taken from the open folder when it lies there, as RunCommandLine
// would start it for a script of that folder.
bool ScriptInterpreterReady(const FolderHandle& folder);

}  // namespace rt
