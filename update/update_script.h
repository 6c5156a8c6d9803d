#pragma once
// The script that replaces the running program with the downloaded one, the
// folder the download and the script go to, and what stops an update.

#include "byte_set.h"
#include "folder_handle.h"
#include "text.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The folder of the update's places.
rt::Text UpdateFolder();
// The file of that name in UpdateFolder().
rt::Text InUpdateFolder(std::string_view fileName);
// UpdateFolder() opened: an update takes every step through it, so that the
// folder it checked is the folder it writes to and runs from.
rt::FolderHandle OpenUpdateFolder();

// The program's name, as the update's places ask it.
rt::Text ProgramName();

inline constexpr std::string_view kDownloadFileName = "RIVIDI5.exe.tmp";
inline constexpr std::string_view kScriptFileName = "5update.bat";

// Why an update does not go on. The program is left as it is.
enum class UpdateRefusal {
    None,
    SharedFolder,      // other users can change the program's folder
    NameNotCarried,    // the script cannot hold the program's name as it is
    ScriptInTheWay,    // 5update.bat is there already (another update's, or planted) or cannot be made
    NoDownload,        // the downloaded program is no longer there
    WorkingFileName,   // the program is named like a file the update makes or deletes
    NoInterpreter,     // vellumo-cmd is not beside the program, or does not run
    ScriptNotWritten,  // the script could not be written whole (a full disk)
    ScriptNotStarted,  // the script was written, but could not be run: removed again
    ScriptFailed,      // the script ran but did not finish; it put the old program back
};
// The message that tells the user.
std::string RefusalMessage(UpdateRefusal refusal);

// True when the script can carry the name as it is: GBK holds it, and both
// the Windows command interpreter and ours read it as this one plain file
// name of the current folder (no blank, line break, control character, path,
// drive, "..", wildcard, quote or character the interpreter acts on).
bool ScriptCanCarryName(std::string_view name);

// True for a name the update's own files take or delete: the download, the
// script, and the download's partial files.
bool IsWorkingFileName(std::string_view name);

// What stops an update before anything is downloaded: the program's open
// folder, its name and the interpreter the script needs.
UpdateRefusal RefusalBeforeDownload(const rt::FolderHandle& folder);

// The script's seven lines joined by CR LF, without a line end after the
// last, as GBK bytes; nothing when it cannot carry a name. The executable's
// name is asked anew for each line that holds it.
std::optional<rt::ByteSet> UpdateScriptBytes(const std::function<rt::Text()>& executableName);

// Writes the script for the name into the open update folder as a new file
// of ours and runs it hidden there, waiting for it. While it exists no other
// script can be written there, so one update at a time works in a folder.
// Refused, with nothing run, when the folder is shared (checked again), a
// name cannot be carried, the script cannot be made new, or the download is
// not (or no longer) a program of this platform.
UpdateRefusal WriteAndRunUpdateScript(const rt::FolderHandle& folder, const std::function<rt::Text()>& executableName);
// The same in OpenUpdateFolder().
UpdateRefusal WriteAndRunUpdateScript(const std::function<rt::Text()>& executableName);

// WriteAndRunUpdateScript for the running program, which the script normally
// ends while it waits; then ExitProgram(0). Returns only with a refusal.
// A script that could not start or did not finish is removed (with the
// download) when it is still there, and said as such.
UpdateRefusal WriteUpdateScript(const rt::FolderHandle& folder);
