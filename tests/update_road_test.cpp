// The whole update road, from the press on the hint to the restarted program.
// Runs that end the process run in a child process that a death test starts
// anew; its report goes to stderr, and the folder, passed on in the
// environment, holds what it left.

#include "command_line.h"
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
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;
using namespace update_units;

// Script runs go to the real interpreter; any other command line (the start
// page) is only recorded.
void RunOnlyScripts(std::function<void(std::string_view line, bool wait)> record)
{
    testsupport::RunCommandsWith([record](std::string_view line, bool wait) {
        if (line.find(".bat") == std::string_view::npos) return 0;
        record(line, wait);
        testsupport::RunCommandsWith({});
        return rt::RunCommandLine(line, wait, 1);
    });
}

constexpr const char* kRoadFolderVariable = "VELLUMO_TEST_UPDATE_ROAD_FOLDER";

std::string roadReport;
QProcess* runningProgram = nullptr;

[[noreturn]] void RunTheRoad(const QString& folder, bool closeWhileDownloading)
{
    QTimer::singleShot(30000, [] {
        std::fprintf(stderr, "ROAD timed out: %s\n", roadReport.c_str());
        std::_Exit(3);
    });
    const std::string build = NewBuild();
    LoopbackHttpServer server(40s, 8);
    server.SetRoute(kDownloadPath, {.body = build, .chunkSize = build.size() / 10 + 1, .chunkPause = 150ms});
    testsupport::UseServers(maker::Servers{LoopbackNobodyListensOn(), server.Url(""), "https://vellumo.test"});
    testsupport::UseUpdateFolder(folder.toStdString());
    const std::string script = QDir(folder).filePath("5update.bat").toStdString();

    // The program as the script finds it: a running file of the program's
    // name in the folder. The test processes elsewhere bear that name too,
    // and the script must leave them running.
    const QString program = QDir(folder).filePath(QString::fromStdString(rt::GetExecutableName()));
    if (!QFile::copy("/bin/sleep", program)) std::_Exit(5);
    QProcess running;
    running.start(program, {"30"});
    if (!running.waitForStarted()) std::_Exit(5);
    runningProgram = &running;

    rt::RegisterFinaliser(nullptr);
    InitGlobals();
    rt::RegisterFinaliser(&FreeGlobals);
    RegisterUpdateWindow();
    RunOnlyScripts([script](std::string_view line, bool wait) {
        roadReport += std::string(";run=") + (line == "\"" + script + "\"" ? "script" : std::string(line)) +
                      (wait ? ",wait" : ",nowait");
    });
    testsupport::AnswerMessageBoxes([](const rt::MessageBoxRequest& m) {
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
    testsupport::EndProcessWith([](int code) {
        const bool ended = runningProgram->waitForFinished(5000) && runningProgram->exitStatus() == QProcess::CrashExit;
        roadReport += std::string(";program=") + (ended ? "ended" : "running");
        roadReport += ";exit=" + std::to_string(code) + ";released=" + (transferSettings ? "0" : "1");
        std::fprintf(stderr, "ROAD[%s]\n", roadReport.c_str());
        // Returning ends the process with the code.
    });

    const rt::UnitRef main = rt::LoadStartWindow(MainWindow());
    QApplication::processEvents();
    if (closeWhileDownloading) QTimer::singleShot(400, [] { rt::ClickUnit(rt::FindUnit(kWindow, kCloseButton)); });
    rt::PressLeftButton(rt::FindUnit(main, main_units::kUpdateHintLabel), 100, 10);
    // Only a closed window comes back here; the download goes on.
    const bool going = rt::BytesTransferred(*transferObject) < static_cast<std::int64_t>(build.size());
    roadReport += std::string("closed=") + (rt::FindWindow(kWindow) ? "no" : "yes") +
                  (going ? ",downloading;" : ",done;");
    QEventLoop untilTheEnd;
    untilTheEnd.exec();
    std::fprintf(stderr, "ROAD came back: %s\n", roadReport.c_str());
    std::_Exit(4);
}

std::string RoadEnd(bool windowOpen)
{
    const std::string size = std::to_string(NewBuild().size());
    return "message=下载完成\\|提示\\|64;total=" + size + ";bytes=" + size +
           ";bar=" + (windowOpen ? "100/100" : "closed") + ";run=script,wait;program=ended;exit=0;released=1\\]";
}

// The script replaced the program by the new build, which started once, and
// deleted itself.
void ExpectWhatTheRoadLeft(const QString& folder)
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(RestartNotes(folder), "started\n");
    EXPECT_EQ(FilesIn(folder), Sorted({name, "restarted"}));
    EXPECT_EQ(ReadFile(QDir(folder).filePath(name)), NewBuild());
}

TEST(UpdateRoadDeathTest, PressDownloadsWithAMovingBarShowsTheMessageRunsTheScriptAndRestarts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ChildFolder folder(kRoadFolderVariable);
    EXPECT_EXIT(RunTheRoad(folder.path, false), ::testing::ExitedWithCode(0), "ROAD\\[" + RoadEnd(true));
    ExpectWhatTheRoadLeft(folder.path);
}

TEST(UpdateRoadDeathTest, AClosedWindowStillEndsInTheMessageTheScriptAndTheRestart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ChildFolder folder(kRoadFolderVariable);
    EXPECT_EXIT(RunTheRoad(folder.path, true), ::testing::ExitedWithCode(0),
                "ROAD\\[closed=yes,downloading;" + RoadEnd(false));
    ExpectWhatTheRoadLeft(folder.path);
}

}  // namespace
