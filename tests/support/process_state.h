#pragma once
// The one place where what a test changed in the process is put back, run by
// the test binary after every test, so that no test sees another's leftovers
// whatever the order and however the test ended.

namespace testsupport {

// Closes and deletes the windows a test left, waits for a started update
// check, ends the update's transfer and frees its globals, and puts every
// replaced service (clock, dialogs, command runner, servers, folders, exit)
// back as the program starts with them.
void ResetProcessState();

}  // namespace testsupport
