#include "program_entry.h"

#include "built_in_pictures.h"
#include "chinese_font_notice.h"
#include "companion_forms.h"
#include "float_env.h"
#include "main_window.h"
#include "picture_lookup.h"
#include "program.h"
#include "start_report.h"
#include "transfer_globals.h"
#include "update_outcome.h"
#include "update_window.h"
#include "window_loading.h"

void ProgramEntry()
{
    rt::ResetFloatingPointEnvironment();
    rt::SetPictureLookup(&BuiltInPicture);
    InitGlobals();
    rt::RegisterFinaliser(&FreeGlobals);
    RegisterCompanionForms();
    RegisterUpdateWindow();
    rt::LoadStartWindow(MainWindow());
    // The update script that started this run waits for word that it is up.
    rt::ReportWindowShown();
    // Told once the window shows, over the boxes it explains.
    rt::PostToUserInterface(&NoticeMissingChineseFont);
    TellIfTheUpdateFailed();
    rt::RunMessageLoop();
    rt::ExitProgram(0);
}
