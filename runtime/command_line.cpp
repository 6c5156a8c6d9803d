#include "command_line.h"

#include <QProcess>

namespace rt {

namespace {
std::function<int(std::string_view, bool)>& Runner()
{
    static std::function<int(std::string_view, bool)> runner;
    return runner;
}
}  // namespace

int RunCommandLine(std::string_view commandLine, bool wait, int)
{
    if (Runner()) return Runner()(commandLine, wait);
    constexpr std::string_view start = "cmd /c start ";
    if (commandLine.starts_with(start)) return OpenAddress(commandLine.substr(start.size())) ? 0 : -1;
    return -1;
}

bool OpenAddress(std::string_view address)
{
    return QProcess::startDetached("xdg-open", {QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()))});
}

void SetCommandRunnerForTesting(std::function<int(std::string_view, bool)> runner)
{
    Runner() = std::move(runner);
}

}  // namespace rt
