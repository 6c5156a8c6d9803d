#pragma once
// The script that replaces the running program with the downloaded one, and
// the folder the download and the script go to.

#include "byte_set.h"
#include "text.h"

#include <functional>
#include <optional>
#include <string_view>

// The running program's own folder, so that the script's bare file names name
// the program's own file whichever folder it was started from.
rt::Text UpdateFolder();
// Tests put the download and the script elsewhere; nullopt restores.
void SetUpdateFolderForTesting(std::optional<rt::Text> folder);
// The file of that name in UpdateFolder().
rt::Text InUpdateFolder(std::string_view fileName);

inline constexpr std::string_view kDownloadFileName = "RIVIDI5.exe.tmp";
inline constexpr std::string_view kScriptFileName = "5update.bat";

// The script's seven lines joined by CR LF, without a line end after the
// last, as GBK bytes; nothing when no GBK converter is at hand. The
// executable's name is asked anew for each line that holds it.
std::optional<rt::ByteSet> UpdateScriptBytes(const std::function<rt::Text()>& executableName);

// Writes the script for the name into UpdateFolder() and runs it hidden,
// waiting for it; its exit code, or -1 when no script could be made.
int WriteAndRunUpdateScript(const std::function<rt::Text()>& executableName);

// WriteAndRunUpdateScript for the running program, which the script normally
// ends while it waits; then ExitProgram(0).
[[noreturn]] void WriteUpdateScript();
