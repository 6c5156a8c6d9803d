#include "program.h"

#include "services.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace rt {

namespace {

void (*finaliser)() = nullptr;

[[noreturn]] void EndProcess(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

class SystemEnd final : public ProcessEnd {
public:
    void End(int code) override { EndProcess(code); }
};

}  // namespace

ProcessEnd& SystemProcessEnd()
{
    static SystemEnd end;
    return end;
}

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

void RegisterFinaliser(void (*routine)()) { finaliser = routine; }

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
    // Taken before it runs: an exit from inside it does not run it again.
    if (void (*routine)() = std::exchange(finaliser, nullptr)) routine();
    CurrentServices().processEnd->End(code);
    EndProcess(code);
}

void PostToUserInterface(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

}  // namespace rt
