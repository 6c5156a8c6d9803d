// The update script: its bytes, the folder it runs in, the completion that
// writes and runs it, and its run replacing the program.

#include "files.h"
#include "script.h"
#include "script_folder.h"
#include "service_doubles.h"
#include "support/loopback_h2_server.h"
#include "support/loopback_http_server.h"
#include "unit_registry.h"
#include "update_fixtures.h"
#include "update_script.h"
#include "update_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;
using namespace update_units;

TEST(UpdateScriptBytesTest, SevenLinesJoinedByCrLfAsGbk)
{
    // Each case pairs a name with the exact bytes expected; the Chinese name must appear as the
    // GBK bytes written out here, not as its UTF-8 source text.
    const struct {
        const char* label;
        std::string name;
        std::string bytes;
    } cases[] = {
        {"ASCII", "Vellumo.exe",
         "@echo off\r\nTaskkill /f /im Vellumo.exe\r\nDel Vellumo.exe\r\nren RIVIDI5.exe.tmp Vellumo.exe\r\n"
         "start Vellumo.exe\r\nDel %0\r\nExit"},
        {"Chinese", "证件工具.exe",
         "@echo off\r\nTaskkill /f /im \xd6\xa4\xbc\xfe\xb9\xa4\xbe\xdf.exe\r\n"
         "Del \xd6\xa4\xbc\xfe\xb9\xa4\xbe\xdf.exe\r\n"
         "ren RIVIDI5.exe.tmp \xd6\xa4\xbc\xfe\xb9\xa4\xbe\xdf.exe\r\n"
         "start \xd6\xa4\xbc\xfe\xb9\xa4\xbe\xdf.exe\r\nDel %0\r\nExit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The name source returns the same name on every call.
        const auto bytes = UpdateScriptBytes([&] { return c.name; });
        // An empty result means the name was refused; ASSERT stops before it is dereferenced.
        ASSERT_TRUE(bytes);
        EXPECT_EQ(Bytes(*bytes), c.bytes);
    }
}

TEST(UpdateScriptBytesTest, TheNameIsAskedAnewForEachOfItsFourLines)
{
    int asked = 0;
    const std::string names[] = {"a.exe", "b.exe", "c.exe", "d.exe"};
    // names[asked++ % 4] hands out a, b, c and d in turn, so each line shows which request it
    // took: Taskkill the first, Del the second, ren the third, start the fourth.
    const auto bytes = UpdateScriptBytes([&] { return names[asked++ % 4]; });
    // Four calls for four lines: the name is asked for each line, not asked once and reused.
    EXPECT_EQ(asked, 4);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Bytes(*bytes), "@echo off\r\nTaskkill /f /im a.exe\r\nDel b.exe\r\nren RIVIDI5.exe.tmp c.exe\r\n"
                             "start d.exe\r\nDel %0\r\nExit");
}

// A name the script cannot hold as it is would come out as another name or
// as more than one, or make the interpreter refuse the line: no script then.
TEST(UpdateScriptBytesTest, OnlyNamesTheScriptCarriesAsTheyAre)
{
    // Each name is either carried unchanged or refused; the refused ones cover characters GBK
    // lacks, line breaks, a drive prefix, path separators, lone or doubled dots, the empty name,
    // spaces, tabs and the interpreter's special characters.
    const struct {
        const char* name;
        bool carried;
    } cases[] = {
        {"Vellumo.exe", true},
        {"证件工具.exe", true},
        {"Vellumo(1)-new_v2.exe", true},
        {"Vellumo\xF0\x9F\x98\x80.exe", false},  // no such character in GBK
        {"证件\xED\x95\x9C.exe", false},         // nor this one
        {"Vellumo.exe\r\nDel important.txt", false},
        {"Vellumo.exe\nDel x", false},
        {"C:Vellumo.exe", false},
        {"..exe", false},
        {"a..b.exe", false},
        {".", false},
        {"", false},
        {"Vellumo (1).exe", false},
        {"Vellumo\t.exe", false},
        {"a&del x.exe", false},
        {"a|b.exe", false},
        {"100%.exe", false},
        {"a^b.exe", false},
        {"a\"b.exe", false},
        {"a,b.exe", false},
        {"sub/Vellumo.exe", false},
        {"sub\\Vellumo.exe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScriptCanCarryName(c.name), c.carried);
        // A carried name is one plain file name to our interpreter too.
        if (c.carried) {
            // Refused names are not checked against the interpreter's test; only carried ones must
            // pass both.
            EXPECT_TRUE(vcmd::IsPlainFileName(c.name));
        }
        int asked = 0;
        // The tested name comes only on the third call, the ren line, with a good name on the
        // others, so the refusal must come from that one line alone.
        const auto bytes = UpdateScriptBytes([&] { return ++asked == 3 ? std::string(c.name) : "Vellumo.exe"; });
        EXPECT_EQ(bytes.has_value(), c.carried);
    }
}

TEST(UpdateFolderTest, TheProgramsOwnFolderWhereverItWasStartedFrom)
{
    // Kept so the process can go back; the current folder is process-wide and later tests would
    // inherit any change.
    const QString startedIn = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // From a foreign current folder, a result equal to the program's folder cannot have come from
    // the current one.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const rt::Text folder = UpdateFolder();
    const rt::Text download = InUpdateFolder(kDownloadFileName);
    // Restored before the checks, so a failing one cannot leave the process elsewhere.
    ASSERT_TRUE(QDir::setCurrent(startedIn));
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath().toStdString());
    EXPECT_EQ(download, QCoreApplication::applicationDirPath().toStdString() + "/RIVIDI5.exe.tmp");
}

// Thrown from the end hook, so the completion returns to the test instead of ending the process.
struct ExitCalled {
    int code;
};

// One command as the runner saw it, with the script file's bytes at that moment, to show it was
// whole before it ran.
struct CommandRun {
    std::string line;
    bool wait;
    std::string scriptThen;  // the script's bytes when it was run
};

// The user-interface side of a finished download, called directly: the
// message, then the script in the program's folder, its run, and the end.
TEST(UpdateCompletionTest, MessageThenScriptThenItsRunThenExitZero)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::UseUpdateFolder(dir.path().toStdString());
    const QString script = dir.filePath("5update.bat");
    ASSERT_TRUE(QFile::copy(VELLUMO_NEW_BUILD, dir.filePath("RIVIDI5.exe.tmp")));

    std::vector<std::string> steps;
    std::vector<rt::MessageBoxRequest> messages;
    std::vector<CommandRun> runs;
    testsupport::AnswerMessageBoxes([&](const rt::MessageBoxRequest& m) {
        messages.push_back(m);
        // Tells whether the script existed when the message showed; the expected steps require the
        // message to come before the script is written.
        steps.push_back(QFileInfo::exists(script) ? "message after script" : "message");
        return 1;
    });
    testsupport::RunCommandsWith([&](std::string_view line, bool wait) {
        // The script is read at the moment of the run; returning 0 reports a successful run.
        runs.push_back({std::string(line), wait, ReadFile(script)});
        steps.push_back("run");
        return 0;
    });
    testsupport::EndProcessWith([&](int code) {
        steps.push_back("exit");
        // The throw unwinds out of OnDownloadFinished to the catch below, which keeps the code.
        throw ExitCalled{code};
    });

    std::optional<int> exitCode;
    try {
        // Ending in the exit hook is the expected way out, so the catch is the normal path here.
        OnDownloadFinished();
    } catch (const ExitCalled& e) {
        exitCode = e.code;
    }

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"message", "run", "exit"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "下载完成");
    EXPECT_EQ(messages[0].flags, 0x40);
    EXPECT_EQ(messages[0].title, "提示");

    const std::string name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    // The script names the running test binary, whose file name GetExecutableName must return.
    ASSERT_EQ(rt::GetExecutableName(), name);
    ASSERT_EQ(runs.size(), 1u);
    // The script's whole path in double quotes, run with waiting.
    EXPECT_EQ(runs[0].line, "\"" + script.toStdString() + "\"");
    EXPECT_TRUE(runs[0].wait);
    EXPECT_EQ(runs[0].scriptThen, ScriptFor(name));
    EXPECT_EQ(ReadFile(script), ScriptFor(name));
    // The runner only recorded the command, so the script and the download are both still there.
    EXPECT_EQ(FilesIn(dir.path()), (QStringList{"5update.bat", "RIVIDI5.exe.tmp"}));
}

// The script run by the real interpreter against a stand-in program of that
// name: it ends it, puts the download in its place, starts it and deletes
// itself; nothing outside the folder changes.
class UpdateScriptRunTest : public testsupport::ScriptFolderTest {};

TEST_F(UpdateScriptRunTest, ReplacesAndRestartsTheStandInThroughTheProgramsScript)
{
    const std::string newBuild = NewBuild();
    // An ASCII and a Chinese stem each go through the whole run.
    for (const std::string stem : {"vlm-update", "证件更新"}) {
        SCOPED_TRACE(stem);
        const std::string name = UniqueName(stem);
        const QString program = folder.filePath(QString::fromStdString(name));
        // A copy of /bin/sleep under the program's name, sleeping 30 s, is the process the
        // script's Taskkill line must end.
        ASSERT_TRUE(QFile::copy("/bin/sleep", program));
        QProcess running;
        running.start(program, {"30"});
        ASSERT_TRUE(running.waitForStarted());
        ASSERT_TRUE(QFile::copy(VELLUMO_NEW_BUILD, folder.filePath("RIVIDI5.exe.tmp")));
        // Files of the same names in root, which also holds the app folder, must come through
        // untouched: the script works only inside its folder.
        Write(root.filePath(QString::fromStdString(name)), "outside");
        Write(root.filePath("RIVIDI5.exe.tmp"), "outside download");

        testsupport::UseUpdateFolder(folder.path().toStdString());
        const UpdateRefusal refusal = WriteAndRunUpdateScript([&] { return name; });
        testsupport::UseUpdateFolder(std::nullopt);
        // None: the name was carried and the script written and run.
        EXPECT_EQ(refusal, UpdateRefusal::None);

        EXPECT_TRUE(running.waitForFinished(5000));
        // A process killed by a signal shows in Qt as a crash exit.
        EXPECT_EQ(running.exitStatus(), QProcess::CrashExit);
        // One line: the new build started exactly once.
        EXPECT_EQ(RestartNotes(folder.path()), "started\n");
        EXPECT_EQ(ReadFile(program), newBuild);
        // Only the replaced program and its notes remain; the script deleted itself and the
        // download was renamed into place.
        EXPECT_EQ(FilesIn(folder.path()), Sorted({QString::fromStdString(name), "restarted"}));
        EXPECT_EQ(Read(root.filePath(QString::fromStdString(name))), QByteArray("outside"));
        EXPECT_EQ(Read(root.filePath("RIVIDI5.exe.tmp")), QByteArray("outside download"));
        EXPECT_EQ(FilesIn(root.path()), Sorted({"RIVIDI5.exe.tmp", "app", QString::fromStdString(name)}));

        // Cleanup so the second stem starts from the same folder contents.
        QFile::remove(folder.filePath("restarted"));
        QFile::remove(program);
        QFile::remove(root.filePath(QString::fromStdString(name)));
        QFile::remove(root.filePath("RIVIDI5.exe.tmp"));
    }
}

}  // namespace
