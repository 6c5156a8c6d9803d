// The online update: the transfer globals, the update window's download from
// a loopback server, its failure paths, the script and its run.

#include "canvas_globals.h"
#include "command_line.h"
#include "dialogs.h"
#include "files.h"
#include "main_window.h"
#include "maker_addresses.h"
#include "program.h"
#include "script_folder.h"
#include "support/loopback_http_server.h"
#include "transfer_globals.h"
#include "unit_registry.h"
#include "update_script.h"
#include "update_window.h"
#include "user_actions.h"
#include "windows.h"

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

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackHttpServer;
using namespace update_units;

constexpr const char* kDownloadPath = "/quorrin/Vellumo.exe";

std::string Bytes(const rt::ByteSet& bytes) { return {bytes.begin(), bytes.end()}; }

std::string ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

// The folder's entries, sorted.
QStringList FilesIn(const QString& folder)
{
    return Sorted(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A stand-in for the new build: bytes that differ from position to position.
std::string NewBuild(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xff);
    return bytes;
}

// The script for the name, written out by hand.
std::string ScriptFor(const std::string& n)
{
    return "@echo off\r\nTaskkill /f /im " + n + "\r\nDel " + n + "\r\nren RIVIDI5.exe.tmp " + n + "\r\nstart " + n +
           "\r\nDel %0\r\nExit";
}

std::string LoopbackNobodyListensOn()
{
    return "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort());
}

// The update's globals as a test found them, put back afterwards.
class SavedGlobals {
public:
    SavedGlobals() : settings_(transferSettings), object_(transferObject), total_(downloadTotal)
    {
        transferSettings = nullptr;
        transferObject = nullptr;
    }
    ~SavedGlobals()
    {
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
    InitGlobals();
    ASSERT_NE(transferSettings, nullptr);
    ASSERT_NE(transferObject, nullptr);
    const std::vector<std::string> expected{
        "1", "", "", "anonymous", transferSettings->password, "1", "0", "20000", "20000", "20000", "1000",
        "20480", "1024", "0", "none", "", "1", ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm", "absent", "absent",
    };
    EXPECT_EQ(MembersInOrder(*transferSettings), expected);
    // The default password: a text in e-mail form of 17 characters.
    EXPECT_EQ(transferSettings->password.size(), 17u);
    EXPECT_NE(transferSettings->password.find('@'), std::string::npos);
    EXPECT_EQ(transferObject->handle, nullptr);
    EXPECT_EQ(rt::BytesTransferred(*transferObject), 0);
}

TEST(TransferGlobalsTest, FreeGlobalsStopsTheDownloadReleasesOnceAndASecondCallIsHarmless)
{
    SavedGlobals saved;
    LoopbackHttpServer server(20s, 4);
    ASSERT_TRUE(server.Listening());
    server.SetRoute(kDownloadPath, {.body = NewBuild(1000), .reply = LoopbackHttpServer::Reply::NeverAnswer});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    InitGlobals();
    transferSettings->sourceAddress = server.Url(kDownloadPath);
    transferSettings->localPath = dir.filePath("RIVIDI5.exe.tmp").toStdString();
    ASSERT_TRUE(rt::StartTransfer(*transferObject, *transferSettings));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server.RequestCount(kDownloadPath) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.RequestCount(kDownloadPath), 1);

    FreeGlobals();  // waits for the transfer's thread, which removes its partial file
    EXPECT_EQ(transferSettings, nullptr);
    EXPECT_EQ(transferObject, nullptr);
    EXPECT_EQ(FilesIn(dir.path()), QStringList{});
    FreeGlobals();
    EXPECT_EQ(transferSettings, nullptr);
    EXPECT_EQ(transferObject, nullptr);
}

// ---------------------------------------------------------------------------
// The script.

TEST(UpdateScriptBytesTest, SevenLinesJoinedByCrLfAsGbk)
{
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
        EXPECT_EQ(Bytes(UpdateScriptBytes([&] { return c.name; }).value()), c.bytes);
    }
}

TEST(UpdateScriptBytesTest, TheNameIsAskedAnewForEachOfItsFourLines)
{
    int asked = 0;
    const std::string names[] = {"a.exe", "b.exe", "c.exe", "d.exe"};
    const auto bytes = Bytes(UpdateScriptBytes([&] { return names[asked++ % 4]; }).value());
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(bytes, "@echo off\r\nTaskkill /f /im a.exe\r\nDel b.exe\r\nren RIVIDI5.exe.tmp c.exe\r\nstart d.exe\r\n"
                     "Del %0\r\nExit");
}

TEST(UpdateFolderTest, TheProgramsOwnFolderWhereverItWasStartedFrom)
{
    const QString startedIn = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const rt::Text folder = UpdateFolder();
    const rt::Text download = InUpdateFolder(kDownloadFileName);
    ASSERT_TRUE(QDir::setCurrent(startedIn));
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath().toStdString());
    EXPECT_EQ(download, QCoreApplication::applicationDirPath().toStdString() + "/RIVIDI5.exe.tmp");
}

struct ExitCalled {
    int code;
};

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
    SetUpdateFolderForTesting(dir.path().toStdString());
    const QString script = dir.filePath("5update.bat");

    std::vector<std::string> steps;
    std::vector<rt::MessageBoxRequest> messages;
    std::vector<CommandRun> runs;
    rt::SetMessageBoxResponder([&](const rt::MessageBoxRequest& m) {
        messages.push_back(m);
        steps.push_back(QFileInfo::exists(script) ? "message after script" : "message");
        return 1;
    });
    rt::SetCommandRunnerForTesting([&](std::string_view line, bool wait) {
        runs.push_back({std::string(line), wait, ReadFile(script)});
        steps.push_back("run");
        return 0;
    });
    rt::ResetFinaliserForTesting();
    rt::SetExitHookForTesting([&](int code) {
        steps.push_back("exit");
        throw ExitCalled{code};
    });

    std::optional<int> exitCode;
    try {
        OnDownloadFinished();
    } catch (const ExitCalled& e) {
        exitCode = e.code;
    }
    rt::SetExitHookForTesting({});
    rt::SetCommandRunnerForTesting({});
    rt::SetMessageBoxResponder({});
    SetUpdateFolderForTesting(std::nullopt);

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"message", "run", "exit"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, "下载完成");
    EXPECT_EQ(messages[0].flags, 0x40);
    EXPECT_EQ(messages[0].title, "提示");

    const std::string name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    ASSERT_EQ(rt::GetExecutableName(), name);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].line, "\"" + script.toStdString() + "\"");
    EXPECT_TRUE(runs[0].wait);
    EXPECT_EQ(runs[0].scriptThen, ScriptFor(name));
    EXPECT_EQ(ReadFile(script), ScriptFor(name));
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"5update.bat"});
}

// The script run by the real interpreter against a stand-in program of that
// name: it ends it, puts the download in its place, starts it and deletes
// itself; nothing outside the folder changes.
class UpdateScriptRunTest : public testsupport::ScriptFolderTest {};

TEST_F(UpdateScriptRunTest, ReplacesAndRestartsTheStandInThroughTheProgramsScript)
{
    for (const std::string stem : {"vlm-update", "证件更新"}) {
        SCOPED_TRACE(stem);
        const std::string name = UniqueName(stem);
        const QString program = folder.filePath(QString::fromStdString(name));
        ASSERT_TRUE(QFile::copy("/bin/sleep", program));
        QProcess running;
        running.start(program, {"30"});
        ASSERT_TRUE(running.waitForStarted());
        Write(folder.filePath("RIVIDI5.exe.tmp"), "#!/bin/sh\ntouch mark\n");
        Write(root.filePath(QString::fromStdString(name)), "outside");
        Write(root.filePath("RIVIDI5.exe.tmp"), "outside download");

        SetUpdateFolderForTesting(folder.path().toStdString());
        const int code = WriteAndRunUpdateScript([&] { return name; });
        SetUpdateFolderForTesting(std::nullopt);
        EXPECT_EQ(code, 0);

        EXPECT_TRUE(running.waitForFinished(5000));
        EXPECT_EQ(running.exitStatus(), QProcess::CrashExit);
        EXPECT_TRUE(WaitForFile(folder.filePath("mark")));
        EXPECT_EQ(Read(program), QByteArray("#!/bin/sh\ntouch mark\n"));
        EXPECT_EQ(FilesIn(folder.path()), Sorted({QString::fromStdString(name), "mark"}));
        EXPECT_EQ(Read(root.filePath(QString::fromStdString(name))), QByteArray("outside"));
        EXPECT_EQ(Read(root.filePath("RIVIDI5.exe.tmp")), QByteArray("outside download"));
        EXPECT_EQ(FilesIn(root.path()), Sorted({"RIVIDI5.exe.tmp", "app", QString::fromStdString(name)}));

        QFile::remove(folder.filePath("mark"));
        QFile::remove(program);
        QFile::remove(root.filePath(QString::fromStdString(name)));
        QFile::remove(root.filePath("RIVIDI5.exe.tmp"));
    }
}

// ---------------------------------------------------------------------------
// The progress bar.

TEST(ProgressPositionTest, RatioScaledTruncatedAndHeldWithinTheBar)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double bytes, total;
        int maximum, position;
    } cases[] = {
        {0, 1000, 100, 0},     {999, 1000, 100, 99},  {1000, 1000, 100, 100}, {500, 1000, 100, 50},
        {1, 3, 100, 33},       {2, 3, 100, 66},       {4096, 0, 100, 100},    {0, 0, 100, 0},
        {5000, 1000, 100, 100}, {10, -0.0, 100, 0},   {10, inf, 100, 0},      {3e9, 4e9, 100, 75},
        {1000, 1000, 250, 250}, {std::nan(""), 1000, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPosition(c.bytes, c.total, c.maximum), c.position) << c.bytes << " of " << c.total;
}

// ---------------------------------------------------------------------------
// The update window against a loopback server.

class UpdateWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listening());
        ASSERT_TRUE(dir.isValid());
        InitGlobals();
        RegisterUpdateWindow();
        SetUpdateFolderForTesting(dir.path().toStdString());
        PointDownloadsAt(server.Url(""));
        // The running program's file, which a failed update must leave alone.
        program = dir.filePath(QString::fromStdString(rt::GetExecutableName()));
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old build");
        file.close();

        rt::SetMessageBoxResponder([this](const rt::MessageBoxRequest& m) {
            messages.push_back(m);
            rt::CloseWindow(rt::FindWindow(kWindow));
            return 1;
        });
        rt::SetCommandRunnerForTesting([this](std::string_view line, bool) {
            commands.emplace_back(line);
            return 0;
        });
        rt::ResetFinaliserForTesting();
        // Reaching the end here is a fault; nothing may be thrown through Qt.
        rt::SetExitHookForTesting([](int code) {
            std::fprintf(stderr, "ExitProgram(%d) was called\n", code);
            std::abort();
        });
    }

    void TearDown() override
    {
        if (const rt::UnitRef open = rt::FindWindow(kWindow)) rt::CloseWindow(open);
        FreeGlobals();
        QApplication::processEvents();
        rt::SetExitHookForTesting({});
        rt::SetCommandRunnerForTesting({});
        rt::SetMessageBoxResponder({});
        SetUpdateFolderForTesting(std::nullopt);
        maker::SetServersForTesting(std::nullopt);
        server.Stop();
    }

    static void PointDownloadsAt(const std::string& downloadServer)
    {
        maker::SetServersForTesting(maker::Servers{LoopbackNobodyListensOn(), downloadServer, "https://vellumo.test"});
    }

    // Opens the update window modally, as the update hint does; the message
    // responder closes it, and so does a time limit.
    void OpenUpdateWindowUntilClosed()
    {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] { rt::CloseWindow(rt::FindWindow(kWindow)); });
        limit.start(15000);
        rt::LoadWindow(kWindow, {}, true);
        QApplication::processEvents();
    }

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
    std::vector<rt::MessageBoxRequest> messages;
    std::vector<std::string> commands;
};

TEST_F(UpdateWindowTest, FailedDownloadsSayWhyAndLeaveTheProgramAsItWas)
{
    using Reply = LoopbackHttpServer::Reply;
    const struct {
        const char* label;
        bool refused;
        std::optional<LoopbackHttpServer::Route> route;  // none: the path is unknown, a 404
        std::string reason;
        int requests;
    } cases[] = {
        {"404", false, std::nullopt, "服务器拒绝了请求（HTTP 404）", 1},
        {"refused", true, std::nullopt, "无法连接到下载服务器", 0},
        {"cut halfway", false, LoopbackHttpServer::Route{.body = NewBuild(100000), .reply = Reply::CutHalfway},
         "没有完整下载", 1},
        {"server error", false, LoopbackHttpServer::Route{.status = 500, .body = NewBuild(2000)},
         "服务器拒绝了请求（HTTP 500）", 1},
    };
    int requestsBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        messages.clear();
        if (c.route) server.SetRoute(kDownloadPath, *c.route);
        PointDownloadsAt(c.refused ? LoopbackNobodyListensOn() : server.Url(""));

        OpenUpdateWindowUntilClosed();

        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message.rfind("下载失败：", 0), 0u) << messages[0].message;
        EXPECT_NE(messages[0].message.find(c.reason), std::string::npos) << messages[0].message;
        EXPECT_EQ(messages[0].flags, 0x10);
        EXPECT_EQ(messages[0].title, "提示");
        EXPECT_EQ(server.TotalRequests() - requestsBefore, c.requests);
        requestsBefore = server.TotalRequests();
        EXPECT_FALSE(RanAScript());
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QFileInfo(program).fileName()});
        EXPECT_EQ(ReadFile(program), "old build");
    }
}

TEST_F(UpdateWindowTest, AFolderThatCannotBeWrittenIsNamedAndNothingIsDownloaded)
{
    server.SetBody(kDownloadPath, NewBuild(1000));
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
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
        SetUpdateFolderForTesting(c.folder.toStdString());
        OpenUpdateWindowUntilClosed();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].message.find("文件夹不能写入"), std::string::npos) << messages[0].message;
        EXPECT_EQ(messages[0].flags, 0x10);
        EXPECT_EQ(server.TotalRequests(), 0);
        EXPECT_EQ(transferObject->handle, nullptr);
        EXPECT_EQ(transferSettings->localPath, "");
        EXPECT_FALSE(RanAScript());
    }
    EXPECT_EQ(FilesIn(dir.filePath("locked")), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(UpdateWindowTest, TheCreationHandlerFillsTheSettingsAndTheTimerFollowsTheBytes)
{
    // Slow enough that the window is still downloading when it is looked at.
    const std::string body = NewBuild(400000);
    server.SetRoute(kDownloadPath, {.body = body, .chunkSize = 4000, .chunkPause = 100ms});
    const rt::UnitRef window = rt::LoadWindow(UpdateWindow(), {}, false);
    ASSERT_TRUE(window);

    EXPECT_EQ(transferSettings->sourceAddress, server.Url(kDownloadPath));
    EXPECT_EQ(transferSettings->localPath, dir.filePath("RIVIDI5.exe.tmp").toStdString());
    EXPECT_EQ(transferSettings->notifyRoutine, &OnTransferNotify);
    EXPECT_EQ(transferSettings->timeoutA, 20000);  // the rest keep their defaults
    EXPECT_EQ(transferSettings->userName, "anonymous");

    // The size reaches downloadTotal through the user-interface thread.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((downloadTotal == 0 || rt::BytesTransferred(*transferObject) < 40000) &&
           std::chrono::steady_clock::now() < deadline)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(downloadTotal, static_cast<double>(body.size()));

    const rt::UnitRef bar = rt::FindUnit(window, kProgressBar);
    ASSERT_TRUE(bar);
    EXPECT_EQ(rt::GetMaximum(bar), 100);
    const std::int64_t before = rt::BytesTransferred(*transferObject);
    rt::RaiseEvent(rt::FindUnit(window, kTimer), rt::Event::TimerElapsed);
    const std::int64_t after = rt::BytesTransferred(*transferObject);
    const int position = rt::GetPosition(bar);
    EXPECT_GE(position, static_cast<int>(before * 100 / static_cast<std::int64_t>(body.size())));
    EXPECT_LE(position, static_cast<int>(after * 100 / static_cast<std::int64_t>(body.size())));
    EXPECT_GE(position, 10);
    EXPECT_LT(position, 100);

    // The timer ticks by itself once a second.
    rt::SetPosition(bar, 0);
    QEventLoop wait;
    QTimer::singleShot(1300, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_GT(rt::GetPosition(bar), 0);
}

TEST_F(UpdateWindowTest, OpensModallyFromAPressAnywhereOnTheHintAndClosesWhileTheDownloadGoesOn)
{
    const std::string body = NewBuild(600000);
    server.SetRoute(kDownloadPath, {.body = body, .chunkSize = 4000, .chunkPause = 100ms});
    rt::SetCommandRunnerForTesting([this](std::string_view line, bool) {
        commands.emplace_back(line);
        return 0;
    });
    const rt::UnitRef main = rt::LoadStartWindow(MainWindow());
    QApplication::processEvents();
    const rt::UnitRef hint = rt::FindUnit(main, main_units::kUpdateHintLabel);
    ASSERT_TRUE(hint);
    ASSERT_EQ(rt::GetCaption(hint), "");  // no hint shown

    const struct {
        int x, y;
    } presses[] = {{0, 0}, {255, 23}, {128, 12}};
    for (const auto& p : presses) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        bool modal = false;
        bool wasOpen = false;
        QTimer::singleShot(300, [&] {
            const rt::UnitRef update = rt::FindWindow(kWindow);
            wasOpen = static_cast<bool>(update);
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
        EXPECT_LT(bytes, static_cast<std::int64_t>(body.size()));
        EXPECT_EQ(server.RequestCount(kDownloadPath), 1);
    }
    const std::int64_t closedAt = rt::BytesTransferred(*transferObject);
    QEventLoop wait;
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_GT(rt::BytesTransferred(*transferObject), closedAt);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(RanAScript());
    rt::CloseWindow(main);
    offscreenCanvas = {};
}

// ---------------------------------------------------------------------------
// The whole road, which ends the process: run in a child process that the
// death test starts anew. Its report goes to stderr; the folder, passed on in
// the environment, holds what it left.

constexpr const char* kRoadFolderVariable = "VELLUMO_TEST_UPDATE_ROAD_FOLDER";
constexpr std::size_t kRoadBuildSize = 40000;

// The parent makes the folder; the child finds it again in the environment.
class RoadFolder {
public:
    RoadFolder()
    {
        if (qEnvironmentVariableIsSet(kRoadFolderVariable)) {
            path = qEnvironmentVariable(kRoadFolderVariable);
            return;
        }
        own.emplace();
        path = own->path();
        qputenv(kRoadFolderVariable, QFile::encodeName(path));
    }
    ~RoadFolder()
    {
        if (own) qunsetenv(kRoadFolderVariable);
    }
    std::optional<QTemporaryDir> own;
    QString path;
};

std::string roadReport;

[[noreturn]] void RunTheRoad(const QString& folder, bool closeWhileDownloading)
{
    QTimer::singleShot(30000, [] {
        std::fprintf(stderr, "ROAD timed out: %s\n", roadReport.c_str());
        std::_Exit(3);
    });
    LoopbackHttpServer server(40s, 8);
    server.SetRoute(kDownloadPath, {.body = NewBuild(kRoadBuildSize), .chunkSize = 4000, .chunkPause = 150ms});
    maker::SetServersForTesting(maker::Servers{LoopbackNobodyListensOn(), server.Url(""), "https://vellumo.test"});
    SetUpdateFolderForTesting(folder.toStdString());
    const std::string script = QDir(folder).filePath("5update.bat").toStdString();

    rt::ResetFinaliserForTesting();
    InitGlobals();
    rt::RegisterFinaliser(&FreeGlobals);
    RegisterUpdateWindow();
    rt::SetCommandRunnerForTesting([script](std::string_view line, bool wait) {
        if (line.find(".bat") != std::string_view::npos)
            roadReport += std::string(";run=") + (line == "\"" + script + "\"" ? "script" : std::string(line)) +
                          (wait ? ",wait" : ",nowait");
        return 0;
    });
    rt::SetMessageBoxResponder([](const rt::MessageBoxRequest& m) {
        roadReport += "message=" + m.message + "|" + m.title + "|" + std::to_string(m.flags);
        roadReport += ";total=" + std::to_string(static_cast<long long>(downloadTotal));
        roadReport += ";bytes=" + std::to_string(rt::BytesTransferred(*transferObject));
        // The bar reaches its end at the timer's next tick.
        const rt::UnitRef bar = rt::FindUnit(kWindow, kProgressBar);
        if (bar) {
            const auto deadline = std::chrono::steady_clock::now() + 2500ms;
            while (rt::GetPosition(bar) < rt::GetMaximum(bar) && std::chrono::steady_clock::now() < deadline)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            roadReport += ";bar=" + std::to_string(rt::GetPosition(bar)) + "/" + std::to_string(rt::GetMaximum(bar));
        } else {
            roadReport += ";bar=closed";
        }
        return 1;
    });
    rt::SetExitHookForTesting([](int code) {
        roadReport += ";exit=" + std::to_string(code) + ";released=" + (transferSettings ? "0" : "1");
        std::fprintf(stderr, "ROAD[%s]\n", roadReport.c_str());
        // Returning ends the process with the code.
    });

    const rt::UnitRef main = rt::LoadStartWindow(MainWindow());
    QApplication::processEvents();
    if (closeWhileDownloading)
        QTimer::singleShot(400, [] { rt::ClickUnit(rt::FindUnit(kWindow, kCloseButton)); });
    rt::PressLeftButton(rt::FindUnit(main, main_units::kUpdateHintLabel), 100, 10);
    // Only a closed window comes back here; the download goes on.
    const bool going = rt::BytesTransferred(*transferObject) < static_cast<std::int64_t>(kRoadBuildSize);
    roadReport += std::string("closed=") + (rt::FindWindow(kWindow) ? "no" : "yes") +
                  (going ? ",downloading;" : ",done;");
    QEventLoop untilTheEnd;
    untilTheEnd.exec();
    std::fprintf(stderr, "ROAD came back: %s\n", roadReport.c_str());
    std::_Exit(4);
}

void ExpectWhatTheRoadLeft(const QString& folder)
{
    const std::string name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    EXPECT_EQ(FilesIn(folder), (QStringList{"5update.bat", "RIVIDI5.exe.tmp"}));
    EXPECT_EQ(ReadFile(QDir(folder).filePath("5update.bat")), ScriptFor(name));
    EXPECT_EQ(ReadFile(QDir(folder).filePath("RIVIDI5.exe.tmp")), NewBuild(kRoadBuildSize));
}

TEST(UpdateRoadDeathTest, PressDownloadsWithAMovingBarShowsTheMessageRunsTheScriptAndEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RoadFolder folder;
    EXPECT_EXIT(RunTheRoad(folder.path, false), ::testing::ExitedWithCode(0),
                "ROAD\\[message=下载完成\\|提示\\|64;total=40000;bytes=40000;bar=100/100;run=script,wait;"
                "exit=0;released=1\\]");
    ExpectWhatTheRoadLeft(folder.path);
}

TEST(UpdateRoadDeathTest, AClosedWindowStillEndsInTheMessageTheScriptAndTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RoadFolder folder;
    EXPECT_EXIT(RunTheRoad(folder.path, true), ::testing::ExitedWithCode(0),
                "ROAD\\[closed=yes,downloading;message=下载完成\\|提示\\|64;total=40000;bytes=40000;bar=closed;"
                "run=script,wait;exit=0;released=1\\]");
    ExpectWhatTheRoadLeft(folder.path);
}

}  // namespace
