#pragma once
// Whether a file is a whole program that can run in another program's stead.

#include "text.h"

namespace rt {

// True when the file is a whole ELF program for this platform like the
// model: the model's word size, byte order and machine; an executable, or a
// position-independent executable whose interpreter (loader) exists here;
// every program header, every segment, the section header table and every
// section lying within the file. Given the running program as the model, an
// empty file, a web page, a cut-off build, a shared library or a program for
// another machine is none.
bool IsProgramLike(const Text& path, const Text& model);
// The same for the file of that name in the open folder, never through a link.
bool IsProgramLike(int folder, const Text& name, const Text& model);

// Gives the file of that name in the open folder the model's permission bits,
// never through a link; false when it cannot.
bool MakeExecutableLike(int folder, const Text& name, const Text& model);

// The running program's own file as a model: the file it was started from,
// wherever its path leads by now.
inline constexpr char kRunningProgram[] = "/proc/self/exe";

}  // namespace rt
