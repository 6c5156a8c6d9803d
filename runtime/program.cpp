#include "program.h"

#include <QApplication>
#include <QMetaObject>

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
    static QApplication app(argc, argv);
    entry();
    return 0;
}

void RegisterFinaliser(void (*routine)())
{
    finaliser = routine;
}

int RunMessageLoop()
{
    return QApplication::exec();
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
