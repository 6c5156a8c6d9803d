#include "program_entry.h"

#include "companion_forms.h"
#include "float_env.h"
#include "main_window.h"
#include "program.h"
#include "transfer_globals.h"
#include "windows.h"

void ProgramEntry()
{
    rt::ResetFloatingPointEnvironment();
    InitGlobals();
    rt::RegisterFinaliser(&FreeGlobals);
    RegisterCompanionForms();
    rt::LoadStartWindow(MainWindow());
    rt::RunMessageLoop();
    rt::ExitProgram(0);
}
