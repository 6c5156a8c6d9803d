// What the program hands back to the script that started it, what the user
// is told of each failure, and the progress bar's position.

#include "script.h"
#include "script_folder.h"
#include "service_doubles.h"
#include "start_report.h"
#include "support/loopback_h2_server.h"
#include "support/loopback_http_server.h"
#include "transfer.h"
#include "update_fixtures.h"
#include "update_outcome.h"
#include "update_script.h"
#include "update_window.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <csignal>
#include <sys/ioctl.h>
#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;
using namespace update_units;

// What the program hands back to the script that started it.

TEST(StartReportTest, TheWindowIsReportedOnceOnThePipeTheScriptNamed)
{
    // report[0] is the read end whose waiting bytes the test counts; report[1] stays open through
    // the whole loop and is only ever duplicated, never handed to the report itself.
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
        // A new duplicate each round, so the reported case can lose its descriptor to the report
        // while report[1] stays open for the cases after it.
        const int writeEnd = ::dup(report[1]);  // the report closes what it names
        // Only the reported case names the duplicate; the others name standard error, text that is
        // no number, or 999, and none of these may receive the byte.
        const std::string value = c.reported ? std::to_string(writeEnd) : c.value;
        ASSERT_EQ(::setenv("VELLUMO_START_REPORT_FD", value.c_str(), 1), 0);
        rt::ReportWindowShown();
        // The first call removes the variable, so this second call has nothing to report and the
        // pipe must still hold a single byte.
        rt::ReportWindowShown();  // once: the variable is gone
        EXPECT_EQ(std::getenv("VELLUMO_START_REPORT_FD"), nullptr);
        // Where nothing was reported the duplicate is still the test's own, so it is closed here
        // to leave no descriptor behind.
        if (!c.reported) ::close(writeEnd);
        char bytes[4] = {};
        // FIONREAD gives the number of waiting bytes without reading, so a case that wrote nothing
        // yields 0 instead of blocking in read.
        const int pending = [&] {
            int n = 0;
            ::ioctl(report[0], FIONREAD, &n);
            return n;
        }();
        EXPECT_EQ(pending, c.reported ? 1 : 0);
        // Draining the one byte empties the pipe, so the next case's count starts from zero.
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
    // With the variable set, the first call shows the message and removes the variable; the second
    // call finds it gone, which is why exactly one message is expected.
    TellIfTheUpdateFailed();
    TellIfTheUpdateFailed();
    // Clearing the answer hook keeps later message boxes from writing into this test's vector once
    // it is gone.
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
    // Each case pairs a built message with a fragment it must contain; every message must also
    // carry the shared phrase checked below, whatever the failure.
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
        // find allows any wording around the fragment; the whole message is printed when a check
        // fails.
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
    // The script is written into the temporary folder, not beside the test binary.
    testsupport::UseUpdateFolder(dir.path().toStdString());
    // The folder already holds a finished download, so only the writing of the script can fail.
    ASSERT_TRUE(QFile::copy(VELLUMO_NEW_BUILD, dir.filePath("RIVIDI5.exe.tmp")));
    bool ran = false;
    // Any command is only recorded, to show afterwards that nothing was run.
    testsupport::RunCommandsWith([&](std::string_view, bool) {
        ran = true;
        return 0;
    });
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Past the size limit a write raises SIGXFSZ, which ends the process by default; ignored, the
    // write fails instead and the short write reaches the code under test.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // 8 bytes is shorter than the script's first line, "@echo off" with its CRLF at 11 bytes, so
    // the script can never be written whole; the hard limit is kept so the soft one can be raised
    // back.
    const rlimit small{8, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // ProgramName supplies the name; the limit and the handler are put back right after this call,
    // before any check can leave the test.
    const UpdateRefusal refusal = WriteAndRunUpdateScript(&ProgramName);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    testsupport::RunCommandsWith({});
    testsupport::UseUpdateFolder(std::nullopt);
    EXPECT_EQ(refusal, UpdateRefusal::ScriptNotWritten);
    EXPECT_FALSE(ran);
    // Only the download is left: the partly written script was removed.
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"RIVIDI5.exe.tmp"});
}

// The progress bar.

TEST(ProgressPositionTest, RatioScaledTruncatedAndHeldWithinTheBar)
{
    // clang-format off
    const double inf = std::numeric_limits<double>::infinity();
    // The table fixes the rule: bytes over total times maximum, truncated and held within
    // 0..maximum. 2 of 3 at 100 gives 66.67, so 66; 5000 of 1000 is held at 100; 3e9 of 4e9 gives
    // 75 with counts past 32 bits. A zero total gives the maximum for any bytes and 0 for none; a
    // -0.0 or infinite total and a NaN byte count give 0.
    const struct {
        double bytes, total;
        int maximum, position;
    } cases[] = {
        {0, 1000, 100, 0},     {999, 1000, 100, 99},  {1000, 1000, 100, 100}, {500, 1000, 100, 50},
        {1, 3, 100, 33},       {2, 3, 100, 66},       {4096, 0, 100, 100},    {0, 0, 100, 0},
        {5000, 1000, 100, 100}, {10, -0.0, 100, 0},   {10, inf, 100, 0},      {3e9, 4e9, 100, 75},
        {1000, 1000, 250, 250}, {std::nan(""), 1000, 100, 0},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPosition(c.bytes, c.total, c.maximum), c.position) << c.bytes << " of " << c.total;
}

}  // namespace
