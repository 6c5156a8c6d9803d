#pragma once
// Program start and end, the message loop, and work handed to the
// user-interface thread.

#include <functional>

namespace rt {

// Creates the application and calls the program's entry routine, which ends
// the program through ExitProgram. The program takes no command line: the
// toolkit sees only the program's name, so none of its own options
// (-reverse, -style...) apply. The toolkit's own texts (file dialogs, message
// box buttons) follow the system's language.
int StartProgram(int argc, char** argv, void (*entry)());

// The routine that runs once when the program ends through ExitProgram;
// nullptr for none.
void RegisterFinaliser(void (*finaliser)());

// Runs until the last window has closed or the loop is told to quit.
int RunMessageLoop();

// Runs the finaliser (once), then ends the process with the code through the
// installed process end.
[[noreturn]] void ExitProgram(int code);

// Runs the function on the user-interface thread, from any thread.
void PostToUserInterface(std::function<void()> work);

}  // namespace rt
