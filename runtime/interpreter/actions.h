#pragma once
// What the interpreter's commands do to files and processes. Every step goes
// through the handle of the script's folder, never by path again, and every
// name is a plain file name of that folder (see IsPlainFileName).

#include "text.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

namespace vcmd {

// Why a step failed, as one line for standard error; nothing when it worked.
using Failure = std::optional<std::string>;

// Ends every process of this user whose executable is the file of that name
// in the folder, never this one and never a program of the same name
// elsewhere, and waits (a few seconds at most) until they are gone. A name
// that no file has ends nothing.
Failure EndProcessesOf(int folder, const rt::Text& name);

// Deletes a file (not a folder); a link is deleted, not followed.
Failure DeleteFileNamed(int folder, const rt::Text& name);

// Renames a file; fails when the new name is taken.
Failure RenameFile(int folder, const rt::Text& from, const rt::Text& to);

// Swaps two files in one step: each name holds the other's file afterwards,
// and at no moment does either name hold nothing.
Failure ExchangeFiles(int folder, const rt::Text& a, const rt::Text& b);

// Puts `from` in the place of `to` in one step, replacing it.
Failure ReplaceFile(int folder, const rt::Text& from, const rt::Text& to);

// The environment variable that names the descriptor on which a started
// program reports that its window is up, and the one that tells a program
// that the update it was replaced by failed and it was put back.
inline constexpr const char* kStartReportVariable = "VELLUMO_START_REPORT_FD";
inline constexpr const char* kUpdateFailedVariable = "VELLUMO_UPDATE_FAILED";

struct StartOptions {
    // Waits until the program reports its window on the start report, or
    // is still running after this long; nothing: not waited for at all.
    std::optional<std::chrono::milliseconds> awaitProof{};
    // Sets kUpdateFailedVariable for the program.
    bool tellUpdateFailed = false;
};

// Starts the file as a new process in a session of its own, only when it is a
// regular file of the folder that is already executable, never through a
// link. With awaitProof, fails when the program ended before it reported its
// window (it could not be loaded, or it ended at once).
Failure StartDetached(int folder, const rt::Text& name, const StartOptions& options = {});

}  // namespace vcmd
