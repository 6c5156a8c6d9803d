#pragma once
// Whether a file is a program that can run in another program's stead.

#include "text.h"

namespace rt {

// True when both files are executables of one kind: ELF files (as on Linux)
// or PE images (as on Windows) of the same word size, byte order and machine,
// meant to be run rather than linked. Given the running program as the model,
// an empty file, a web page or a program for another machine is none.
bool IsProgramLike(const Text& path, const Text& model);

}  // namespace rt
