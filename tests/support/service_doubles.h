#pragma once
// Stand-ins for the program's services. Each does what the system's does
// until a test gives it answers; an empty function puts the system's back.
// The test binary installs them once, and its reset point clears the answers
// after every test.

#include "dialog_requests.h"
#include "services.h"
#include "text.h"
#include "transfer.h"
#include "update_places.h"

#include <functional>
#include <optional>
#include <string_view>

namespace testsupport {

// Installs the stand-ins in place of the system's services, and the update's
// built-in places.
void InstallServiceDoubles();
// No answers, the default transfer bounds, the interpreter beside the test
// binary and the update's built-in places, as the program starts with them.
void ResetServiceDoubles();

void FixClock(std::function<rt::DateTime()> clock);
// The chosen name, or nothing for a cancel.
void AnswerFileDialogs(std::function<std::optional<rt::Text>(const rt::FileDialogRequest&)> answer);
void AnswerMessageBoxes(std::function<int(const rt::MessageBoxRequest&)> answer);
// Sees the command lines instead of running them.
void RunCommandsWith(std::function<int(std::string_view commandLine, bool wait)> runner);
// Called with each command line just before it runs (or is seen).
void BeforeCommandsRun(std::function<void(std::string_view commandLine)> hook);
// Must not return (throw) to keep the process.
void EndProcessWith(std::function<void(int code)> end);

// Shorter bounds for transfers; nullopt for the default ones.
void UseTransferLimits(std::optional<rt::TransferLimits> limits);
// A certificate authority trusted besides the system's; nullopt for none.
void TrustCa(std::optional<rt::Text> caFile);
// Another script interpreter; nullopt for the one beside the test binary.
void UseScriptInterpreter(std::optional<rt::Text> interpreter);

// The update's servers, folder and program name; nullopt for the built-in one.
void UseServers(std::optional<maker::Servers> servers);
void UseUpdateFolder(std::optional<rt::Text> folder);
void UseProgramName(std::optional<rt::Text> name);

}  // namespace testsupport
