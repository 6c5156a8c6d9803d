#include "program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace rt {

namespace {

void (*finaliser)() = nullptr;
bool finaliserRan = false;

std::function<void(int)>& ExitHook()
{
    static std::function<void(int)> hook;
    return hook;
}

}  // namespace

int StartProgram(int argc, char** argv, void (*entry)())
{
    static char fallbackName[] = "vellumo";
    static char* toolkitArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    static int toolkitArgc = 1;
    static QApplication app(toolkitArgc, toolkitArgv);
    // Without the translations installed the toolkit speaks English.
    static QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale::system(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    entry();
    return 0;
}

void RegisterFinaliser(void (*routine)())
{
    finaliser = routine;
}

int RunMessageLoop()
{
    const int code = QApplication::exec();
    // Quitting closes the windows still open, and the last of them to close
    // asks to quit once more; left queued, that request would end the next
    // event loop (a modal window's) the moment it starts.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    return code;
}

void ExitProgram(int code)
{
    if (finaliser && !finaliserRan) {
        finaliserRan = true;
        finaliser();
    }
    if (ExitHook()) ExitHook()(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

void PostToUserInterface(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void SetExitHookForTesting(std::function<void(int)> hook)
{
    ExitHook() = std::move(hook);
}

void ResetFinaliserForTesting()
{
    finaliser = nullptr;
    finaliserRan = false;
}

}  // namespace rt
