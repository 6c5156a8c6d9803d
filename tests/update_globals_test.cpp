// The online update's transfer globals: built with the defaults in member
// order, and freed once.

#include "script_folder.h"
#include "service_doubles.h"
#include "support/loopback_h2_server.h"
#include "support/loopback_http_server.h"
#include "transfer.h"
#include "transfer_globals.h"
#include "update_fixtures.h"
#include "update_script.h"
#include "update_window.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;
using namespace update_units;

// Flattens the settings into strings in declaration order, so one vector comparison checks every
// value and its position. An optional text becomes "absent" or is prefixed "text:", so a missing
// text never equals an empty one.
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
    // The password entry copies the actual value, so the vector comparison does not pin its text.
    // Its form is checked separately below.
    const std::vector<std::string> expected{
        "1",
        "",
        "",
        "anonymous",
        transferSettings->password,
        "1",
        "0",
        "20000",
        "20000",
        "20000",
        "1000",
        "20480",
        "1024",
        "0",
        "none",
        "",
        "1",
        ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm",
        "absent",
        "absent",
    };
    EXPECT_EQ(MembersInOrder(*transferSettings), expected);
    // The default password: a text in e-mail form of 17 characters.
    EXPECT_EQ(transferSettings->password.size(), 17u);
    EXPECT_NE(transferSettings->password.find('@'), std::string::npos);
    EXPECT_EQ(transferObject->handle, nullptr);
    // A transfer that never started counts zero bytes.
    EXPECT_EQ(rt::BytesTransferred(*transferObject), 0);
}

TEST(TransferGlobalsTest, FreeGlobalsStopsTheDownloadReleasesOnceAndASecondCallIsHarmless)
{
    SavedGlobals saved;
    LoopbackHttpServer server(20s, 4);
    ASSERT_TRUE(server.Listening());
    // The server takes the request and never sends the body, so the transfer stays waiting and
    // only FreeGlobals can end it within the test.
    server.SetRoute(kDownloadPath, {.body = PatternBytes(1000), .reply = LoopbackHttpServer::Reply::NeverAnswer});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    InitGlobals();
    transferSettings->sourceAddress = server.Url(kDownloadPath);
    transferSettings->localPath = dir.filePath("RIVIDI5.exe.tmp").toStdString();
    ASSERT_TRUE(rt::StartTransfer(*transferObject, *transferSettings));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server.RequestCount(kDownloadPath) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    // Waiting for the request ensures the worker is running and its partial file exists before
    // FreeGlobals is called.
    ASSERT_EQ(server.RequestCount(kDownloadPath), 1);

    FreeGlobals();  // waits for the transfer's thread, which removes its partial file
    EXPECT_EQ(transferSettings, nullptr);
    EXPECT_EQ(transferObject, nullptr);
    // An empty folder right after FreeGlobals returns shows that the worker had already finished
    // and removed its file.
    EXPECT_EQ(FilesIn(dir.path()), QStringList{});
    // Called again with both pointers already null, FreeGlobals must change nothing.
    FreeGlobals();
    EXPECT_EQ(transferSettings, nullptr);
    EXPECT_EQ(transferObject, nullptr);
}

}  // namespace
