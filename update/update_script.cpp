#include "update_script.h"

#include "command_line.h"
#include "files.h"
#include "new_file.h"
#include "program.h"
#include "program_file.h"
#include "shared_folder.h"
#include "update_places.h"

namespace {

// Blanks and separators split a name for cmd; quotes, carets, percent signs
// and the redirections change what a line does; the rest are paths, drives
// and wildcards.
constexpr std::string_view kCharactersNotCarried = " ,;=\"^%&|<>/\\:*?";

// Whether the name's GBK bytes read back as the name: characters GBK lacks
// would come out as '?'.
bool GbkHoldsAsIs(std::string_view name)
{
    const std::optional<rt::GbkBytes> gbk = rt::ToGbk(name);
    return gbk && gbk->replaced == 0 && rt::FromGbk(gbk->bytes) == name;
}

}  // namespace

rt::Text UpdateFolder() { return CurrentUpdatePlaces().folder; }

rt::FolderHandle OpenUpdateFolder() { return rt::FolderHandle(UpdateFolder()); }

rt::Text InUpdateFolder(std::string_view fileName) { return rt::PathInFolder(UpdateFolder(), fileName); }

rt::Text ProgramName() { return CurrentUpdatePlaces().programName(); }

std::string RefusalMessage(UpdateRefusal refusal)
{
    std::string why;
    switch (refusal) {
    case UpdateRefusal::None:
        return {};
    case UpdateRefusal::SharedFolder:
        why = "程序所在的文件夹其他用户也能写入，在那里替换程序并不安全。\r\n"
              "请把程序放到只有你能写入的文件夹后再试。";
        break;
    case UpdateRefusal::NameNotCarried:
        why = "程序的文件名里有更新脚本无法照原样写下的字符（空格、标点、换行或 GBK 以外的字符）。\r\n"
              "请把程序文件改成简单的名字后再试。";
        break;
    case UpdateRefusal::ScriptInTheWay:
        why = "无法写入新的更新脚本 5update.bat：程序所在的文件夹里已经有它（也许另一个更新正在进行），"
              "或者那里不能写入。\r\n"
              "如果没有别的更新在进行，请删除它后再试。";
        break;
    case UpdateRefusal::NoDownload:
        why = "下载的新版本已经不在程序所在的文件夹里，也许另一个更新已经用了它。";
        break;
    case UpdateRefusal::WorkingFileName:
        why = "程序的文件名和更新用到的文件（RIVIDI5.exe.tmp、5update.bat）相同，更新会把程序自己删掉。\r\n"
              "请把程序文件改成别的名字后再试。";
        break;
    case UpdateRefusal::NoInterpreter:
        why = "程序所在的文件夹里没有能运行更新脚本的 vellumo-cmd，或者它无法运行。\r\n"
              "请把 vellumo-cmd 放回程序旁边（或重新安装程序）后再试。";
        break;
    case UpdateRefusal::ScriptNotWritten:
        why = "更新脚本 5update.bat 没能完整写入（也许磁盘已满）。\r\n请腾出磁盘空间后再试。";
        break;
    case UpdateRefusal::ScriptNotStarted:
        why = "更新脚本 5update.bat 无法运行（vellumo-cmd 无法启动），它已被删除。";
        break;
    case UpdateRefusal::ScriptFailed:
        why = "更新脚本没有完成，新版本没有装上，原来的程序仍在原处。";
        break;
    }
    return "无法更新：" + why + "\r\n程序没有被更改。";
}

bool ScriptCanCarryName(std::string_view name)
{
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7f || kCharactersNotCarried.find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return GbkHoldsAsIs(name);
}

bool IsWorkingFileName(std::string_view name)
{
    // The download's name is the prefix of its partial files' names too.
    return name.starts_with(kDownloadFileName) || name == kScriptFileName;
}

UpdateRefusal RefusalBeforeDownload(const rt::FolderHandle& folder)
{
    if (rt::OthersCanWriteFolder(folder)) return UpdateRefusal::SharedFolder;
    const rt::Text name = ProgramName();
    if (!ScriptCanCarryName(name)) return UpdateRefusal::NameNotCarried;
    if (IsWorkingFileName(name)) return UpdateRefusal::WorkingFileName;
    if (!rt::ScriptInterpreterReady(folder)) return UpdateRefusal::NoInterpreter;
    return UpdateRefusal::None;
}

std::optional<rt::ByteSet> UpdateScriptBytes(const std::function<rt::Text()>& executableName)
{
    bool carried = true;
    const auto name = [&] {
        rt::Text n = executableName();
        carried = carried && ScriptCanCarryName(n);
        return n;
    };
    const rt::Text lines[] = {
        "@echo off",
        "Taskkill /f /im " + name(),
        "Del " + name(),
        "ren RIVIDI5.exe.tmp " + name(),
        "start " + name(),
        "Del %0",
        "Exit",
    };
    if (!carried) return std::nullopt;
    rt::Text script;
    for (const auto& line : lines) {
        if (!script.empty()) script += "\r\n";
        script += line;
    }
    std::optional<rt::GbkBytes> gbk = rt::ToGbk(script);
    if (!gbk) return std::nullopt;
    return std::move(gbk->bytes);
}

UpdateRefusal WriteAndRunUpdateScript(const rt::FolderHandle& folder, const std::function<rt::Text()>& executableName)
{
    // Checked again: the folder may have changed during the download.
    if (rt::OthersCanWriteFolder(folder)) return UpdateRefusal::SharedFolder;
    if (IsWorkingFileName(ProgramName())) return UpdateRefusal::WorkingFileName;
    const auto bytes = UpdateScriptBytes(executableName);
    if (!bytes) return UpdateRefusal::NameNotCarried;
    const rt::Text script(kScriptFileName), download(kDownloadFileName);
    switch (rt::WriteNewFile(folder.fd(), script, *bytes)) {
    case rt::NewFileWrite::Written:
        break;
    case rt::NewFileWrite::NameTaken:
        return UpdateRefusal::ScriptInTheWay;
    case rt::NewFileWrite::WriteFailed:
        return UpdateRefusal::ScriptNotWritten;
    }
    // Only a whole program takes the old one's place. No other script can
    // take the download while ours holds the name.
    if (!rt::IsProgramLike(folder.fd(), download, rt::kRunningProgram) ||
        !rt::MakeExecutableLike(folder.fd(), download, rt::kRunningProgram)) {
        rt::RemoveLeftover(folder.fd(), script);
        return UpdateRefusal::NoDownload;
    }
    // The line names the script by its path; the script and the interpreter
    // are taken from the checked folder all the same.
    const int status = rt::RunCommandLine("\"" + InUpdateFolder(kScriptFileName) + "\"", true, 1, &folder);
    if (status == 0) return UpdateRefusal::None;
    // Still here: whatever the script left goes, so that the next update can begin.
    rt::RemoveLeftover(folder.fd(), script);
    rt::RemoveLeftover(folder.fd(), download);
    return status < 0 ? UpdateRefusal::ScriptNotStarted : UpdateRefusal::ScriptFailed;
}

UpdateRefusal WriteAndRunUpdateScript(const std::function<rt::Text()>& executableName)
{
    return WriteAndRunUpdateScript(OpenUpdateFolder(), executableName);
}

UpdateRefusal WriteUpdateScript(const rt::FolderHandle& folder)
{
    if (const auto refusal = WriteAndRunUpdateScript(folder, &ProgramName); refusal != UpdateRefusal::None)
        return refusal;
    rt::ExitProgram(0);
}
