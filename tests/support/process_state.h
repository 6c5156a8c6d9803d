#pragma once
// The one place where what a test changed in the process is put back, run by
// the test binary after every test, so that no test sees another's leftovers
// whatever the order and however the test ended.

namespace testsupport {

// Closes and deletes the windows a test left, waits for a started update
// check, ends the update's transfer and frees its globals, forgets the
// finaliser, and clears the answers of the service stand-ins (clock, dialogs,
// command runner, process end), putting the transfer bounds and the update's
// places back as the program starts with them.
void ResetProcessState();

}  // namespace testsupport
