#include "program_entry.h"

#include "float_env.h"
#include "main_window.h"
#include "program.h"
#include "windows.h"

void ProgramEntry()
{
    rt::ResetFloatingPointEnvironment();
    rt::LoadStartWindow(MainWindow());
    rt::RunMessageLoop();
    rt::ExitProgram(0);
}
