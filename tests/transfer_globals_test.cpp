// The update's globals over a run: built before the main window, released by
// the finaliser when the program ends, a running download included.

#include "loopback_http_server.h"
#include "program.h"
#include "service_doubles.h"
#include "transfer_globals.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct ExitCalled {
    int code;
};

// Ends the program as the close button does, with the exit caught.
int EndProgram()
{
    testsupport::EndProcessWith([](int code) { throw ExitCalled{code}; });
    int code = -1;
    try {
        rt::ExitProgram(0);
    } catch (const ExitCalled& e) {
        code = e.code;
    }
    testsupport::EndProcessWith({});
    return code;
}

TEST(TransferGlobals, BuiltAtStartWithoutATransfer)
{
    ASSERT_EQ(transferSettings, nullptr);
    InitGlobals();
    ASSERT_NE(transferSettings, nullptr);
    ASSERT_NE(transferObject, nullptr);
    EXPECT_EQ(transferObject->handle, nullptr);
    EXPECT_EQ(transferSettings->userName, "anonymous");
    EXPECT_EQ(transferSettings->sourceAddress, "");
    EXPECT_EQ(transferSettings->notifyRoutine, nullptr);
    EXPECT_EQ(downloadTotal, 0.0);
    FreeGlobals();
    EXPECT_EQ(transferSettings, nullptr);
    EXPECT_EQ(transferObject, nullptr);
    FreeGlobals();  // nothing left to release
}

std::atomic<int> notifications{0};
std::int32_t CountNotification(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
    ++notifications;
    return 0;
}

TEST(TransferGlobals, EndingTheProgramReleasesThemOnceAndStopsTheDownload)
{
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.Listening());
    server.SetRoute("/quorrin/Vellumo.exe", {.reply = testsupport::LoopbackHttpServer::Reply::NeverAnswer});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    InitGlobals();
    rt::RegisterFinaliser(&FreeGlobals);

    notifications = 0;
    transferSettings->sourceAddress = server.Url("/quorrin/Vellumo.exe");
    transferSettings->localPath = dir.filePath("RIVIDI5.exe.tmp").toStdString();
    transferSettings->notifyRoutine = &CountNotification;
    ASSERT_TRUE(rt::StartTransfer(*transferObject, *transferSettings));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server.RequestCount("/quorrin/Vellumo.exe") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.RequestCount("/quorrin/Vellumo.exe"), 1);

    const auto ending = std::chrono::steady_clock::now();
    EXPECT_EQ(EndProgram(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - ending, 5s);  // not the 20-second time-outs
    EXPECT_EQ(transferSettings, nullptr);
    EXPECT_EQ(transferObject, nullptr);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());  // no partial file left

    // A second end runs no finaliser: globals built again stay.
    InitGlobals();
    EXPECT_EQ(EndProgram(), 0);
    EXPECT_NE(transferObject, nullptr);
    EXPECT_EQ(notifications.load(), 0);
    server.Stop();
}

}  // namespace
