// Releasing a transfer while it runs or from its own notification, and starts
// that are refused.

#include "service_doubles.h"
#include "support/loopback_h2_server.h"
#include "transfer.h"
#include "transfer_fixture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;

// Each case releases a transfer that is still running, one while body bytes arrive and one while
// the server has not answered at all. The release must return within five seconds, clear the
// handle, reset the byte count and remove the partial file.
TEST_F(TransferTest, ReleaseStopsARunningTransferAndRemovesItsFile)
{
    // With no limits set, no speed floor or deadline can end the transfer, so an end within the
    // five-second bound below can only come from ReleaseTransfer.
    testsupport::UseTransferLimits(std::nullopt);  // nothing but the release ends these
    LoopbackHttpServer::Route slow;
    slow.body = Bytes(2 * 1024 * 1024, 3);
    slow.chunkSize = 16 * 1024;
    // 2 MiB in 16 KiB chunks is 128 chunks, and 128 × 50 ms is 6.4 s, longer than the five-second
    // bound below, so the transfer is still running when it is released.
    slow.chunkPause = 50ms;  // about six seconds in all
    server.SetRoute("/slow", slow);
    LoopbackHttpServer::Route silent;
    // The server takes the request but never replies, so the transfer waits for headers and never
    // reports a size.
    silent.reply = LoopbackHttpServer::Reply::NeverAnswer;
    server.SetRoute("/silent", silent);

    const struct {
        const char* name;
        const char* path;
        bool bodyFlows;
    } cases[] = {
        {"while the body flows", "/slow", true},
        {"while the server says nothing", "/silent", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(log.mutex);
            // The log is cleared under its mutex because the worker thread may append to it.
            // Clearing it for each case makes the event counts below count this case alone.
            log.events.clear();
        }
        settings.sourceAddress = server.Url(c.path);
        ASSERT_TRUE(rt::StartTransfer(transfer, settings));

        // One transfer per object at a time.
        EXPECT_FALSE(rt::StartTransfer(transfer, settings));

        const auto deadline = std::chrono::steady_clock::now() + 5s;
        // "Running" is detected differently in the two cases: a flowing body shows as counted
        // bytes, while a silent server never sends bytes, so the request reaching the server is
        // the sign instead.
        if (c.bodyFlows) {
            while (rt::BytesTransferred(transfer) == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(10ms);
            ASSERT_GT(rt::BytesTransferred(transfer), 0);
        } else {
            while (server.RequestCount(c.path) == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(10ms);
            ASSERT_EQ(server.RequestCount(c.path), 1);
        }
        // The partial file must exist before the release, so the empty folder checked later shows
        // that the release removed it.
        ASSERT_FALSE(FilesIn(dir).isEmpty());  // the partial file

        // Well before any limit could end it.
        const auto released = std::chrono::steady_clock::now();
        rt::ReleaseTransfer(transfer);
        EXPECT_LT(std::chrono::steady_clock::now() - released, 5s);
        EXPECT_EQ(transfer.handle, nullptr);
        // Once released, the same object reports zero bytes instead of what had arrived.
        EXPECT_EQ(rt::BytesTransferred(transfer), 0);
        const auto events = log.Events();
        if (c.bodyFlows) {
            // The flowing case sees exactly one event, TransferSizeKnown, with the size 2,097,152
            // in its third value, and nothing after the release. The silent case never got
            // headers, so it sees none.
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0][0], rt::TransferSizeKnown);
            EXPECT_EQ(events[0][2], static_cast<std::int32_t>(slow.body.size()));
        } else {
            EXPECT_TRUE(events.empty());
        }
        EXPECT_TRUE(FilesIn(dir).isEmpty());
    }

    // A second release of an already released object and a release of an object that never started
    // must both be harmless.
    rt::ReleaseTransfer(transfer);  // twice
    rt::FileTransfer neverStarted;
    rt::ReleaseTransfer(neverStarted);
    EXPECT_EQ(neverStarted.handle, nullptr);
}

TEST_F(TransferTest, ReleaseFromTheNotificationRoutineEndsTheTransferQuietly)
{
    // 512 KiB in 16 KiB chunks at 20 ms each is 32 chunks, about 0.64 s, so the body is still
    // flowing when the size becomes known.
    LoopbackHttpServer::Route route;
    route.body = Bytes(512 * 1024, 5);
    route.chunkSize = 16 * 1024;
    route.chunkPause = 20ms;
    server.SetRoute("/slow", route);
    settings.sourceAddress = server.Url("/slow");
    releaseOnSizeKnown = &transfer;
    ASSERT_TRUE(rt::StartTransfer(transfer, settings));

    // The routine released the transfer before it recorded the event.
    ASSERT_TRUE(log.WaitForEvents(1, 10s));
    // The handle was cleared by the release made inside the routine, while the routine was still
    // running on the worker.
    EXPECT_EQ(transfer.handle, nullptr);

    // The worker goes on alone and removes its partial file.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!FilesIn(dir).isEmpty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(FilesIn(dir).isEmpty());
    const auto events = log.Events();
    // The transfer reports nothing after it is released from its own routine, so only the size
    // event remains.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0][0], rt::TransferSizeKnown);
}

// Starts with an empty address, a non-HTTP scheme or no local path must return false, leave the
// handle null, and leave no event, request or file behind.
TEST_F(TransferTest, RefusedStartsReportNothing)
{
    const struct {
        const char* name;
        std::string address;
        bool withLocalPath;
    } cases[] = {
        {"no address", "", true},
        {"local file", "file:///etc/hostname", true},
        {"ftp", "ftp://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/x", true},
        {"no local path", server.Url("/x"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = settings;
        s.sourceAddress = c.address;
        if (!c.withLocalPath) s.localPath.clear();
        EXPECT_FALSE(rt::StartTransfer(transfer, s));
        EXPECT_EQ(transfer.handle, nullptr);
    }
    // The short wait gives a worker that was wrongly started time to notify, request or create a
    // file before the checks below.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(log.Events().empty());
    // Zero requests shows that even the case with a valid server address was refused before any
    // connection was made.
    EXPECT_EQ(server.TotalRequests(), 0);
    EXPECT_TRUE(FilesIn(dir).isEmpty());
}

}  // namespace
