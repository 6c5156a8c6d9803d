#pragma once
// What the interpreter's commands do to files and processes. Every name is a
// plain file name of the current directory (see IsPlainFileName).

#include "text.h"

namespace vcmd {

// Ends every process of this user whose executable is the file of that name
// in the current directory, never this one and never a program of the same
// name elsewhere, and waits (a few seconds at most) until they are gone. The
// number of processes ended.
int EndProcessesOf(const rt::Text& name);

// Deletes a file (not a folder).
bool DeleteFileNamed(const rt::Text& name);

// Renames a file; fails when the new name is taken.
bool RenameFile(const rt::Text& from, const rt::Text& to);

// Starts the file as a new process in a session of its own, not waited for,
// after making it executable.
bool StartDetached(const rt::Text& name);

}  // namespace vcmd
