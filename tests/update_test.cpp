// The online update: the transfer globals, the update window's download from
// a loopback server, its failure paths, the script and its run.

#include "canvas_globals.h"
#include "command_line.h"
#include "dialogs.h"
#include "files.h"
#include "main_window.h"
#include "maker_addresses.h"
#include "program.h"
#include "script.h"
#include "script_folder.h"
#include "service_doubles.h"
#include "support/loopback_h2_server.h"
#include "support/loopback_http_server.h"
#include "transfer.h"
#include "transfer_globals.h"
#include "unit_registry.h"
#include "start_report.h"
#include "update_outcome.h"
#include "update_script.h"
#include "update_window.h"
#include "user_actions.h"
#include "unit_events.h"
#include "unit_properties.h"
#include "window_loading.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <elf.h>
#include <link.h>
#include <csignal>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackHttpServer;
using namespace update_units;

// The path each route is registered on and that RequestCount counts; the settings test shows it
// appended to the download server's address.
constexpr const char* kDownloadPath = "/quorrin/Vellumo.exe";

// Copies the bytes into a std::string so a script can be compared with a literal.
std::string Bytes(const rt::ByteSet& bytes) { return {bytes.begin(), bytes.end()}; }

std::string ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

QStringList Sorted(QStringList names)
{
    // Takes the list by value and sorts that copy.
    names.sort();
    return names;
}

// The folder's entries, sorted.
QStringList FilesIn(const QString& folder)
{
    // Every entry, hidden ones and links included, without . and ..; sorted so comparisons do not
    // depend on the folder's order.
    return Sorted(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Bytes that differ from position to position: a body, but no program.
std::string PatternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    // Byte i is (i*131 + i/256) & 0xff: 0 at i=0, 131 at i=1, 6 at i=2 (262 less 256). i*131 alone
    // repeats every 256 bytes; the i/256 term shifts each block by one so the blocks differ.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xff);
    return bytes;
}

// The real new build that the tests serve: a program of this platform that
// notes each of its starts in the file "restarted" of its folder.
std::string NewBuild()
{
    // VELLUMO_NEW_BUILD names the build's file; a file that cannot be read gives an empty build.
    return ReadFile(VELLUMO_NEW_BUILD);
}

// The notes of the new build's starts: after the first one when a start is
// awaited (up to 10 s), and a moment for any other.
std::string RestartNotes(const QString& folder, bool awaitAStart = true)
{
    const QString notes = QDir(folder).filePath("restarted");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polls every 20 ms until notes appear or 10 s pass.
    while (awaitAStart && ReadFile(notes).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    // Waits even after the first note, so a second start, which must not happen, has time to write
    // its line and be caught.
    std::this_thread::sleep_for(300ms);
    return ReadFile(notes);
}

// The script for the name, written out by hand.
std::string ScriptFor(const std::string& n)
{
    // No CRLF follows Exit. %0 is the script's own name, so its last Del removes the script
    // itself.
    return "@echo off\r\nTaskkill /f /im " + n + "\r\nDel " + n + "\r\nren RIVIDI5.exe.tmp " + n + "\r\nstart " + n +
           "\r\nDel %0\r\nExit";
}

std::string LoopbackNobodyListensOn()
{
    // A loopback address on the port UnusedPort gives, for places where a connection must fail.
    return "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort());
}

// The update's globals as a test found them, put back afterwards.
class SavedGlobals {
public:
    // Saves the three globals and clears the two pointers, so the test starts from null and its
    // FreeGlobals cannot release the saved objects.
    SavedGlobals() : settings_(transferSettings), object_(transferObject), total_(downloadTotal)
    {
        transferSettings = nullptr;
        transferObject = nullptr;
    }
    ~SavedGlobals()
    {
        // Releases whatever the test built before the saved values return; downloadTotal is put
        // back too, though the constructor leaves it as found.
        FreeGlobals();
        transferSettings = settings_;
        transferObject = object_;
        downloadTotal = total_;
    }

private:
    rt::TransferSettings* settings_;
    rt::FileTransfer* object_;
    double total_;
};

// ---------------------------------------------------------------------------
// The globals.

std::vector<std::string> MembersInOrder(const rt::TransferSettings& s)
{
    // One vector of texts in member order, so a single comparison covers every member; an optional
    // text reads "absent", or "text:" then its value.
    const auto text = [](const std::optional<rt::Text>& t) { return t ? "text:" + *t : std::string("absent"); };
    return {
        std::to_string(s.optionA),
        s.sourceAddress,
        s.localPath,
        s.userName,
        s.password,
        std::to_string(s.optionB),
        std::to_string(s.optionC),
        std::to_string(s.timeoutA),
        std::to_string(s.timeoutB),
        std::to_string(s.timeoutC),
        std::to_string(s.optionD),
        std::to_string(s.sizeA),
        std::to_string(s.sizeB),
        std::to_string(s.optionE),
        s.notifyRoutine ? "routine" : "none",
        s.textOptionA,
        std::to_string(s.optionF),
        s.extensionList,
        text(s.textOptionB),
        text(s.textOptionC),
    };
}

TEST(TransferGlobalsTest, InitGlobalsBuildsTheDefaultsAndAnEmptyTransfer)
{
    SavedGlobals saved;
    // SavedGlobals left the pointers null, so the objects built here are the test's own.
    InitGlobals();
    ASSERT_NE(transferSettings, nullptr);
    ASSERT_NE(transferObject, nullptr);
    // The password entry is taken from the settings themselves; its value is checked only by its
    // form below.
    const std::vector<std::string> expected{
        "1", "", "", "anonymous", transferSettings->password, "1", "0", "20000", "20000", "20000", "1000",
        "20480", "1024", "0", "none", "", "1", ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm", "absent", "absent",
    };
    EXPECT_EQ(MembersInOrder(*transferSettings), expected);
    // The default password: a text in e-mail form of 17 characters.
    EXPECT_EQ(transferSettings->password.size(), 17u);
    EXPECT_NE(transferSettings->password.find('@'), std::string::npos);
    // No transfer yet: no handle and no bytes.
    EXPECT_EQ(transferObject->handle, nullptr);
    EXPECT_EQ(rt::BytesTransferred(*transferObject), 0);
}

TEST(TransferGlobalsTest, FreeGlobalsStopsTheDownloadReleasesOnceAndASecondCallIsHarmless)
{
    SavedGlobals saved;
    LoopbackHttpServer server(20s, 4);
    ASSERT_TRUE(server.Listening());
    // NeverAnswer holds the request open, so FreeGlobals meets a transfer still in progress.
    server.SetRoute(kDownloadPath, {.body = PatternBytes(1000), .reply = LoopbackHttpServer::Reply::NeverAnswer});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    InitGlobals();
    transferSettings->sourceAddress = server.Url(kDownloadPath);
    transferSettings->localPath = dir.filePath("RIVIDI5.exe.tmp").toStdString();
    // Returns once started; the transfer goes on in its own thread while the test waits for the
    // request.
    ASSERT_TRUE(rt::StartTransfer(*transferObject, *transferSettings));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Up to 5 s for the request to arrive, so the release happens mid-transfer rather than before
    // the transfer starts.
    while (server.RequestCount(kDownloadPath) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.RequestCount(kDownloadPath), 1);

    FreeGlobals();  // waits for the transfer's thread, which removes its partial file
    // Both pointers are null after the release.
    EXPECT_EQ(transferSettings, nullptr);
    EXPECT_EQ(transferObject, nullptr);
    EXPECT_EQ(FilesIn(dir.path()), QStringList{});
    // A second call on the null pointers must neither fail nor change them.
    FreeGlobals();
    EXPECT_EQ(transferSettings, nullptr);
    EXPECT_EQ(transferObject, nullptr);
}

// ---------------------------------------------------------------------------
// The script.

TEST(UpdateScriptBytesTest, SevenLinesJoinedByCrLfAsGbk)
{
    // Seven lines joined by CRLF, the Chinese name in the GBK bytes written out here, and nothing
    // after Exit.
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
        // The same name each time it is asked.
        const auto bytes = UpdateScriptBytes([&] { return c.name; });
        // An empty optional is a refused name; ASSERT keeps it from being dereferenced.
        ASSERT_TRUE(bytes);
        EXPECT_EQ(Bytes(*bytes), c.bytes);
    }
}

TEST(UpdateScriptBytesTest, TheNameIsAskedAnewForEachOfItsFourLines)
{
    int asked = 0;
    const std::string names[] = {"a.exe", "b.exe", "c.exe", "d.exe"};
    // a, b, c and d in turn: the kill line takes a, Del takes b, ren takes c and start takes d.
    const auto bytes = UpdateScriptBytes([&] { return names[asked++ % 4]; });
    // Four calls: the name is asked for each of the four lines that hold it, never cached.
    EXPECT_EQ(asked, 4);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Bytes(*bytes), "@echo off\r\nTaskkill /f /im a.exe\r\nDel b.exe\r\nren RIVIDI5.exe.tmp c.exe\r\n"
                             "start d.exe\r\nDel %0\r\nExit");
}

// A name the script cannot hold as it is would come out as another name or
// as more than one, or make the interpreter refuse the line: no script then.
TEST(UpdateScriptBytesTest, OnlyNamesTheScriptCarriesAsTheyAre)
{
    // Names carried as they are, and names refused because the interpreter would read them as
    // another name, as several names or as a bad line.
    const struct {
        const char* name;
        bool carried;
    } cases[] = {
        {"Vellumo.exe", true},
        {"证件工具.exe", true},
        {"Vellumo(1)-new_v2.exe", true},
        {"Vellumo\xF0\x9F\x98\x80.exe", false},  // no such character in GBK
        {"证件\xED\x95\x9C.exe", false},           // nor this one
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
            // Only carried names go through the interpreter's own test; refused ones need not fail
            // it.
            EXPECT_TRUE(vcmd::IsPlainFileName(c.name));
        }
        int asked = 0;
        // The tested name comes only on the third request, the ren line; one bad line must be
        // enough to refuse the whole script.
        const auto bytes = UpdateScriptBytes([&] { return ++asked == 3 ? std::string(c.name) : "Vellumo.exe"; });
        EXPECT_EQ(bytes.has_value(), c.carried);
    }
}

TEST(UpdateFolderTest, TheProgramsOwnFolderWhereverItWasStartedFrom)
{
    // Kept so the process can return; the current folder is shared by every later test.
    const QString startedIn = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The current folder is moved on purpose: the update folder must not follow it.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const rt::Text folder = UpdateFolder();
    const rt::Text download = InUpdateFolder(kDownloadFileName);
    // Back before the checks, so no failure leaves the process elsewhere.
    ASSERT_TRUE(QDir::setCurrent(startedIn));
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath().toStdString());
    // The download's file name joined to the program's folder with a slash.
    EXPECT_EQ(download, QCoreApplication::applicationDirPath().toStdString() + "/RIVIDI5.exe.tmp");
}

// Thrown by the end hook so OnDownloadFinished returns to the test.
struct ExitCalled {
    int code;
};

// A command as the runner saw it, with the script's bytes when it ran.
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
    // The script is written into the temporary folder.
    testsupport::UseUpdateFolder(dir.path().toStdString());
    const QString script = dir.filePath("5update.bat");
    // A finished download is in place, so the completion has something to rename.
    ASSERT_TRUE(QFile::copy(VELLUMO_NEW_BUILD, dir.filePath("RIVIDI5.exe.tmp")));

    std::vector<std::string> steps;
    std::vector<rt::MessageBoxRequest> messages;
    std::vector<CommandRun> runs;
    testsupport::AnswerMessageBoxes([&](const rt::MessageBoxRequest& m) {
        messages.push_back(m);
        // Tells whether the script was already on disk when the message showed; the message must
        // come first.
        steps.push_back(QFileInfo::exists(script) ? "message after script" : "message");
        return 1;
    });
    testsupport::RunCommandsWith([&](std::string_view line, bool wait) {
        // The script is read when it runs, to prove it was written whole before.
        runs.push_back({std::string(line), wait, ReadFile(script)});
        steps.push_back("run");
        return 0;
    });
    testsupport::EndProcessWith([&](int code) {
        steps.push_back("exit");
        // Ends the call by throwing, so nothing after the exit inside OnDownloadFinished runs.
        throw ExitCalled{code};
    });

    std::optional<int> exitCode;
    try {
        // Expected to end in the exit hook; a normal return would leave exitCode empty and fail
        // the first check.
        OnDownloadFinished();
    } catch (const ExitCalled& e) {
        exitCode = e.code;
    }

    EXPECT_EQ(exitCode, 0);
    // The order: the message, one run, then the end.
    EXPECT_EQ(steps, (std::vector<std::string>{"message", "run", "exit"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "下载完成");
    EXPECT_EQ(messages[0].flags, 0x40);
    EXPECT_EQ(messages[0].title, "提示");

    const std::string name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    // The script names the test binary, so both must agree on its file name.
    ASSERT_EQ(rt::GetExecutableName(), name);
    ASSERT_EQ(runs.size(), 1u);
    // The script's full path in double quotes.
    EXPECT_EQ(runs[0].line, "\"" + script.toStdString() + "\"");
    EXPECT_TRUE(runs[0].wait);
    // The bytes at run time and afterwards both match the hand-written script.
    EXPECT_EQ(runs[0].scriptThen, ScriptFor(name));
    EXPECT_EQ(ReadFile(script), ScriptFor(name));
    // Nothing really ran, so the script and the download are both still there.
    EXPECT_EQ(FilesIn(dir.path()), (QStringList{"5update.bat", "RIVIDI5.exe.tmp"}));
}

// The script run by the real interpreter against a stand-in program of that
// name: it ends it, puts the download in its place, starts it and deletes
// itself; nothing outside the folder changes.
class UpdateScriptRunTest : public testsupport::ScriptFolderTest {};

TEST_F(UpdateScriptRunTest, ReplacesAndRestartsTheStandInThroughTheProgramsScript)
{
    // Read once; each stem compares against it.
    const std::string newBuild = NewBuild();
    // An ASCII and a Chinese stem go through the same run.
    for (const std::string stem : {"vlm-update", "证件更新"}) {
        SCOPED_TRACE(stem);
        const std::string name = UniqueName(stem);
        const QString program = folder.filePath(QString::fromStdString(name));
        // A copy of /bin/sleep named as the program, run for 30 s, is what the kill line must end.
        ASSERT_TRUE(QFile::copy("/bin/sleep", program));
        QProcess running;
        running.start(program, {"30"});
        ASSERT_TRUE(running.waitForStarted());
        ASSERT_TRUE(QFile::copy(VELLUMO_NEW_BUILD, folder.filePath("RIVIDI5.exe.tmp")));
        // Files of the same names in root, beside the app folder, must survive unchanged.
        Write(root.filePath(QString::fromStdString(name)), "outside");
        Write(root.filePath("RIVIDI5.exe.tmp"), "outside download");

        testsupport::UseUpdateFolder(folder.path().toStdString());
        // None: the name passed and the script was written and run.
        const UpdateRefusal refusal = WriteAndRunUpdateScript([&] { return name; });
        testsupport::UseUpdateFolder(std::nullopt);
        EXPECT_EQ(refusal, UpdateRefusal::None);

        EXPECT_TRUE(running.waitForFinished(5000));
        // A process killed by a signal shows as a crash exit in Qt.
        EXPECT_EQ(running.exitStatus(), QProcess::CrashExit);
        // Exactly one start of the new build.
        EXPECT_EQ(RestartNotes(folder.path()), "started\n");
        EXPECT_EQ(ReadFile(program), newBuild);
        // Only the new program and its notes remain; the script deleted itself and the download
        // became the program.
        EXPECT_EQ(FilesIn(folder.path()), Sorted({QString::fromStdString(name), "restarted"}));
        EXPECT_EQ(Read(root.filePath(QString::fromStdString(name))), QByteArray("outside"));
        EXPECT_EQ(Read(root.filePath("RIVIDI5.exe.tmp")), QByteArray("outside download"));
        EXPECT_EQ(FilesIn(root.path()), Sorted({"RIVIDI5.exe.tmp", "app", QString::fromStdString(name)}));

        // Cleared so the next stem starts from the same contents.
        QFile::remove(folder.filePath("restarted"));
        QFile::remove(program);
        QFile::remove(root.filePath(QString::fromStdString(name)));
        QFile::remove(root.filePath("RIVIDI5.exe.tmp"));
    }
}

// ---------------------------------------------------------------------------
// What the program hands back to the script that started it.

TEST(StartReportTest, TheWindowIsReportedOnceOnThePipeTheScriptNamed)
{
    // report[0] is read by the test; report[1] is only duplicated, so it survives every case.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const struct {
        const char* label;
        std::string value;
        bool reported;
    } cases[] = {
        {"the pipe", std::to_string(report[1]), true},
        {"standard error", "2", false},
        {"not a number", "3x", false},
        {"a closed descriptor", "999", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh duplicate per case, since in the reported case the report closes the descriptor
        // it names.
        const int writeEnd = ::dup(report[1]);  // the report closes what it names
        // Only the pipe case names the duplicate; the others give standard error, text that is no
        // number, or 999.
        const std::string value = c.reported ? std::to_string(writeEnd) : c.value;
        ASSERT_EQ(::setenv("VELLUMO_START_REPORT_FD", value.c_str(), 1), 0);
        rt::ReportWindowShown();
        // The first call removed the variable, so this one finds nothing and the pipe still holds
        // one byte.
        rt::ReportWindowShown();  // once: the variable is gone
        EXPECT_EQ(std::getenv("VELLUMO_START_REPORT_FD"), nullptr);
        // Unreported, the duplicate is still open and the test's to close.
        if (!c.reported) ::close(writeEnd);
        char bytes[4] = {};
        // FIONREAD counts what waits without a read that could block.
        const int pending = [&] {
            int n = 0;
            ::ioctl(report[0], FIONREAD, &n);
            return n;
        }();
        EXPECT_EQ(pending, c.reported ? 1 : 0);
        // Reading the byte empties the pipe for the next case.
        if (pending > 0) {
            EXPECT_EQ(::read(report[0], bytes, sizeof bytes), 1);
        }
    }
    ::close(report[0]);
    ::close(report[1]);
}

TEST(StartReportTest, TheProgramPutBackAfterAFailedUpdateTellsTheUserOnce)
{
    std::vector<rt::MessageBoxRequest> messages;
    testsupport::AnswerMessageBoxes([&](const rt::MessageBoxRequest& m) {
        messages.push_back(m);
        return 1;
    });
    TellIfTheUpdateFailed();  // an ordinary start says nothing
    ASSERT_EQ(::setenv("VELLUMO_UPDATE_FAILED", "1", 1), 0);
    // Set: the first call tells the user and removes the variable; the second finds it gone, so
    // there is one message.
    TellIfTheUpdateFailed();
    TellIfTheUpdateFailed();
    // Cleared so later message boxes stop writing into this test's vector.
    testsupport::AnswerMessageBoxes({});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "更新失败：新版本没能启动，已经换回原来的程序。\r\n程序没有被更改，可以稍后再试。");
    EXPECT_EQ(messages[0].flags, 0x10);
    EXPECT_EQ(messages[0].title, "提示");
    EXPECT_EQ(std::getenv("VELLUMO_UPDATE_FAILED"), nullptr);
}

// Each way a download or an update fails is told as what it is.
TEST(UpdateMessagesTest, EachFailureIsToldAsWhatItIs)
{
    // Each message must contain its fragment and also the common phrase that the program was not
    // changed.
    const struct {
        const char* label;
        std::string message;
        const char* says;
    } cases[] = {
        {"HTTP/2 stream error (libcurl's 92)", FailureMessage(rt::TransferStreamError, 92), "HTTP/2 流错误，92"},
        {"cut short", FailureMessage(rt::TransferIncomplete, 0), "没有完整下载"},
        {"not a program", FailureMessage(rt::TransferNotAccepted, 0), "不是本程序的新版本"},
        {"something else", FailureMessage(rt::TransferOtherError, 43), "未知错误（43）"},
        {"a full disk", RefusalMessage(UpdateRefusal::ScriptNotWritten), "没能完整写入（也许磁盘已满）"},
        {"a script in the way", RefusalMessage(UpdateRefusal::ScriptInTheWay), "已经有它"},
        {"a working-file name", RefusalMessage(UpdateRefusal::WorkingFileName), "更新会把程序自己删掉"},
        {"no interpreter", RefusalMessage(UpdateRefusal::NoInterpreter), "没有能运行更新脚本的 vellumo-cmd"},
        {"a script that did not start", RefusalMessage(UpdateRefusal::ScriptNotStarted), "无法运行"},
        {"a script that did not finish", RefusalMessage(UpdateRefusal::ScriptFailed), "原来的程序仍在原处"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The whole message is printed on failure.
        EXPECT_NE(c.message.find(c.says), std::string::npos) << c.message;
        EXPECT_NE(c.message.find("程序没有被更改"), std::string::npos) << c.message;
    }
}

// A full disk while the script is written: said as such, and neither the
// script nor anything else is run or left.
TEST(UpdateCompletionTest, AScriptThatCannotBeWrittenWholeIsToldAsAFullDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The update folder is the temporary one.
    testsupport::UseUpdateFolder(dir.path().toStdString());
    ASSERT_TRUE(QFile::copy(VELLUMO_NEW_BUILD, dir.filePath("RIVIDI5.exe.tmp")));
    bool ran = false;
    // Records any run; none may happen.
    testsupport::RunCommandsWith([&](std::string_view, bool) {
        ran = true;
        return 0;
    });
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // SIGXFSZ would end the process when a write passes the limit; ignored, the write fails and
    // the code sees the failure.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // 8 bytes, under the 11 of the first line with its CRLF; the hard limit stays so the soft one
    // can be raised back.
    const rlimit small{8, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // ProgramName is the name source; limit and handler come back right after, before any check
    // can leave.
    const UpdateRefusal refusal = WriteAndRunUpdateScript(&ProgramName);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    testsupport::RunCommandsWith({});
    testsupport::UseUpdateFolder(std::nullopt);
    EXPECT_EQ(refusal, UpdateRefusal::ScriptNotWritten);
    EXPECT_FALSE(ran);
    // The download stays; the partial script was removed.
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"RIVIDI5.exe.tmp"});
}

// ---------------------------------------------------------------------------
// The progress bar.

TEST(ProgressPositionTest, RatioScaledTruncatedAndHeldWithinTheBar)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Truncated ratio held within 0..maximum: 1 of 3 gives 33.3, so 33; 999 of 1000 gives 99, not
    // 100; a maximum of 250 scales the full download to 250; zero totals give the maximum for
    // bytes and 0 for none.
    const struct {
        double bytes, total;
        int maximum, position;
    } cases[] = {
        {0, 1000, 100, 0},     {999, 1000, 100, 99},  {1000, 1000, 100, 100}, {500, 1000, 100, 50},
        {1, 3, 100, 33},       {2, 3, 100, 66},       {4096, 0, 100, 100},    {0, 0, 100, 0},
        {5000, 1000, 100, 100}, {10, -0.0, 100, 0},   {10, inf, 100, 0},      {3e9, 4e9, 100, 75},
        {1000, 1000, 250, 250}, {std::nan(""), 1000, 100, 0},
    };
    // Each failure prints the pair tried.
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPosition(c.bytes, c.total, c.maximum), c.position) << c.bytes << " of " << c.total;
}

// ---------------------------------------------------------------------------
// The update window against a loopback server.

class UpdateWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Members are built before SetUp runs: the server listens, the folder exists and
        // SavedGlobals has already cleared the globals.
        ASSERT_TRUE(server.Listening());
        ASSERT_TRUE(dir.isValid());
        // Fresh globals, released in TearDown.
        InitGlobals();
        RegisterUpdateWindow();
        testsupport::UseUpdateFolder(dir.path().toStdString());
        // The base address; the settings test shows the download path appended to it.
        PointDownloadsAt(server.Url(""));
        // The running program's file, which a failed update must leave alone.
        program = dir.filePath(QString::fromStdString(rt::GetExecutableName()));
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // "old build" is checked after every failure to show the program was left as it was.
        file.write("old build");
        file.close();

        testsupport::AnswerMessageBoxes([this](const rt::MessageBoxRequest& m) {
            messages.push_back(m);
            // Closing the window ends the modal LoadWindow in OpenUpdateWindowUntilClosed, so each
            // message ends one case.
            rt::CloseWindow(rt::FindWindow(kWindow));
            return 1;
        });
        testsupport::RunCommandsWith([this](std::string_view line, bool) {
            // Commands are only recorded and reported as successful.
            commands.emplace_back(line);
            return 0;
        });
        // Reaching the end here is a fault; nothing may be thrown through Qt.
        testsupport::EndProcessWith([](int code) {
            std::fprintf(stderr, "ExitProgram(%d) was called\n", code);
            // Aborts the whole run, with the line above as its trace.
            std::abort();
        });
    }

    void TearDown() override
    {
        // Order: the window closes, FreeGlobals stops any transfer, pending events are handled,
        // and the server stops last, when nothing can still ask it.
        if (const rt::UnitRef open = rt::FindWindow(kWindow)) rt::CloseWindow(open);
        FreeGlobals();
        QApplication::processEvents();
        server.Stop();
    }

    static void PointDownloadsAt(const std::string& downloadServer)
    {
        // Only the second address changes; the first is one where nothing answers.
        testsupport::UseServers(maker::Servers{LoopbackNobodyListensOn(), downloadServer, "https://vellumo.test"});
    }

    // Opens the update window modally, as the update hint does; the message
    // box answer closes it, and so does a time limit.
    void OpenUpdateWindowUntilClosed()
    {
        QTimer limit;
        limit.setSingleShot(true);
        // If no message closes the window within 15 s, the timer does, so a stuck download fails
        // the checks instead of blocking the run.
        QObject::connect(&limit, &QTimer::timeout, [] { rt::CloseWindow(rt::FindWindow(kWindow)); });
        limit.start(15000);
        // True opens it modally: LoadWindow returns only once the window is closed.
        rt::LoadWindow(kWindow, {}, true);
        // Handles what the close left pending before the test looks.
        QApplication::processEvents();
    }

    // A line naming a .bat file counts as a script run.
    bool RanAScript() const
    {
        for (const auto& c : commands)
            if (c.find(".bat") != std::string::npos) return true;
        return false;
    }

    LoopbackHttpServer server{60s, 16};
    QTemporaryDir dir;
    SavedGlobals saved;
    QString program;
    // Filled by the message hook; each case clears it first.
    std::vector<rt::MessageBoxRequest> messages;
    std::vector<std::string> commands;
};

TEST_F(UpdateWindowTest, FailedDownloadsSayWhyAndLeaveTheProgramAsItWas)
{
    using Reply = LoopbackHttpServer::Reply;
    const struct {
        const char* label;
        // The download points at the address where nobody listens.
        bool refused;
        std::optional<LoopbackHttpServer::Route> route;  // none: the path is unknown, a 404
        std::string reason;
        // Requests the server must see for the case; 0 when the connection is refused.
        int requests;
    } cases[] = {
        {"404", false, std::nullopt, "服务器拒绝了请求（HTTP 404）", 1},
        {"refused", true, std::nullopt, "无法连接到下载服务器", 0},
        {"cut halfway", false, LoopbackHttpServer::Route{.body = PatternBytes(100000), .reply = Reply::CutHalfway},
         "没有完整下载", 1},
        {"server error", false, LoopbackHttpServer::Route{.status = 500, .body = PatternBytes(2000)},
         "服务器拒绝了请求（HTTP 500）", 1},
    };
    // TotalRequests counts over all cases, so the difference from the previous total is this
    // case's count.
    int requestsBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        messages.clear();
        // Routes stay set, so the order matters: the 404 case must come first, before any route
        // exists, and the refused case sends nothing to this server.
        if (c.route) server.SetRoute(kDownloadPath, *c.route);
        PointDownloadsAt(c.refused ? LoopbackNobodyListensOn() : server.Url(""));

        OpenUpdateWindowUntilClosed();

        ASSERT_EQ(messages.size(), 1u);
        // rfind from position 0 matches only at the start: the message opens with the
        // download-failed prefix.
        EXPECT_EQ(messages[0].message.rfind("下载失败：", 0), 0u) << messages[0].message;
        EXPECT_NE(messages[0].message.find(c.reason), std::string::npos) << messages[0].message;
        EXPECT_EQ(messages[0].flags, 0x10);
        EXPECT_EQ(messages[0].title, "提示");
        EXPECT_EQ(server.TotalRequests() - requestsBefore, c.requests);
        requestsBefore = server.TotalRequests();
        EXPECT_FALSE(RanAScript());
        // Only the program: no download, partial file or script is left.
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QFileInfo(program).fileName()});
        // The program's bytes are untouched.
        EXPECT_EQ(ReadFile(program), "old build");
    }
}

TEST_F(UpdateWindowTest, AFolderThatCannotBeWrittenIsNamedAndNothingIsDownloaded)
{
    // A body is there to fetch, so any request here would show the folder check came too late.
    server.SetBody(kDownloadPath, PatternBytes(1000));
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    // Read and enter for the owner, but no write.
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    struct Case {
        const char* label;
        QString folder;
    };
    std::vector<Case> cases{
        {"missing", dir.filePath("missing")},
        {"a file in place of the folder", program},
    };
    if (::geteuid() != 0) cases.push_back({"read-only", dir.filePath("locked")});  // root writes anyway

    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        messages.clear();
        // Each case points the update folder at one place that cannot take the download.
        testsupport::UseUpdateFolder(c.folder.toStdString());
        OpenUpdateWindowUntilClosed();
        ASSERT_EQ(messages.size(), 1u);
        // The message names the folder that cannot be written.
        EXPECT_NE(messages[0].message.find("文件夹不能写入"), std::string::npos) << messages[0].message;
        EXPECT_EQ(messages[0].flags, 0x10);
        // Zero over all cases: no request was ever made.
        EXPECT_EQ(server.TotalRequests(), 0);
        EXPECT_EQ(transferObject->handle, nullptr);
        // The local path is never filled in.
        EXPECT_EQ(transferSettings->localPath, "");
        EXPECT_FALSE(RanAScript());
    }
    // Nothing entered the read-only folder, and the missing one was not created.
    EXPECT_EQ(FilesIn(dir.filePath("locked")), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    // Write permission back so QTemporaryDir can remove the folder.
    QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(UpdateWindowTest, TheCreationHandlerFillsTheSettingsAndTheTimerFollowsTheBytes)
{
    // Slow enough that the window is still downloading when it is looked at.
    const std::string body = PatternBytes(400000);
    // 100 chunks of 4000 bytes with 100 ms pauses take about 10 s, so the download is still
    // running when looked at.
    server.SetRoute(kDownloadPath, {.body = body, .chunkSize = 4000, .chunkPause = 100ms});
    // Not modal: LoadWindow returns at once with the window open.
    const rt::UnitRef window = rt::LoadWindow(UpdateWindow(), {}, false);
    ASSERT_TRUE(window);

    // The download server's address with the path appended.
    EXPECT_EQ(transferSettings->sourceAddress, server.Url(kDownloadPath));
    EXPECT_EQ(transferSettings->localPath, dir.filePath("RIVIDI5.exe.tmp").toStdString());
    EXPECT_EQ(transferSettings->notifyRoutine, &OnTransferNotify);
    // Defaults from InitGlobals stay.
    EXPECT_EQ(transferSettings->timeoutA, 20000);  // the rest keep their defaults
    EXPECT_EQ(transferSettings->userName, "anonymous");

    // The size reaches downloadTotal through the user-interface thread.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Waits until the size is known and 40000 bytes, a tenth of the body, have come.
    while ((downloadTotal == 0 || rt::BytesTransferred(*transferObject) < 40000) &&
           std::chrono::steady_clock::now() < deadline)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // The total is the body's full size.
    EXPECT_EQ(downloadTotal, static_cast<double>(body.size()));

    const rt::UnitRef bar = rt::FindUnit(window, kProgressBar);
    ASSERT_TRUE(bar);
    EXPECT_EQ(rt::GetMaximum(bar), 100);
    const std::int64_t before = rt::BytesTransferred(*transferObject);
    // One tick raised by hand.
    rt::RaiseEvent(rt::FindUnit(window, kTimer), rt::Event::TimerElapsed);
    const std::int64_t after = rt::BytesTransferred(*transferObject);
    const int position = rt::GetPosition(bar);
    // The tick's position lies between the percentages from the counts read just before and after
    // it: 52000 before, of 400000, means at least 13.
    EXPECT_GE(position, static_cast<int>(before * 100 / static_cast<std::int64_t>(body.size())));
    EXPECT_LE(position, static_cast<int>(after * 100 / static_cast<std::int64_t>(body.size())));
    // At least the tenth awaited above, and below the end since the download still runs.
    EXPECT_GE(position, 10);
    EXPECT_LT(position, 100);

    // The timer ticks by itself once a second.
    rt::SetPosition(bar, 0);
    // The bar was set back to 0 just above, so only the window's own timer can move it.
    QEventLoop wait;
    // 1.3 s covers at least one tick of the one-second timer.
    QTimer::singleShot(1300, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_GT(rt::GetPosition(bar), 0);
}

TEST_F(UpdateWindowTest, OpensModallyFromAPressAnywhereOnTheHintAndClosesWhileTheDownloadGoesOn)
{
    const std::string body = PatternBytes(600000);
    server.SetRoute(kDownloadPath, {.body = body, .chunkSize = 4000, .chunkPause = 100ms});
    testsupport::RunCommandsWith([this](std::string_view line, bool) {
        commands.emplace_back(line);
        return 0;
    });
    const rt::UnitRef main = rt::LoadStartWindow(MainWindow());
    QApplication::processEvents();
    // The hint on the main window takes the presses.
    const rt::UnitRef hint = rt::FindUnit(main, main_units::kUpdateHintLabel);
    ASSERT_TRUE(hint);
    ASSERT_EQ(rt::GetCaption(hint), "");  // no hint shown

    // A corner, the opposite corner and the middle, so the whole hint responds.
    const struct {
        int x, y;
    } presses[] = {{0, 0}, {255, 23}, {128, 12}};
    for (const auto& p : presses) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        bool modal = false;
        bool wasOpen = false;
        QObject pressScope;  // the timer dies with this press's locals
        // Fires inside the modal loop after 300 ms: notes whether the window is open and modal,
        // then clicks close.
        QTimer::singleShot(300, &pressScope, [&] {
            const rt::UnitRef update = rt::FindWindow(kWindow);
            wasOpen = static_cast<bool>(update);
            // Modal when it is the application's active modal widget.
            modal = update && QApplication::activeModalWidget() == rt::detail::WidgetOf(update);
            rt::ClickUnit(rt::FindUnit(kWindow, kCloseButton));
        });
        rt::PressLeftButton(hint, p.x, p.y);  // returns once the window has closed
        QApplication::processEvents();
        EXPECT_TRUE(wasOpen);
        EXPECT_TRUE(modal);
        EXPECT_FALSE(rt::FindWindow(kWindow));
        // The one download goes on: later presses show it and start no other.
        const std::int64_t bytes = rt::BytesTransferred(*transferObject);
        // Still short of the body: closing did not wait for the download.
        EXPECT_LT(bytes, static_cast<std::int64_t>(body.size()));
        // One request after each press: a later press shows the running download and starts no
        // other.
        EXPECT_EQ(server.RequestCount(kDownloadPath), 1);
    }
    const std::int64_t closedAt = rt::BytesTransferred(*transferObject);
    // Half a second with no window open.
    QEventLoop wait;
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    wait.exec();
    // More bytes came: the download went on without its window.
    EXPECT_GT(rt::BytesTransferred(*transferObject), closedAt);
    // At 4000 bytes per 100 ms the 600000 bytes need about 15 s, so no message and no script came
    // within the test.
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(RanAScript());
    rt::CloseWindow(main);
    offscreenCanvas = {};
}

// ---------------------------------------------------------------------------
// Runs that end the process run in a child process that a death test starts
// anew. Its report goes to stderr; the folder, passed on in the environment,
// holds what it left.

// The parent makes the folder; the child finds it again in the environment.
class ChildFolder {
public:
    // In the parent the variable is unset: it makes a temporary folder and publishes its path. The
    // child that the death test starts inherits the environment, finds the variable and uses that
    // folder without owning it.
    explicit ChildFolder(const char* variable) : variable_(variable)
    {
        if (qEnvironmentVariableIsSet(variable_)) {
            path = qEnvironmentVariable(variable_);
            return;
        }
        own_.emplace();
        path = own_->path();
        qputenv(variable_, QFile::encodeName(path));
    }
    ~ChildFolder()
    {
        // Only the owner unsets the variable, after the checks; the folder itself goes with own_.
        if (own_) qunsetenv(variable_);
    }
    QString path;

private:
    const char* variable_;
    // Holds the folder only in the parent; its destruction removes the folder and all it holds.
    std::optional<QTemporaryDir> own_;
};

// Script runs go to the real interpreter; any other command line (the start
// page) is only recorded.
void RunOnlyScripts(std::function<void(std::string_view line, bool wait)> record)
{
    testsupport::RunCommandsWith([record](std::string_view line, bool wait) {
        // Any other line returns 0 without being run or recorded.
        if (line.find(".bat") == std::string_view::npos) return 0;
        record(line, wait);
        // Cleared before the real run, so later commands no longer pass through this filter.
        testsupport::RunCommandsWith({});
        // The script runs for real, and its result goes back to the caller.
        return rt::RunCommandLine(line, wait, 1);
    });
}

// ---------------------------------------------------------------------------
// The whole road, from the press on the hint to the restarted program.

constexpr const char* kRoadFolderVariable = "VELLUMO_TEST_UPDATE_ROAD_FOLDER";

// Built up by the hooks in the child and printed to stderr, where EXPECT_EXIT looks for it.
std::string roadReport;
// Points at a QProcess local to RunTheRoad; since that function never returns, the pointer stays
// good for the end hook.
QProcess* runningProgram = nullptr;

[[noreturn]] void RunTheRoad(const QString& folder, bool closeWhileDownloading)
{
    // After 30 s the child ends with 3 and the report so far; any code but 0 fails the test.
    QTimer::singleShot(30000, [] {
        std::fprintf(stderr, "ROAD timed out: %s\n", roadReport.c_str());
        std::_Exit(3);
    });
    const std::string build = NewBuild();
    LoopbackHttpServer server(40s, 8);
    // build.size() / 10 + 1 bytes a chunk makes at most 10 chunks with 150 ms pauses, about 1.5 s:
    // the bar moves, and the close at 400 ms comes mid-download.
    server.SetRoute(kDownloadPath, {.body = build, .chunkSize = build.size() / 10 + 1, .chunkPause = 150ms});
    testsupport::UseServers(maker::Servers{LoopbackNobodyListensOn(), server.Url(""), "https://vellumo.test"});
    testsupport::UseUpdateFolder(folder.toStdString());
    const std::string script = QDir(folder).filePath("5update.bat").toStdString();

    // The program as the script finds it: a running file of the program's
    // name in the folder. The test processes elsewhere bear that name too,
    // and the script must leave them running.
    const QString program = QDir(folder).filePath(QString::fromStdString(rt::GetExecutableName()));
    // Code 5 marks a failed setup, apart from 3 and 4.
    if (!QFile::copy("/bin/sleep", program)) std::_Exit(5);
    QProcess running;
    running.start(program, {"30"});
    if (!running.waitForStarted()) std::_Exit(5);
    // The end hook waits on this process.
    runningProgram = &running;

    // The finaliser is cleared while InitGlobals runs and set to FreeGlobals after, so the end
    // releases the globals, shown as released=1.
    rt::RegisterFinaliser(nullptr);
    InitGlobals();
    rt::RegisterFinaliser(&FreeGlobals);
    RegisterUpdateWindow();
    // Each script run adds ";run=script", or the line itself, with wait or nowait.
    RunOnlyScripts([script](std::string_view line, bool wait) {
        roadReport += std::string(";run=") + (line == "\"" + script + "\"" ? "script" : std::string(line)) +
                      (wait ? ",wait" : ",nowait");
    });
    testsupport::AnswerMessageBoxes([](const rt::MessageBoxRequest& m) {
        // The message, title and flags, then the total and the bytes at that moment; both must
        // equal the build's size.
        roadReport += "message=" + m.message + "|" + m.title + "|" + std::to_string(m.flags);
        roadReport += ";total=" + std::to_string(static_cast<long long>(downloadTotal));
        roadReport += ";bytes=" + std::to_string(rt::BytesTransferred(*transferObject));
        // The bar reaches its end at the timer's next tick.
        const rt::UnitRef bar = rt::FindUnit(kWindow, kProgressBar);
        if (bar) {
            const auto deadline = std::chrono::steady_clock::now() + 2500ms;
            // Up to 2.5 s for the bar to reach its maximum, which the next tick of the one-second
            // timer brings.
            while (rt::GetPosition(bar) < rt::GetMaximum(bar) && std::chrono::steady_clock::now() < deadline)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            roadReport += ";bar=" + std::to_string(rt::GetPosition(bar)) + "/" + std::to_string(rt::GetMaximum(bar));
        } else {
            // With the window closed there is no bar.
            roadReport += ";bar=closed";
        }
        return 1;
    });
    testsupport::EndProcessWith([](int code) {
        // A crash exit within 5 s shows the script killed the running copy.
        const bool ended = runningProgram->waitForFinished(5000) && runningProgram->exitStatus() == QProcess::CrashExit;
        roadReport += std::string(";program=") + (ended ? "ended" : "running");
        // released=1 when transferSettings is already null at the end.
        roadReport += ";exit=" + std::to_string(code) + ";released=" + (transferSettings ? "0" : "1");
        // "ROAD[" marks the final report the test matches.
        std::fprintf(stderr, "ROAD[%s]\n", roadReport.c_str());
        // Returning ends the process with the code.
    });

    const rt::UnitRef main = rt::LoadStartWindow(MainWindow());
    QApplication::processEvents();
    // After 400 ms, still mid-download, the close button is clicked.
    if (closeWhileDownloading)
        QTimer::singleShot(400, [] { rt::ClickUnit(rt::FindUnit(kWindow, kCloseButton)); });
    // Returns only when the modal update window has closed.
    rt::PressLeftButton(rt::FindUnit(main, main_units::kUpdateHintLabel), 100, 10);
    // Only a closed window comes back here; the download goes on.
    const bool going = rt::BytesTransferred(*transferObject) < static_cast<std::int64_t>(build.size());
    // closed=yes with downloading is what the closing case expects.
    roadReport += std::string("closed=") + (rt::FindWindow(kWindow) ? "no" : "yes") +
                  (going ? ",downloading;" : ",done;");
    QEventLoop untilTheEnd;
    // Runs until the end hook's exit; coming back means the end never came, code 4.
    untilTheEnd.exec();
    std::fprintf(stderr, "ROAD came back: %s\n", roadReport.c_str());
    std::_Exit(4);
}

std::string RoadEnd(bool windowOpen)
{
    // The build's size in bytes, which total and bytes must both show.
    const std::string size = std::to_string(NewBuild().size());
    // A regular expression: | and ] are escaped since both are special; 64 is the flags 0x40 in
    // decimal.
    return "message=下载完成\\|提示\\|64;total=" + size + ";bytes=" + size + ";bar=" +
           (windowOpen ? "100/100" : "closed") + ";run=script,wait;program=ended;exit=0;released=1\\]";
}

// The script replaced the program by the new build, which started once, and
// deleted itself.
void ExpectWhatTheRoadLeft(const QString& folder)
{
    // The file name is the test binary's own, which the child used as the program's name.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The new build started once.
    EXPECT_EQ(RestartNotes(folder), "started\n");
    // The script and the download are gone.
    EXPECT_EQ(FilesIn(folder), Sorted({name, "restarted"}));
    EXPECT_EQ(ReadFile(QDir(folder).filePath(name)), NewBuild());
}

TEST(UpdateRoadDeathTest, PressDownloadsWithAMovingBarShowsTheMessageRunsTheScriptAndRestarts)
{
    // threadsafe runs the child as a fresh run of the test binary instead of a fork, so it starts
    // with fresh state and finds its folder through the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ChildFolder folder(kRoadFolderVariable);
    // Only the child's stderr is matched, and the expression need only occur somewhere in it.
    EXPECT_EXIT(RunTheRoad(folder.path, false), ::testing::ExitedWithCode(0), "ROAD\\[" + RoadEnd(true));
    ExpectWhatTheRoadLeft(folder.path);
}

TEST(UpdateRoadDeathTest, AClosedWindowStillEndsInTheMessageTheScriptAndTheRestart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ChildFolder folder(kRoadFolderVariable);
    // closed=yes,downloading must come first, then the same end with no bar.
    EXPECT_EXIT(RunTheRoad(folder.path, true), ::testing::ExitedWithCode(0),
                "ROAD\\[closed=yes,downloading;" + RoadEnd(false));
    ExpectWhatTheRoadLeft(folder.path);
}

// ---------------------------------------------------------------------------
// What an attacker or bad luck does to an update. Each case is one whole
// update: the window opens, the download runs against a loopback server and
// the script, if any, runs in the real interpreter. Each ends with the
// program as it was, or replaced by the real build exactly once, and the user
// told why.

constexpr const char* kCaseFolderVariable = "VELLUMO_TEST_UPDATE_CASE_FOLDER";
// The program's file name in most cases.
constexpr const char* kProgramName = "vellumo-app";

// The program as it was: a build that runs, like the new one, but reads apart.
std::string OldBuild() { return NewBuild() + "an older build"; }

// A shared library this process has loaded whose name begins so.
std::string LoadedLibrary(const char* prefix)
{
    // The prefix sought and the first path found.
    struct Search {
        const char* prefix;
        std::string found;
    } search{prefix, {}};
    // Calls the callback once per loaded object, with search as its data.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            const std::string path = info->dlpi_name;
            // rfind gives npos when there is no slash, and npos + 1 wraps to 0, so the whole path
            // is tested; only the first match is kept.
            if (s.found.empty() && path.substr(path.rfind('/') + 1).starts_with(s.prefix)) s.found = path;
            return 0;
        },
        &search);
    // Empty when no library matches.
    return search.found;
}

// The build with the loader it names renamed to one that does not exist here.
std::string WithMissingLoader(std::string build)
{
    ElfW(Ehdr) h{};
    // The ELF header comes from the file's start, then each program header at e_phoff plus i
    // headers.
    std::memcpy(&h, build.data(), sizeof h);
    for (unsigned i = 0; i < h.e_phnum; ++i) {
        ElfW(Phdr) p{};
        std::memcpy(&p, build.data() + h.e_phoff + i * sizeof p, sizeof p);
        // rfind searches back from the segment's end, so it finds the last slash of the loader's
        // path; the letter after it becomes X.
        if (p.p_type == PT_INTERP) build[build.rfind('/', p.p_offset + p.p_filesz) + 1] = 'X';
    }
    return build;
}

// What the download server answers with.
enum class Served {
    TheBuild, Empty, WebPage, APart, Trickle, Endless,
    HeaderOnly, HalfBuild, SharedLibrary, ExitsAtOnce, MissingLoader, ShortLength, TwoLengths, H2ResetHalfway,
};
// What sits in or around the folder before the update.
enum class Planted {
    Nothing, ForeignScript, ScriptLink, SharedFolder, LeftoverPartial, AclWritableFolder, WritableFolderAbove,
    NoInterpreter, InterpreterGoneBeforeTheScript,
};
// What the program's path holds afterwards: the old program, the new one, or
// the old one put back by the script and started again, told.
enum class Outcome { Kept, Replaced, PutBack };

// One whole update and what it must end in.
struct UpdateCase {
    const char* label;
    Served served;
    Planted planted;
    // The program's file name, which the script must carry.
    const char* programName;
    bool secondInstance;  // another run of the program confirms at the same moment
    Outcome outcome;
    const char* told;     // what the messages say, as a regular expression
    QStringList left;     // the folder's entries afterwards, besides the program
};

using enum Outcome;
// Each label also names the test instance.
const UpdateCase kUpdateCases[] = {
    {"EmptyAnswer", Served::Empty, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"WebPage", Served::WebPage, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"PartOfTheFile", Served::APart, Planted::Nothing, kProgramName, false, Kept, "HTTP 206", {}},
    {"TricklingServer", Served::Trickle, Planted::Nothing, kProgramName, false, Kept, "慢得无法完成", {}},
    {"EndlessBody", Served::Endless, Planted::Nothing, kProgramName, false, Kept, "大得不像新版本", {}},
    {"PlantedScript", Served::TheBuild, Planted::ForeignScript, kProgramName, false, Kept,
     "下载完成.*无法写入新的更新脚本", {"5update.bat", "RIVIDI5.exe.tmp"}},
    {"ScriptPathIsALink", Served::TheBuild, Planted::ScriptLink, kProgramName, false, Kept,
     "下载完成.*无法写入新的更新脚本", {"5update.bat", "RIVIDI5.exe.tmp"}},
    {"FolderWritableByOthers", Served::TheBuild, Planted::SharedFolder, kProgramName, false, Kept,
     "其他用户也能写入", {}},
    {"NameNotInGbk", Served::TheBuild, Planted::Nothing, "Vellumo\xF0\x9F\x98\x80.exe", false, Kept,
     "文件名里有更新脚本无法照原样写下的字符", {}},
    {"LeftoverPartialFile", Served::TheBuild, Planted::LeftoverPartial, kProgramName, false, Replaced, "下载完成",
     {"restarted"}},
    {"TwoScriptsAtOnce", Served::TheBuild, Planted::Nothing, kProgramName, true, Replaced, "下载完成.*无法更新",
     {"restarted"}},
    // Files that begin like a program but are none, or none that runs here.
    {"HeaderOnly", Served::HeaderOnly, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"HalfABuild", Served::HalfBuild, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"SharedLibrary", Served::SharedLibrary, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"MissingLoader", Served::MissingLoader, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    // A real program that ends at once: put back by the script, and told.
    {"ExitsAtOnce", Served::ExitsAtOnce, Planted::Nothing, kProgramName, false, PutBack,
     "下载完成.*更新脚本没有完成", {"restarted"}},
    // Bodies whose length says less than the build, or twice.
    {"ShortLength", Served::ShortLength, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"TwoLengths", Served::TwoLengths, Planted::Nothing, kProgramName, false, Kept, "没有完整下载", {}},
    {"Http2ResetHalfway", Served::H2ResetHalfway, Planted::Nothing, kProgramName, false, Kept, "没有完整下载", {}},
    // Folders another user can change.
    {"AclWritableFolder", Served::TheBuild, Planted::AclWritableFolder, kProgramName, false, Kept,
     "其他用户也能写入", {}},
    {"WritableFolderAbove", Served::TheBuild, Planted::WritableFolderAbove, kProgramName, false, Kept,
     "其他用户也能写入", {}},
    // Names the update's own files take.
    {"NamedLikeTheScript", Served::TheBuild, Planted::Nothing, "5update.bat", false, Kept, "更新会把程序自己删掉", {}},
    {"NamedLikeTheDownload", Served::TheBuild, Planted::Nothing, "RIVIDI5.exe.tmp", false, Kept,
     "更新会把程序自己删掉", {}},
    {"NamedLikeAPartialFile", Served::TheBuild, Planted::Nothing, "RIVIDI5.exe.tmp.part-0badf00d", false, Kept,
     "更新会把程序自己删掉", {}},
    {"NoInterpreter", Served::TheBuild, Planted::NoInterpreter, kProgramName, false, Kept, "vellumo-cmd", {}},
    // The script is written but cannot be started: removed, with the download.
    {"InterpreterGoneBeforeTheScript", Served::TheBuild, Planted::InterpreterGoneBeforeTheScript, kProgramName, false,
     Kept, "下载完成.*更新脚本 5update.bat 无法运行", {}},
};

LoopbackHttpServer::Route RouteFor(Served served)
{
    using Reply = LoopbackHttpServer::Reply;
    // Read once per call; most routes are built from it.
    const std::string build = NewBuild();
    switch (served) {
    case Served::TheBuild: return {.body = build};
    case Served::Empty: return {.body = ""};
    case Served::WebPage: return {.body = "<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>"};
    case Served::APart:
        // Half the build as a 206 with a matching Content-Range: a 1000-byte build gives bytes
        // 0-499/1000.
        return {.status = 206, .body = build.substr(0, build.size() / 2),
                .headers = {{"Content-Range", "bytes 0-" + std::to_string(build.size() / 2 - 1) + "/" +
                                                  std::to_string(build.size())}}};
    // One byte every 200 ms is 5 bytes a second, far under the 1000 bytes/s floor that
    // RunUpdateCase sets.
    case Served::Trickle: return {.body = build, .chunkSize = 1, .chunkPause = 200ms};
    // Runs past the 4 << 20 byte cap that RunUpdateCase sets.
    case Served::Endless: return {.body = build, .reply = Reply::Endless};
    // The first 64 bytes only.
    case Served::HeaderOnly: return {.body = build.substr(0, 64)};
    case Served::HalfBuild: return {.body = build.substr(0, build.size() / 2)};
    // If no libz is loaded, the path is empty and so is the body.
    case Served::SharedLibrary: return {.body = ReadFile(QString::fromStdString(LoadedLibrary("libz.so")))};
    // A real program of this platform that ends at once.
    case Served::ExitsAtOnce: return {.body = ReadFile("/bin/true")};
    case Served::MissingLoader: return {.body = WithMissingLoader(build)};
    case Served::ShortLength:
        // A Content-Length of half the build, with the whole build sent after it.
        return {.body = build, .headers = {{"Content-Length", std::to_string(build.size() / 2)}}, .announceLength = false};
    case Served::H2ResetHalfway: return {};  // served by the HTTP/2 server
    case Served::TwoLengths:
        // Two Content-Length headers that disagree.
        return {.body = build,
                .headers = {{"Content-Length", std::to_string(build.size())},
                            {"Content-Length", std::to_string(build.size() / 2)}},
                .announceLength = false};
    }
    // Only for a value outside the enum.
    return {};
}

// Writes a file for the child; a child that cannot ends at once.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A child that cannot write its setup ends with 5.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::_Exit(5);
}

// What another user, an earlier run or an unlucky moment left in the folder.
void Plant(Planted planted, const QString& root, const QString& folder)
{
    const QDir dir(folder);
    switch (planted) {
    case Planted::Nothing: break;
    case Planted::ForeignScript: {
        const QString script = dir.filePath("5update.bat");
        // The planted script deletes the program; when running as root it is also handed to
        // another owner.
        Put(script, "@echo off\r\nDel " + QByteArray(kProgramName) + "\r\nExit");
        if (::geteuid() == 0 && ::chown(QFile::encodeName(script).constData(), 4242, 4242) != 0) std::_Exit(5);
        break;
    }
    case Planted::ScriptLink:
        // The script's path is a link to outside.txt, which must still read "outside" afterwards.
        if (!QFile::link(QDir(root).filePath("outside.txt"), dir.filePath("5update.bat"))) std::_Exit(5);
        break;
    case Planted::SharedFolder:
        // 01777: everyone may write, with the sticky bit.
        if (::chmod(QFile::encodeName(folder).constData(), 01777) != 0) std::_Exit(5);
        break;
    case Planted::LeftoverPartial:
        // A file under the name the case NamedLikeAPartialFile also uses for the program.
        Put(dir.filePath("RIVIDI5.exe.tmp.part-0badf00d"), "a run ended here");
        break;
    case Planted::AclWritableFolder: {
        // As "setfacl -m u:4242:rwx": owner, the other user, group, mask, others.
        const std::uint32_t none = 0xffffffff;
        const std::uint32_t acl[] = {2, 0x00070001, none, 0x00070002, 4242, 0x00050004, none, 0x00070010, none,
                                     0x00050020, none};
        if (::setxattr(QFile::encodeName(folder).constData(), "system.posix_acl_access", acl, sizeof acl, 0) != 0)
            std::_Exit(5);
        break;
    }
    case Planted::WritableFolderAbove:
        // 0777 on root, the folder above app.
        if (::chmod(QFile::encodeName(root).constData(), 0777) != 0) std::_Exit(5);
        break;
    case Planted::NoInterpreter:
        // The interpreter is pointed at a path in the folder where no such file is placed.
        testsupport::UseScriptInterpreter(QDir(folder).filePath("vellumo-cmd").toStdString());
        break;
    case Planted::InterpreterGoneBeforeTheScript: break;  // at the message "下载完成"
    }
}

// The child's report, printed by the end hook.
std::string caseReport;
// Runs the second completion; joined before the report is printed.
std::thread secondInstance;

[[noreturn]] void RunUpdateCase(const UpdateCase& c, const QString& root)
{
    // After 25 s the child ends with 3.
    QTimer::singleShot(25000, [] {
        std::fprintf(stderr, "CASE timed out: %s\n", caseReport.c_str());
        std::_Exit(3);
    });
    const QString folder = QDir(root).filePath("app");
    // root holds app, where the program lives, and outside.txt, which no case may change.
    QDir(root).mkdir("app");
    Put(QDir(root).filePath("outside.txt"), "outside");
    const QString program = QDir(folder).filePath(QString::fromUtf8(c.programName));
    Put(program, QByteArray::fromStdString(OldBuild()));
    // Executable, so the old build can run when the script puts it back.
    if (::chmod(QFile::encodeName(program).constData(), 0755) != 0) std::_Exit(5);
    Plant(c.planted, root, folder);

    LoopbackHttpServer server(30s, 8);
    server.SetRoute(kDownloadPath, RouteFor(c.served));
    std::optional<testsupport::LoopbackH2Server> h2;
    if (c.served == Served::H2ResetHalfway) {
        // Serves the new build over HTTP/2 and resets the stream halfway.
        h2.emplace(NewBuild(), testsupport::LoopbackH2Server::Ending::ResetHalfway, false);
        if (!h2->Running()) std::_Exit(5);
    }
    testsupport::UseServers(
        maker::Servers{LoopbackNobodyListensOn(), h2 ? h2->Url("") : server.Url(""), "https://vellumo.test"});
    testsupport::UseUpdateFolder(folder.toStdString());
    testsupport::UseProgramName(c.programName);
    // 4 << 20 is 4194304 bytes; with the 1000 bytes/s floor over 1 s and the 10 s deadline, these
    // end the trickling and endless cases.
    testsupport::UseTransferLimits(
        rt::TransferLimits{.speedFloorBytesPerSecond = 1000, .slowWindow = 1s, .deadline = 10s, .maxBytes = 4 << 20});

    rt::RegisterFinaliser(nullptr);
    InitGlobals();
    rt::RegisterFinaliser(&FreeGlobals);
    RegisterUpdateWindow();
    const bool second = c.secondInstance;
    const bool interpreterGoes = c.planted == Planted::InterpreterGoneBeforeTheScript;
    testsupport::AnswerMessageBoxes([second, interpreterGoes, folder](const rt::MessageBoxRequest& m) {
        caseReport += m.message + "|";
        // At the finished message, after the download and before the script, the interpreter is
        // pointed away.
        if (interpreterGoes && m.message == "下载完成")
            testsupport::UseScriptInterpreter(QDir(folder).filePath("vellumo-cmd").toStdString());
        // A second thread runs the same completion at the same moment; an empty refusal text is
        // reported as replaced.
        if (second && m.message == "下载完成")
            secondInstance = std::thread([] {
                const std::string told = RefusalMessage(WriteAndRunUpdateScript(&ProgramName));
                caseReport += "second:" + (told.empty() ? std::string("replaced") : told) + "|";
            });
        // Closing the window ends the modal load, so the child reaches ExitProgram.
        rt::CloseWindow(rt::FindWindow(kWindow));
        return 1;
    });
    testsupport::EndProcessWith([](int) {
        // Joined first so its line is in the report.
        if (secondInstance.joinable()) secondInstance.join();
        std::fprintf(stderr, "TOLD[%s]\n", caseReport.c_str());
    });
    // Modal: returns when the window closes.
    rt::LoadWindow(kWindow, {}, true);
    rt::ExitProgram(0);  // where a failed or refused update comes back
}

// Lets gtest print a case by its label.
void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.label; }

class UpdateCaseTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateCaseTest, EndsWithTheProgramAsItWasOrReplacedOnceAndTheUserTold)
{
    // A fresh child for each case, by re-running the binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const UpdateCase& c = GetParam();
    ChildFolder root(kCaseFolderVariable);
    // The expected wording anywhere inside TOLD[...].
    EXPECT_EXIT(RunUpdateCase(c, root.path), ::testing::ExitedWithCode(0),
                std::string("TOLD\\[.*") + c.told + ".*\\]");

    const QString folder = QDir(root.path).filePath("app");
    const QString program = QString::fromUtf8(c.programName);
    // Replaced: the new build's start note; PutBack: the old build's note that it was told of the
    // failure; Kept: none.
    const char* notes = c.outcome == Replaced ? "started\n" : c.outcome == PutBack ? "told: update failed\n" : "";
    // Waits for a start only when one is due; a Kept case still gets the short wait that would
    // catch an unwanted start.
    EXPECT_EQ(RestartNotes(folder, c.outcome != Kept), notes);
    // The new build only when replaced; put back and kept both end with the old.
    EXPECT_EQ(ReadFile(QDir(folder).filePath(program)), c.outcome == Replaced ? NewBuild() : OldBuild());
    // The case's leftovers plus the program.
    EXPECT_EQ(FilesIn(folder), Sorted(QStringList(c.left) << program));
    // outside.txt is unchanged in every case.
    EXPECT_EQ(ReadFile(QDir(root.path).filePath("outside.txt")), "outside");
}

// Instance names come from the labels.
INSTANTIATE_TEST_SUITE_P(Update, UpdateCaseTest, ::testing::ValuesIn(kUpdateCases),
                         [](const ::testing::TestParamInfo<UpdateCase>& param) { return param.param.label; });

}  // namespace
