// The update window against a loopback server: its failures, its settings
// and timer, and its opening from the hint.

#include "canvas_globals.h"
#include "files.h"
#include "main_window.h"
#include "maker_addresses.h"
#include "program.h"
#include "script_folder.h"
#include "service_doubles.h"
#include "support/loopback_h2_server.h"
#include "support/loopback_http_server.h"
#include "transfer.h"
#include "transfer_globals.h"
#include "unit_events.h"
#include "unit_properties.h"
#include "unit_registry.h"
#include "update_fixtures.h"
#include "update_window.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;
using namespace update_units;

class UpdateWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These ASSERTs end SetUp early, before any globals are touched, when the server or
        // temporary folder could not be made.
        ASSERT_TRUE(server.Listening());
        ASSERT_TRUE(dir.isValid());
        // Globals are set up before the window is registered and before the update folder and
        // servers are pointed at test locations; TearDown frees them again.
        InitGlobals();
        RegisterUpdateWindow();
        testsupport::UseUpdateFolder(dir.path().toStdString());
        // Downloads start at the loopback server; a test that needs a refused connection points
        // them elsewhere.
        PointDownloadsAt(server.Url(""));
        // The running program's file, which a failed update must leave alone.
        program = dir.filePath(QString::fromStdString(rt::GetExecutableName()));
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Known content that tests compare against after a failed update.
        file.write("old build");
        file.close();

        // The box is recorded before the window is closed, so each opening can be checked for
        // exactly one message; the answer returned is 1.
        testsupport::AnswerMessageBoxes([this](const rt::MessageBoxRequest& m) {
            messages.push_back(m);
            rt::CloseWindow(rt::FindWindow(kWindow));
            return 1;
        });
        // Commands are recorded and reported as succeeding with 0 but never run; RanAScript
        // searches this record.
        testsupport::RunCommandsWith([this](std::string_view line, bool) {
            commands.emplace_back(line);
            return 0;
        });
        // Reaching the end here is a fault; nothing may be thrown through Qt.
        testsupport::EndProcessWith([](int code) {
            // The exit code goes to stderr before the abort, so the failing test's log shows what
            // was asked for.
            std::fprintf(stderr, "ExitProgram(%d) was called\n", code);
            std::abort();
        });
    }

    void TearDown() override
    {
        // Closes an update window left open by a failed assertion before the globals are freed.
        if (const rt::UnitRef open = rt::FindWindow(kWindow)) rt::CloseWindow(open);
        FreeGlobals();
        QApplication::processEvents();
        server.Stop();
    }

    // Only the second of the three addresses changes between calls; the first is always one nobody
    // listens on and the third a fixed test name.
    static void PointDownloadsAt(const std::string& downloadServer)
    {
        testsupport::UseServers(maker::Servers{LoopbackNobodyListensOn(), downloadServer, "https://vellumo.test"});
    }

    // Opens the update window modally, as the update hint does; the message
    // box answer closes it, and so does a time limit.
    void OpenUpdateWindowUntilClosed()
    {
        // The limit timer is local, so once this function returns it is destroyed and cannot close
        // a later window.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] { rt::CloseWindow(rt::FindWindow(kWindow)); });
        limit.start(15000);
        // Opening with true returns only after the window closes, which is why the limit is
        // started before this call.
        rt::LoadWindow(kWindow, {}, true);
        QApplication::processEvents();
    }

    // A command counts as a script run when ".bat" appears anywhere in its line.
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

// Each case sets how the server behaves, opens the window, and checks for a single error box that
// starts with the failure prefix and names the case's reason, the requests made, and a folder
// holding only the unchanged program.
TEST_F(UpdateWindowTest, FailedDownloadsSayWhyAndLeaveTheProgramAsItWas)
{
    using Reply = LoopbackHttpServer::Reply;
    const struct {
        const char* label;
        bool refused;
        std::optional<LoopbackHttpServer::Route> route;  // none: the path is unknown, a 404
        std::string reason;
        // Requests the server should see for this case; the refused case expects 0 because
        // downloads go to an address nobody listens on.
        int requests;
    } cases[] = {
        {"404", false, std::nullopt, "服务器拒绝了请求（HTTP 404）", 1},
        {"refused", true, std::nullopt, "无法连接到下载服务器", 0},
        {"cut halfway", false, LoopbackHttpServer::Route{.body = PatternBytes(100000), .reply = Reply::CutHalfway},
         "没有完整下载", 1},
        {"server error", false, LoopbackHttpServer::Route{.status = 500, .body = PatternBytes(2000)},
         "服务器拒绝了请求（HTTP 500）", 1},
    };
    // The server's count is cumulative, so each case checks the difference: after the 404 case the
    // total is 1, the refused case must leave it at 1, and the cut case raises it to 2.
    int requestsBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        messages.clear();
        // Nothing here clears a route set by an earlier case, so the unknown-path 404 case has to
        // run first.
        if (c.route) server.SetRoute(kDownloadPath, *c.route);
        PointDownloadsAt(c.refused ? LoopbackNobodyListensOn() : server.Url(""));

        OpenUpdateWindowUntilClosed();

        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 can only match at the start, so this checks that the message
        // begins with the prefix.
        EXPECT_EQ(messages[0].message.rfind("下载失败：", 0), 0u) << messages[0].message;
        EXPECT_NE(messages[0].message.find(c.reason), std::string::npos) << messages[0].message;
        EXPECT_EQ(messages[0].flags, 0x10);
        EXPECT_EQ(messages[0].title, "提示");
        EXPECT_EQ(server.TotalRequests() - requestsBefore, c.requests);
        requestsBefore = server.TotalRequests();
        EXPECT_FALSE(RanAScript());
        // Only the program file remains, so no partial download was left in the folder.
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QFileInfo(program).fileName()});
        EXPECT_EQ(ReadFile(program), "old build");
    }
}

// Each unwritable update folder must give one message about the folder before any request is made,
// with no transfer handle and no local path set.
TEST_F(UpdateWindowTest, AFolderThatCannotBeWrittenIsNamedAndNothingIsDownloaded)
{
    server.SetBody(kDownloadPath, PatternBytes(1000));
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    // The locked folder can be listed and entered but not written.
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
        // The "file in place of the folder" case uses the program file's own path as the folder.
        testsupport::UseUpdateFolder(c.folder.toStdString());
        OpenUpdateWindowUntilClosed();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].message.find("文件夹不能写入"), std::string::npos) << messages[0].message;
        EXPECT_EQ(messages[0].flags, 0x10);
        // Compared with 0 outright rather than a difference, since no case may reach the server.
        EXPECT_EQ(server.TotalRequests(), 0);
        EXPECT_EQ(transferObject->handle, nullptr);
        EXPECT_EQ(transferSettings->localPath, "");
        EXPECT_FALSE(RanAScript());
    }
    // After all cases the locked folder is still empty and the missing one was never created.
    EXPECT_EQ(FilesIn(dir.filePath("locked")), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    // Write permission is given back so QTemporaryDir can delete the folder.
    QFile::setPermissions(dir.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(UpdateWindowTest, TheCreationHandlerFillsTheSettingsAndTheTimerFollowsTheBytes)
{
    // Slow enough that the window is still downloading when it is looked at.
    const std::string body = PatternBytes(400000);
    // 400000 bytes sent 4000 at a time every 100 ms take about ten seconds to arrive.
    server.SetRoute(kDownloadPath, {.body = body, .chunkSize = 4000, .chunkPause = 100ms});
    // Opened non-modally (false), so the test keeps control while the download runs.
    const rt::UnitRef window = rt::LoadWindow(UpdateWindow(), {}, false);
    ASSERT_TRUE(window);

    EXPECT_EQ(transferSettings->sourceAddress, server.Url(kDownloadPath));
    EXPECT_EQ(transferSettings->localPath, dir.filePath("RIVIDI5.exe.tmp").toStdString());
    EXPECT_EQ(transferSettings->notifyRoutine, &OnTransferNotify);
    EXPECT_EQ(transferSettings->timeoutA, 20000);  // the rest keep their defaults
    EXPECT_EQ(transferSettings->userName, "anonymous");

    // The size reaches downloadTotal through the user-interface thread.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Waits up to ten seconds for the total size to be known and for 40000 bytes, a tenth of the
    // body, to arrive; at 4000 bytes per 100 ms that is about a second. Each processEvents call
    // runs for at most 20 ms.
    while ((downloadTotal == 0 || rt::BytesTransferred(*transferObject) < 40000) &&
           std::chrono::steady_clock::now() < deadline)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(downloadTotal, static_cast<double>(body.size()));

    const rt::UnitRef bar = rt::FindUnit(window, kProgressBar);
    ASSERT_TRUE(bar);
    // A maximum of 100 makes the position a percentage.
    EXPECT_EQ(rt::GetMaximum(bar), 100);
    const std::int64_t before = rt::BytesTransferred(*transferObject);
    // Raising the timer event by hand updates the bar at once; the byte counts read just before
    // and after bound the percentage it can have set.
    rt::RaiseEvent(rt::FindUnit(window, kTimer), rt::Event::TimerElapsed);
    const std::int64_t after = rt::BytesTransferred(*transferObject);
    const int position = rt::GetPosition(bar);
    // For example, 40000 of 400000 bytes before the tick means the position must be at least 10.
    EXPECT_GE(position, static_cast<int>(before * 100 / static_cast<std::int64_t>(body.size())));
    EXPECT_LE(position, static_cast<int>(after * 100 / static_cast<std::int64_t>(body.size())));
    // At least 10 follows from the wait above; below 100 shows the download was still running.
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
    const std::string body = PatternBytes(600000);
    // 600000 bytes at 4000 per 100 ms take about fifteen seconds, so the download outlasts all
    // three presses.
    server.SetRoute(kDownloadPath, {.body = body, .chunkSize = 4000, .chunkPause = 100ms});
    testsupport::RunCommandsWith([this](std::string_view line, bool) {
        commands.emplace_back(line);
        return 0;
    });
    const rt::UnitRef main = rt::LoadStartWindow(MainWindow());
    QApplication::processEvents();
    const rt::UnitRef hint = rt::FindUnit(main, main_units::kUpdateHintLabel);
    ASSERT_TRUE(hint);
    // The caption is empty, so the presses must open the window even with no hint text shown.
    ASSERT_EQ(rt::GetCaption(hint), "");  // no hint shown

    const struct {
        int x, y;
    } presses[] = {{0, 0}, {255, 23}, {128, 12}};
    for (const auto& p : presses) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        bool modal = false;
        bool wasOpen = false;
        QObject pressScope;  // the timer dies with this press's locals
        // 300 ms after the press, while the modal window runs, this records whether it is open and
        // is the active modal widget, then clicks its close button, which ends the press call.
        QTimer::singleShot(300, &pressScope, [&] {
            const rt::UnitRef update = rt::FindWindow(kWindow);
            wasOpen = static_cast<bool>(update);
            // The null check keeps a missing window from being passed to WidgetOf.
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
        // Fewer bytes than the body shows the download outlives the closed window.
        EXPECT_LT(bytes, static_cast<std::int64_t>(body.size()));
        // One request in total, however many times the window is opened.
        EXPECT_EQ(server.RequestCount(kDownloadPath), 1);
    }
    const std::int64_t closedAt = rt::BytesTransferred(*transferObject);
    QEventLoop wait;
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    wait.exec();
    // Bytes still arriving 500 ms after the last close show that closing does not stop the
    // transfer.
    EXPECT_GT(rt::BytesTransferred(*transferObject), closedAt);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(RanAScript());
    rt::CloseWindow(main);
    offscreenCanvas = {};
}

}  // namespace
