#include "command_line.h"

#include "plain_text.h"
#include "services.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace rt {

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string_view Unquoted(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Takes the first blank-separated word off the text.
std::string_view TakeWord(std::string_view& text)
{
    text = Trimmed(text);
    const auto end = std::min(text.find_first_of(" \t"), text.size());
    const auto word = text.substr(0, end);
    text = Trimmed(text.substr(end));
    return word;
}

void Hide(QProcess& process)
{
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

QFileInfo Interpreter() { return QFileInfo(ToQString(CurrentServices().scriptInterpreter)); }

int RunProcess(QProcess& process, bool wait)
{
    Hide(process);
    if (!wait) return process.startDetached() ? 0 : -1;
    process.start();
    if (!process.waitForStarted(-1)) return -1;
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit) return -1;
    return process.exitCode();
}

int RunScript(std::string_view script, bool wait)
{
    const QFileInfo scriptFile(ToQString(script));
    if (!scriptFile.isFile()) return -1;
    QProcess process;
    process.setWorkingDirectory(scriptFile.absolutePath());
    const QFileInfo interpreter = Interpreter();
    if (!interpreter.isFile() || !interpreter.isExecutable()) return -1;
    process.setProgram(interpreter.absoluteFilePath());
    process.setArguments({scriptFile.absoluteFilePath()});
    return RunProcess(process, wait);
}

}  // namespace

bool OpenAddress(std::string_view address)
{
    address = Trimmed(address);
    // Web addresses only: nothing a browser helper would take as an option or
    // as a local file or program.
    const bool web = EqualNoCase(address.substr(0, 7), "http://") || EqualNoCase(address.substr(0, 8), "https://");
    if (!web) return false;
    for (const unsigned char c : address)
        if (c < 0x20 || c == 0x7f) return false;
    QProcess process;
    process.setProgram(QStringLiteral("xdg-open"));
    process.setArguments({ToQString(address)});
    return RunProcess(process, false) == 0;
}

bool ScriptInterpreterReady()
{
    const QFileInfo interpreter = Interpreter();
    if (!interpreter.isFile() || !interpreter.isExecutable()) return false;
    // Called without a script, it says how to call it and ends with status 2.
    QProcess process;
    process.setProgram(interpreter.absoluteFilePath());
    Hide(process);
    process.start();
    if (!process.waitForStarted(5000)) return false;
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 2;
}

namespace {

// Opens addresses ("cmd /c start ADDRESS") and runs ".bat" scripts; nothing else.
class ProcessCommandRunner final : public CommandRunner {
public:
    int Run(std::string_view commandLine, bool wait) override;
};

int ProcessCommandRunner::Run(std::string_view commandLine, bool wait)
{
    std::string_view rest = Trimmed(commandLine);
    std::string_view probe = rest;
    if (EqualNoCase(TakeWord(probe), "cmd") && EqualNoCase(TakeWord(probe), "/c")) rest = probe;

    std::string_view afterStart = rest;
    if (EqualNoCase(TakeWord(afterStart), "start")) {
        // The browser is never waited for.
        return OpenAddress(Unquoted(afterStart)) ? 0 : -1;
    }
    const auto script = Unquoted(rest);
    if (EndsWithNoCase(script, ".bat") || EndsWithNoCase(script, ".cmd")) return RunScript(script, wait);
    return -1;
}

}  // namespace

CommandRunner& SystemCommandRunner()
{
    static ProcessCommandRunner runner;
    return runner;
}

int RunCommandLine(std::string_view commandLine, bool wait, int windowMode)
{
    (void)windowMode;  // every command runs hidden
    return CurrentServices().commandRunner->Run(commandLine, wait);
}

}  // namespace rt
