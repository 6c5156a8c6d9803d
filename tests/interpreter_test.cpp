#include "command_line.h"
#include "script_folder.h"
#include "script.h"
#include "text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using vcmd::CommandKind;

rt::ByteSet Gbk(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return rt::ToGbk(text).value().bytes;
}

TEST(ScriptLinesTest, GbkLinesSeparatedByCrLf)
{
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"no line end after the last", "@echo off\r\nExit", {"@echo off", "Exit"}},
        {"bare line feeds", "Del a\nDel b\n", {"Del a", "Del b", ""}},
        {"GBK name", "start \xd6\xa4\xbc\xfe.exe\r\nExit", {"start 证件.exe", "Exit"}},
        {"empty script", "", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rt::ByteSet bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(vcmd::ScriptLines(bytes), c.lines);
    }
}

TEST(ScriptParseTest, CommandsOfTheUpdateScript)
{
    const struct {
        std::string line;
        CommandKind kind;
        std::vector<std::string> names;
    } cases[] = {
        {"@echo off", CommandKind::Nothing, {}},
        {"echo off", CommandKind::Nothing, {}},
        {"", CommandKind::Nothing, {}},
        {"   ", CommandKind::Nothing, {}},
        {"echo hello", CommandKind::Unknown, {}},
        {"Taskkill /f /im Vellumo.exe", CommandKind::Taskkill, {"Vellumo.exe"}},
        {"TASKKILL /F /IM 证件 工具", CommandKind::Taskkill, {"证件 工具"}},
        {"Taskkill /im Vellumo.exe", CommandKind::Unknown, {}},
        {"Taskkill /pid 1", CommandKind::Unknown, {}},
        {"Del Vellumo.exe", CommandKind::Delete, {"Vellumo.exe"}},
        {"del \"two words.exe\"", CommandKind::Delete, {"two words.exe"}},
        {"Del %0", CommandKind::Delete, {"5update.bat"}},
        {"ren RIVIDI5.exe.tmp Vellumo.exe", CommandKind::Rename, {"RIVIDI5.exe.tmp", "Vellumo.exe"}},
        {"ren RIVIDI5.exe.tmp 新 版", CommandKind::Rename, {"RIVIDI5.exe.tmp", "新 版"}},
        {"start Vellumo.exe", CommandKind::Start, {"Vellumo.exe"}},
        {"Exit", CommandKind::Exit, {}},
        {"exit /b 3", CommandKind::Exit, {}},
        {"format c:", CommandKind::Unknown, {}},
        {"Del ../outside.txt", CommandKind::Refused, {"../outside.txt"}},
        {"Del sub/inside.txt", CommandKind::Refused, {"sub/inside.txt"}},
        {"Del ..", CommandKind::Refused, {".."}},
        {"Del", CommandKind::Refused, {""}},
        {"ren a ../b", CommandKind::Refused, {"a", "../b"}},
        {"ren ..\\a b", CommandKind::Refused, {"..\\a", "b"}},
        {"start /bin/sh", CommandKind::Refused, {"/bin/sh"}},
        {"Taskkill /f /im ../x", CommandKind::Refused, {"../x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto command = vcmd::ParseLine(c.line, "5update.bat");
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.names, c.names);
    }
}

TEST(ScriptParseTest, OnlyPlainFileNamesOfTheCurrentDirectory)
{
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"Vellumo.exe", true}, {"5update.bat", true}, {"证件.exe", true}, {"two words", true},
        {"", false},           {".", false},          {"..", false},      {"a..b", false},
        {"../x", false},       {"x/y", false},        {"/x", false},      {"x\\y", false},
        {"C:x", false},        {" x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(vcmd::IsPlainFileName(c.name), c.plain) << c.name;
}

// A folder with the files of an update, the running stand-in for the program
// and the script that replaces it.
class UpdateScriptTest : public testsupport::ScriptFolderTest {
protected:
    int RunScript(const std::vector<std::string>& lines)
    {
        const QString script = folder.filePath("5update.bat");
        const auto bytes = Gbk(lines);
        Write(script, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        return rt::RunCommandLine(script.toStdString(), true, 1);
    }
};

TEST_F(UpdateScriptTest, ReplacesTheRunningProgramAndStartsTheNewOne)
{
    for (const std::string stem : {"vlm-standin", "证件工具"}) {
        SCOPED_TRACE(stem);
        const std::string name = UniqueName(stem);
        const QString qname = QString::fromStdString(name);
        const QString program = folder.filePath(qname);

        // The running program, and others that must be left running: one of
        // another name, and one of the same name started from another folder.
        ASSERT_TRUE(QFile::copy("/bin/sleep", program));
        const QString otherName = QString::fromStdString(UniqueName("vlm-other"));
        ASSERT_TRUE(QFile::copy("/bin/sleep", folder.filePath(otherName)));
        const QString sameNameElsewhere = root.filePath(qname);
        ASSERT_TRUE(QFile::copy("/bin/sleep", sameNameElsewhere));
        QProcess running, other, elsewhere;
        running.start(program, {"30"});
        other.start(folder.filePath(otherName), {"30"});
        elsewhere.start(sameNameElsewhere, {"30"});
        ASSERT_TRUE(running.waitForStarted());
        ASSERT_TRUE(other.waitForStarted());
        ASSERT_TRUE(elsewhere.waitForStarted());

        // The download: a program that records its process and session.
        Write(folder.filePath("RIVIDI5.exe.tmp"),
              "#!/bin/sh\necho $$ > mark.part\ncat /proc/self/stat >> mark.part\nmv mark.part mark\n");

        const int code = RunScript({"@echo off", "Taskkill /f /im " + name, "Del " + name,
                                    "ren RIVIDI5.exe.tmp " + name, "start " + name, "Del %0", "Exit"});
        EXPECT_EQ(code, 0);

        EXPECT_TRUE(running.waitForFinished(5000));
        EXPECT_EQ(running.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(other.state(), QProcess::Running);
        EXPECT_EQ(elsewhere.state(), QProcess::Running);

        ASSERT_TRUE(WaitForFile(folder.filePath("mark")));
        const auto mark = QString::fromUtf8(Read(folder.filePath("mark"))).split('\n');
        ASSERT_GE(mark.size(), 2);
        const auto fields = mark[1].mid(mark[1].lastIndexOf(')') + 2).split(' ');
        ASSERT_GE(fields.size(), 4);
        EXPECT_EQ(fields[3], mark[0].trimmed()) << "the new program leads a session of its own";
        EXPECT_NE(fields[3].toLongLong(), static_cast<long long>(::getsid(0)));

        EXPECT_TRUE(Read(program).startsWith("#!/bin/sh"));
        EXPECT_TRUE(QFileInfo(program).isExecutable());
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("RIVIDI5.exe.tmp")));
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("5update.bat")));
        EXPECT_EQ(Read(sameNameElsewhere), Read("/bin/sleep"));

        for (QProcess* left : {&other, &elsewhere}) {
            left->kill();
            left->waitForFinished();
        }
        QFile::remove(folder.filePath("mark"));
        QFile::remove(program);
        QFile::remove(folder.filePath(otherName));
        QFile::remove(sameNameElsewhere);
    }
}

TEST_F(UpdateScriptTest, EndsTheProgramWaitingForItAndStillFinishes)
{
    // The program: a shell under the program's name that runs the script in
    // the foreground and waits for it, as the program does.
    const std::string name = UniqueName("vlm-waiting");
    const QString qname = QString::fromStdString(name);
    const QString program = folder.filePath(qname);
    ASSERT_TRUE(QFile::copy("/bin/sh", program));
    ASSERT_TRUE(QFile(program).setPermissions(QFile(program).permissions() | QFileDevice::ExeOwner));
    Write(folder.filePath("RIVIDI5.exe.tmp"), "#!/bin/sh\ntouch restarted\n");
    const QString script = folder.filePath("5update.bat");
    const auto bytes = Gbk({"@echo off", "Taskkill /f /im " + name, "Del " + name, "ren RIVIDI5.exe.tmp " + name,
                            "start " + name, "Del %0", "Exit"});
    Write(script, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));

    QProcess waiting;
    waiting.setWorkingDirectory(folder.path());
    waiting.start(program, {"-c", "\"$0\" \"$1\"; touch survived",
                            QCoreApplication::applicationDirPath() + "/vellumo-cmd", script});
    ASSERT_TRUE(waiting.waitForStarted());
    ASSERT_TRUE(waiting.waitForFinished(10000));
    EXPECT_EQ(waiting.exitStatus(), QProcess::CrashExit);

    ASSERT_TRUE(WaitForFile(folder.filePath("restarted")));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (QFileInfo::exists(script) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(QFileInfo::exists(script));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("survived")));
    EXPECT_EQ(Read(program), QByteArray("#!/bin/sh\ntouch restarted\n"));
}

TEST_F(UpdateScriptTest, RefusesNamesOutsideTheFolderAndSkipsUnknownCommands)
{
    Write(root.filePath("outside.txt"), "outside");
    Write(root.filePath("target.txt"), "target");
    ASSERT_TRUE(folder.mkdir("sub"));
    Write(folder.filePath("sub/inside.txt"), "inside");
    Write(folder.filePath("local.txt"), "local");
    Write(folder.filePath("renamed.txt"), "renamed");
    Write(folder.filePath("kept.txt"), "kept");

    const int code = RunScript({
        "@echo off",
        "Del ../outside.txt",
        "Del ..\\outside.txt",
        "Del sub/inside.txt",
        "Del " + root.filePath("outside.txt").toStdString(),
        "ren local.txt ../moved.txt",
        "ren ../target.txt stolen.txt",
        "start ../outside.txt",
        "format c: /q",
        "Del sub",
        "ren renamed.txt renamed-now.txt",
        "Del local.txt",
        "Exit",
        "Del kept.txt",
    });
    EXPECT_EQ(code, 0);

    EXPECT_EQ(Read(root.filePath("outside.txt")), QByteArray("outside"));
    EXPECT_EQ(Read(root.filePath("target.txt")), QByteArray("target"));
    EXPECT_FALSE(QFileInfo::exists(root.filePath("moved.txt")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("stolen.txt")));
    EXPECT_EQ(Read(folder.filePath("sub/inside.txt")), QByteArray("inside"));
    EXPECT_FALSE(QFileInfo(root.filePath("outside.txt")).isExecutable());
    // The lines after the refused ones still ran, and nothing after Exit did.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("local.txt")));
    EXPECT_EQ(Read(folder.filePath("renamed-now.txt")), QByteArray("renamed"));
    EXPECT_EQ(Read(folder.filePath("kept.txt")), QByteArray("kept"));
}

}  // namespace
