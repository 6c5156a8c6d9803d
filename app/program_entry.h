#pragma once

// The program's entry routine: prepares the globals, shows the main window,
// runs the message loop and ends the program with exit code 0.
void ProgramEntry();
