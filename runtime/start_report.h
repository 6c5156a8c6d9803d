#pragma once
// What a program started by the update script hands back to it: that its
// window is up, and whether the update it was started after failed.

namespace rt {

// Tells whoever started this process, through the descriptor named in
// VELLUMO_START_REPORT_FD, that the program's window is up; once, and only
// when started so.
void ReportWindowShown();

// True, once, when this process was started as the program put back after
// a failed update (VELLUMO_UPDATE_FAILED).
bool StartedAfterFailedUpdate();

}  // namespace rt
