#include "update_script.h"

#include "command_line.h"
#include "files.h"
#include "program.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace {

std::optional<rt::Text> folderForTesting;

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

rt::Text UpdateFolder()
{
    if (folderForTesting) return *folderForTesting;
    return QFileInfo(ToQ(rt::GetExecutablePath())).absolutePath().toStdString();
}

void SetUpdateFolderForTesting(std::optional<rt::Text> folder)
{
    folderForTesting = std::move(folder);
}

rt::Text InUpdateFolder(std::string_view fileName)
{
    return QDir(ToQ(UpdateFolder())).filePath(ToQ(fileName)).toStdString();
}

std::optional<rt::ByteSet> UpdateScriptBytes(const std::function<rt::Text()>& executableName)
{
    const rt::Text lines[] = {
        "@echo off",
        "Taskkill /f /im " + executableName(),
        "Del " + executableName(),
        "ren RIVIDI5.exe.tmp " + executableName(),
        "start " + executableName(),
        "Del %0",
        "Exit",
    };
    rt::Text script;
    for (const auto& line : lines) {
        if (!script.empty()) script += "\r\n";
        script += line;
    }
    std::optional<rt::GbkBytes> gbk = rt::ToGbk(script);
    if (!gbk) return std::nullopt;
    return std::move(gbk->bytes);
}

int WriteAndRunUpdateScript(const std::function<rt::Text()>& executableName)
{
    const std::optional<rt::ByteSet> bytes = UpdateScriptBytes(executableName);
    if (!bytes) return -1;
    const rt::Text script = InUpdateFolder(kScriptFileName);
    rt::WriteBytesToFile(script, *bytes);
    return rt::RunCommandLine("\"" + script + "\"", true, 1);
}

void WriteUpdateScript()
{
    WriteAndRunUpdateScript(&rt::GetExecutableName);
    rt::ExitProgram(0);
}
