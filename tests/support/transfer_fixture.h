#pragma once
// The transfer's tests: a loopback server, a folder to download into and a
// log of the notifications, which arrive on the transfer's thread through a
// plain function.

#include "loopback_http_server.h"
#include "transfer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using Event = std::array<std::int32_t, 5>;

// Limits short enough that the slow cases end within seconds.
inline constexpr rt::TransferLimits kShortLimits{.speedFloorBytesPerSecond = 1000,
                                                 .slowWindow = std::chrono::seconds(1),
                                                 .deadline = std::chrono::seconds(10),
                                                 .maxBytes = 4 << 20};

struct EventLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Event> events;
    std::vector<std::thread::id> threads;

    bool WaitForEnd(std::chrono::milliseconds limit);
    bool WaitForEvents(std::size_t count, std::chrono::milliseconds limit);
    std::vector<Event> Events();
};

// The transfer that the notification of its known size releases, if any.
extern rt::FileTransfer* releaseOnSizeKnown;

std::string Bytes(std::size_t size, unsigned seed);
QByteArray ReadAll(const QString& path);
void WriteFile(const QString& path, const QByteArray& bytes);
QStringList FilesIn(const QTemporaryDir& dir);

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    LoopbackHttpServer server;
    QTemporaryDir dir;
    EventLog log;
    rt::TransferSettings settings;
    rt::FileTransfer transfer;
};

}  // namespace testsupport
