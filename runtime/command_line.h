#pragma once
// Runs command lines the way the program writes them for the Windows command
// interpreter: "cmd /c start ADDRESS" opens an address in the default web
// browser; a ".bat" script runs in the program's own interpreter.

#include "text.h"

#include <functional>
#include <optional>

namespace rt {

// Window mode 1 is hidden. With wait, returns the command's exit code, else 0
// once it has started; -1 when it could not start.
int RunCommandLine(std::string_view commandLine, bool wait, int windowMode);

// Opens a web address in the default browser, without passing it through a shell.
bool OpenAddress(std::string_view address);

// True when the interpreter that runs ".bat" scripts is beside the program
// and runs.
bool ScriptInterpreterReady();

// Tests name another interpreter; nullopt restores the one beside the program.
void SetScriptInterpreterForTesting(std::optional<Text> interpreter);

// Tests see the command lines instead of running them; empty restores.
void SetCommandRunnerForTesting(std::function<int(std::string_view commandLine, bool wait)> runner);

}  // namespace rt
