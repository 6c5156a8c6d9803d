#include "program.h"
#include "program_entry.h"

int main(int argc, char** argv) { return rt::StartProgram(argc, argv, ProgramEntry); }
