#include "command_line.h"

#include "plain_text.h"
#include "services.h"
#include "started_program.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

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

// An open file descriptor, closed with its owner.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The interpreter, opened as a place to run: through the folder when it lies
// there (as it lies beside the program), by its path otherwise. -1 when it is
// no regular file that may run.
int OpenInterpreter(const FolderHandle& folder)
{
    const QFileInfo interpreter(ToQString(CurrentServices().scriptInterpreter));
    if (interpreter.fileName().isEmpty()) return -1;
    const bool beside = interpreter.absolutePath() == QFileInfo(ToQString(folder.path())).absoluteFilePath();
    const int fd = beside ? ::openat(folder.fd(), QFile::encodeName(interpreter.fileName()).constData(),
                                     O_PATH | O_NOFOLLOW | O_CLOEXEC)
                          : ::open(QFile::encodeName(interpreter.absoluteFilePath()).constData(), O_PATH | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
        return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

std::optional<pid_t> StartInterpreter(const FolderHandle& folder, std::vector<std::string> arguments, bool detached)
{
    const OpenFile interpreter(OpenInterpreter(folder));
    if (interpreter.fd() < 0) return std::nullopt;
    const std::string name = QFileInfo(ToQString(CurrentServices().scriptInterpreter)).fileName().toStdString();
    return StartProgram({interpreter.fd(), folder.fd(), std::move(arguments), name, detached});
}

int RunScript(std::string_view script, bool wait, const FolderHandle* given)
{
    // The script is named to the interpreter within its folder, which is its
    // working folder too.
    const QFileInfo scriptFile(ToQString(script));
    const FolderHandle own = given
                                 ? FolderHandle()
                                 : FolderHandle(QFileInfo(scriptFile.absolutePath()).canonicalFilePath().toStdString());
    const FolderHandle& folder = given ? *given : own;
    const std::string name = QFile::encodeName(scriptFile.fileName()).toStdString();
    struct stat info {};
    if (!folder || ::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return -1;
    const auto started = StartInterpreter(folder, {name}, !wait);
    if (!started) return -1;
    return wait ? WaitForProgram(*started) : 0;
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

bool ScriptInterpreterReady(const FolderHandle& folder)
{
    // Called without a script, it says how to call it and ends with status 2.
    const auto started = StartInterpreter(folder, {}, false);
    return started && WaitForProgram(*started, std::chrono::seconds(5)) == 2;
}

namespace {

// Opens addresses ("cmd /c start ADDRESS") and runs ".bat" scripts; nothing else.
class ProcessCommandRunner final : public CommandRunner {
public:
    int Run(std::string_view commandLine, bool wait, const FolderHandle* scriptFolder) override;
};

int ProcessCommandRunner::Run(std::string_view commandLine, bool wait, const FolderHandle* scriptFolder)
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
    if (EndsWithNoCase(script, ".bat") || EndsWithNoCase(script, ".cmd")) return RunScript(script, wait, scriptFolder);
    return -1;
}

}  // namespace

CommandRunner& SystemCommandRunner()
{
    static ProcessCommandRunner runner;
    return runner;
}

int RunCommandLine(std::string_view commandLine, bool wait, int windowMode, const FolderHandle* scriptFolder)
{
    (void)windowMode;  // every command runs hidden
    return CurrentServices().commandRunner->Run(commandLine, wait, scriptFolder);
}

}  // namespace rt
