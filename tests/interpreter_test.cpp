/*
 * Tests the vellumo-cmd interpreter of update scripts. First come its pure parts: splitting GBK
 * bytes into lines, parsing each line into a command kind with its file names, and the rule that a
 * name be a plain name of the current folder. UpdateScriptTest then runs real scripts in a
 * temporary folder. It does so either through RunCommandLine or by starting the interpreter binary
 * beside the test, there optionally under strace, which fails or kills one system call. It checks
 * which processes end, which files remain, and what the program's path holds.
 */
#include "command_line.h"
#include "script.h"
#include "script_folder.h"
#include "text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using vcmd::CommandKind;

// Joins the lines with CRLF and no line end after the last, then converts to GBK; value() requires
// the conversion to succeed. Example: {"@echo off", "Exit"} gives the bytes of "@echo
// off\r\nExit".
rt::ByteSet Gbk(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return rt::ToGbk(text).value().bytes;
}

// Lines end at each line feed, with a CR before it dropped. A final line feed leaves an empty last
// line, and an empty script is one empty line, not zero lines.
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

// Taskkill counts only with both /f and /im. Echo counts only as "echo off". "exit" ignores its
// arguments, and a name runs to the end of the line, spaces included. A refused line still reports
// the names it found, so the reason can be shown.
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
        // The second argument is the script's own name, which stands in for %0: "Del %0" parses to
        // Delete of "5update.bat".
        const auto command = vcmd::ParseLine(c.line, "5update.bat");
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.names, c.names);
    }
}

// Any ".." refuses a name, even inside it as in "a..b", as do a separator of either kind, a drive
// colon and a leading space; non-ASCII letters and inner spaces are kept.
TEST(ScriptParseTest, OnlyPlainFileNamesOfTheCurrentDirectory)
{
    // clang-format off
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"Vellumo.exe", true}, {"5update.bat", true}, {"证件.exe", true}, {"two words", true},
        {"", false},           {".", false},          {"..", false},      {"a..b", false},
        {"../x", false},       {"x/y", false},        {"/x", false},      {"x\\y", false},
        {"C:x", false},        {" x", false},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(vcmd::IsPlainFileName(c.name), c.plain) << c.name;
}

// A folder with the files of an update, the running stand-in for the program
// and the script that replaces it.
class UpdateScriptTest : public testsupport::ScriptFolderTest {
protected:
    // Writes the lines as GBK to 5update.bat in the fixture's folder and returns RunCommandLine's
    // status for it, 0 when the script ran through.
    int RunScript(const std::vector<std::string>& lines)
    {
        const QString script = folder.filePath("5update.bat");
        const auto bytes = Gbk(lines);
        Write(script, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        return rt::RunCommandLine(script.toStdString(), true, 1);
    }
};

// Runs once with an ASCII name and once with a Chinese one, so that names are matched on their GBK
// form as well.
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

        // The download: a program that records its process and session, and
        // reports its window as the program does.
        Write(folder.filePath("RIVIDI5.exe.tmp"),
              "#!/bin/sh\necho $$ > mark.part\ncat /proc/self/stat >> mark.part\nmv mark.part mark\necho 1 >&3\n",
              true);

        // The order of the real update: kill the program, delete it, rename the download into its
        // place, start it, delete the script itself, exit.
        const int code = RunScript({"@echo off", "Taskkill /f /im " + name, "Del " + name,
                                    "ren RIVIDI5.exe.tmp " + name, "start " + name, "Del %0", "Exit"});
        EXPECT_EQ(code, 0);

        EXPECT_TRUE(running.waitForFinished(5000));
        // CrashExit: the program in the folder ended by a signal. The two copies below, with
        // another name or in another folder, must still be running.
        EXPECT_EQ(running.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(other.state(), QProcess::Running);
        EXPECT_EQ(elsewhere.state(), QProcess::Running);

        ASSERT_TRUE(WaitForFile(folder.filePath("mark")));
        const auto mark = QString::fromUtf8(Read(folder.filePath("mark"))).split('\n');
        ASSERT_GE(mark.size(), 2);
        // /proc/self/stat reads "pid (comm) state ppid pgrp session ..."; comm may hold spaces or
        // parentheses, so the cut is after the last ')'. Example: "1234 (sh) S 1 1234 1234" gives
        // S, 1, 1234, 1234, and fields[3] is the session 1234. It equals the pid only for a
        // session leader.
        const auto fields = mark[1].mid(mark[1].lastIndexOf(')') + 2).split(' ');
        ASSERT_GE(fields.size(), 4);
        EXPECT_EQ(fields[3], mark[0].trimmed()) << "the new program leads a session of its own";
        EXPECT_NE(fields[3].toLongLong(), static_cast<long long>(::getsid(0)));

        // The path now holds the download itself, still executable, while the .tmp name and the
        // script are gone.
        EXPECT_TRUE(Read(program).startsWith("#!/bin/sh"));
        EXPECT_TRUE(QFileInfo(program).isExecutable());
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("RIVIDI5.exe.tmp")));
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("5update.bat")));
        EXPECT_EQ(Read(sameNameElsewhere), Read("/bin/sleep"));

        // The copies that had to survive are ended here, so that the next stem starts with no
        // stray sleepers.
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

// The program is a copy of /bin/sh. It runs the interpreter in the foreground, then would touch
// "survived". Taskkill ends it mid-wait, so "survived" must never appear, while the interpreter
// must finish: start the new program and delete the script.
TEST_F(UpdateScriptTest, EndsTheProgramWaitingForItAndStillFinishes)
{
    // The program: a shell under the program's name that runs the script in
    // the foreground and waits for it, as the program does.
    const std::string name = UniqueName("vlm-waiting");
    const QString qname = QString::fromStdString(name);
    const QString program = folder.filePath(qname);
    ASSERT_TRUE(QFile::copy("/bin/sh", program));
    ASSERT_TRUE(QFile(program).setPermissions(QFile(program).permissions() | QFileDevice::ExeOwner));
    Write(folder.filePath("RIVIDI5.exe.tmp"), "#!/bin/sh\ntouch restarted\necho 1 >&3\n", true);
    const QString script = folder.filePath("5update.bat");
    const auto bytes = Gbk({"@echo off", "Taskkill /f /im " + name, "Del " + name, "ren RIVIDI5.exe.tmp " + name,
                            "start " + name, "Del %0", "Exit"});
    Write(script, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));

    QProcess waiting;
    waiting.setWorkingDirectory(folder.path());
    // With -c, the next words become $0 and $1: here the interpreter's path and the script.
    waiting.start(program, {"-c", "\"$0\" \"$1\"; touch survived",
                            QCoreApplication::applicationDirPath() + "/vellumo-cmd", script});
    ASSERT_TRUE(waiting.waitForStarted());
    ASSERT_TRUE(waiting.waitForFinished(10000));
    EXPECT_EQ(waiting.exitStatus(), QProcess::CrashExit);

    // "restarted" only shows that the new program ran. The script's own removal can come later, so
    // it is polled for up to ten seconds in steps of 20 ms.
    ASSERT_TRUE(WaitForFile(folder.filePath("restarted")));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (QFileInfo::exists(script) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(QFileInfo::exists(script));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("survived")));
    // The path holds the download byte for byte, not the shell copy that was killed.
    EXPECT_EQ(Read(program), QByteArray("#!/bin/sh\ntouch restarted\necho 1 >&3\n"));
}

// What vellumo-cmd said and how it ended.
struct InterpreterRun {
    // Stays -1 when the interpreter timed out, never started or ended by a signal.
    int status = -1;
    QString errors;
};

QString Interpreter() { return QCoreApplication::applicationDirPath() + "/vellumo-cmd"; }

// Runs the interpreter on the script; with an injection, under strace, which
// fails or kills one system call of it (and of what it starts).
InterpreterRun RunInterpreter(const QStringList& arguments, const QString& syscall = {}, const QString& injection = {})
{
    QProcess process;
    if (syscall.isEmpty()) {
        process.setProgram(Interpreter());
        process.setArguments(arguments);
    } else {
        process.setProgram("strace");
        process.setArguments(QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e",
                                         "inject=" + syscall + ":" + injection, Interpreter()} +
                             arguments);
    }
    process.start();
    if (!process.waitForStarted() || !process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// The same GBK script bytes as Gbk, in the form Write takes.
QByteArray GbkBytes(const std::vector<std::string>& lines)
{
    const auto bytes = Gbk(lines);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A script is checked whole before any line of it runs: a line that is no
// command of ours, names a file outside the folder or is not GBK stops it
// all, with a word on standard error and status 1.
TEST_F(UpdateScriptTest, ARefusedLineRunsNothingAndSaysWhy)
{
    Write(root.filePath("outside.txt"), "outside");
    ASSERT_TRUE(folder.mkdir("sub"));
    const QByteArray deleteLocal = "@echo off\r\nDel local.txt\r\n";
    const struct {
        const char* label;
        QByteArray script;
        const char* said;
    } cases[] = {
        {"parent folder", deleteLocal + "Del ../outside.txt", "outside the folder"},
        {"backslash parent", deleteLocal + "Del ..\\outside.txt", "outside the folder"},
        {"sub folder", deleteLocal + "Del sub/inside.txt", "outside the folder"},
        {"absolute path", deleteLocal + "Del " + root.filePath("outside.txt").toUtf8(), "outside the folder"},
        {"rename out", deleteLocal + "ren local.txt ../moved.txt", "outside the folder"},
        {"start outside", deleteLocal + "start ../outside.txt", "outside the folder"},
        {"unknown command", deleteLocal + "format c: /q", "no command of ours"},
        {"echo text", deleteLocal + "echo hello", "no command of ours"},
        {"a byte no GBK has", deleteLocal + "Del kept\xff.txt\r\nExit", "not GBK"},
        {"a lone lead byte", deleteLocal + "Del \x81", "not GBK"},
    };
    // Every script first deletes local.txt, which is rewritten each round. If local.txt is still
    // "local" afterwards, not even the lines before the refused one ran. The last two cases carry
    // bytes that their labels call invalid in GBK.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Write(folder.filePath("local.txt"), "local");
        Write(folder.filePath("5update.bat"), c.script);
        const InterpreterRun run = RunInterpreter({folder.filePath("5update.bat")});
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.errors.contains(c.said)) << run.errors.toStdString();
        EXPECT_EQ(Read(folder.filePath("local.txt")), QByteArray("local"));
        EXPECT_EQ(Read(root.filePath("outside.txt")), QByteArray("outside"));
        EXPECT_TRUE(QFileInfo::exists(folder.filePath("5update.bat")));
        // "start outside" must not even make the outside file executable, and "rename out" must
        // never create moved.txt.
        EXPECT_FALSE(QFileInfo(root.filePath("outside.txt")).isExecutable());
    }
    EXPECT_FALSE(QFileInfo::exists(root.filePath("moved.txt")));
}

// Only a regular file of the folder is read as a script, and only a small
// one: a device, a FIFO or a link is refused at once, never waited on.
TEST_F(UpdateScriptTest, OnlyASmallRegularFileIsReadAsAScript)
{
    Write(folder.filePath("real.bat"), "@echo off\r\nExit");
    ASSERT_TRUE(QFile::link(folder.filePath("real.bat"), folder.filePath("link.bat")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("fifo.bat")).constData(), 0600), 0);
    // Some 70 KiB of spaces, above the size the interpreter accepts for a script.
    Write(folder.filePath("large.bat"), "@echo off\r\n" + QByteArray(70 * 1024, ' ') + "\r\nExit");
    const struct {
        const char* label;
        QStringList arguments;
        int status;
        const char* said;
    } cases[] = {
        {"a plain script", {folder.filePath("real.bat")}, 0, ""},
        {"/dev/zero", {"/dev/zero"}, 3, "not a regular file"},
        {"a FIFO", {folder.filePath("fifo.bat")}, 3, "not a regular file"},
        {"a link to a script", {folder.filePath("link.bat")}, 3, "link"},
        {"too large", {folder.filePath("large.bat")}, 3, "too large"},
        {"missing", {folder.filePath("missing.bat")}, 3, "No such file"},
        {"no script named", {}, 2, "usage"},
        {"two scripts named", {folder.filePath("real.bat"), folder.filePath("real.bat")}, 2, "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const InterpreterRun run = RunInterpreter(c.arguments);
        // Status 3 refuses the script file itself and 2 a wrong argument count. Standard error is
        // empty exactly when the status is 0.
        EXPECT_EQ(run.status, c.status);
        // Case is ignored, so "usage" and "No such file" match however the interpreter capitalises
        // them; an empty word matches anything.
        EXPECT_TRUE(run.errors.contains(c.said, Qt::CaseInsensitive)) << run.errors.toStdString();
        EXPECT_EQ(run.errors.isEmpty(), c.status == 0);
    }
}

// start runs only a regular file of the folder that is executable already,
// never through a link, and makes nothing executable.
TEST_F(UpdateScriptTest, StartRunsOnlyAnExecutableRegularFileOfTheFolder)
{
    // "text" has the same content but no execute bit, and the links point at a runnable file
    // inside the folder and outside it.
    Write(folder.filePath("runs"), "#!/bin/sh\ntouch ran\n", true);
    Write(folder.filePath("text"), "#!/bin/sh\ntouch ran\n");
    Write(root.filePath("outside"), "#!/bin/sh\ntouch ran\n", true);
    ASSERT_TRUE(QFile::link(folder.filePath("runs"), folder.filePath("link-inside")));
    ASSERT_TRUE(QFile::link(root.filePath("outside"), folder.filePath("link-outside")));
    ASSERT_TRUE(folder.mkdir("a-folder"));
    const struct {
        const char* name;
        bool runs;
        const char* said;
    } cases[] = {
        {"runs", true, ""},
        {"text", false, "not executable"},
        {"link-inside", false, "link"},
        {"link-outside", false, "link"},
        {"a-folder", false, "not a regular file"},
        {"missing", false, "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.filePath("ran"));
        Write(folder.filePath("5update.bat"), GbkBytes({"@echo off", std::string("start ") + c.name, "Exit"}));
        const InterpreterRun run = RunInterpreter({folder.filePath("5update.bat")});
        // A refused start ends the script with status 1, unlike the 3 for a refused script file.
        EXPECT_EQ(run.status, c.runs ? 0 : 1);
        EXPECT_TRUE(run.errors.contains(c.said, Qt::CaseInsensitive)) << run.errors.toStdString();
        // Where the start should run, the "ran" file is waited for. Elsewhere it must be absent
        // right away.
        EXPECT_EQ(c.runs ? WaitForFile(folder.filePath("ran")) : QFileInfo::exists(folder.filePath("ran")), c.runs);
    }
    // Refusing "text" left it as it was, not executable.
    EXPECT_FALSE(QFileInfo(folder.filePath("text")).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(root.filePath("ran")));
}

// The update script's file steps, each failed (EIO) or killed where it
// begins: at every moment the program's path holds a whole program, the old
// or the new. Where the interpreter lives on, the old program is put back
// and started, told, unless the new one has shown its window.
TEST_F(UpdateScriptTest, AFailureOrAKillAtEachFileStepLeavesTheOldOrTheNewProgram)
{
    // Skips where strace cannot run even "true", since every case needs it.
    if (QProcess::execute("strace", {"-o", "/dev/null", "true"}) != 0) GTEST_SKIP() << "strace cannot trace here";
    const QByteArray newBuild = Read(VELLUMO_NEW_BUILD);
    const QByteArray oldBuild = newBuild + "an older build";  // runs the same, reads apart
    enum Holds { Old, New };
    const struct {
        const char* label;
        const char* syscall;
        const char* injection;
        Holds holds;
        // An empty string expects no note at all.
        const char* notes;  // what the started programs noted; nullptr: not looked at
    } cases[] = {
        {"the swap fails", "renameat2", "error=EIO", Old, "told: update failed\n"},
        {"killed at the swap", "renameat2", "signal=KILL", Old, ""},
        {"the new program cannot be started", "execveat", "error=EIO:when=1", Old, nullptr},
        {"the new program is killed as it starts", "execveat", "signal=KILL:when=1", Old, nullptr},
        {"the old program's removal fails", "unlinkat", "error=EIO:when=1", New, "started\n"},
        {"killed at the old program's removal", "unlinkat", "signal=KILL:when=1", New, "started\n"},
        {"the script's removal fails", "unlinkat", "error=EIO:when=2", New, "started\n"},
        {"killed at the script's removal", "unlinkat", "signal=KILL:when=2", New, "started\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Every file is cleared, so that a "restarted" or script left by the case before cannot
        // count for this one.
        for (const auto& name : folder.entryList(QDir::Files)) QFile::remove(folder.filePath(name));
        const std::string name = UniqueName("vlm-step");
        const QString program = folder.filePath(QString::fromStdString(name));
        Write(program, oldBuild, true);
        Write(folder.filePath("RIVIDI5.exe.tmp"), newBuild, true);
        Write(folder.filePath("5update.bat"),
              GbkBytes({"@echo off", "Taskkill /f /im " + name, "Del " + name, "ren RIVIDI5.exe.tmp " + name,
                        "start " + name, "Del %0", "Exit"}));
        const InterpreterRun run = RunInterpreter({folder.filePath("5update.bat")}, c.syscall, c.injection);
        // Every case ends non-zero, including a killed interpreter, whose status is -1.
        EXPECT_NE(run.status, 0);
        // Whatever failed, the path holds one whole build, never a mix or nothing.
        EXPECT_EQ(Read(program), c.holds == Old ? oldBuild : newBuild);
        if (c.notes) {
            // Where a note is due, "restarted" is waited for. Then 200 ms pass so that late notes
            // land before the content is compared.
            if (*c.notes) WaitForFile(folder.filePath("restarted"));
            std::this_thread::sleep_for(200ms);
            EXPECT_EQ(Read(folder.filePath("restarted")), QByteArray(c.notes));
        }
    }
}

}  // namespace
