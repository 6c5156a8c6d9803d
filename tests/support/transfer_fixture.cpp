/*
 * Backs the transfer tests' fixture. SetUp points the file-wide active log at the fixture's own
 * log and routes the transfer's notifications to RecordEvent, which appends each event and the
 * calling thread under the log's mutex and then wakes every waiter on the condition variable. The
 * wait methods block the test thread until a predicate over the recorded events holds or the time
 * limit passes. TearDown releases the transfer and stops the server before clearing the active
 * log. A test may set releaseOnSizeKnown to have the size notification release a transfer from
 * inside the callback.
 */
#include "transfer_fixture.h"

#include "service_doubles.h"

#include <QDir>
#include <QFile>

#include <random>

namespace testsupport {

rt::FileTransfer* releaseOnSizeKnown = nullptr;

namespace {

// Set by SetUp and cleared by TearDown; RecordEvent dereferences it unchecked, so notifications
// must only arrive while a fixture is running.
EventLog* activeLog = nullptr;

std::int32_t RecordEvent(std::int32_t event, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    // The release happens before the lock is taken, so it runs inside the notification on the
    // transfer's thread and never while the log is held.
    if (event == rt::TransferSizeKnown && releaseOnSizeKnown) rt::ReleaseTransfer(*releaseOnSizeKnown);
    std::lock_guard lock(activeLog->mutex);
    activeLog->events.push_back({event, a, b, c, d});
    activeLog->threads.push_back(std::this_thread::get_id());
    activeLog->changed.notify_all();
    return 0;
}

}  // namespace

bool EventLog::WaitForEnd(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    // The whole log is scanned on every wake, so an end event recorded before the wait began still
    // satisfies it; false means neither a finish nor a failure arrived within the limit.
    return changed.wait_for(lock, limit, [&] {
        for (const auto& e : events)
            if (e[0] == rt::TransferFinished || e[0] == rt::TransferFailed) return true;
        return false;
    });
}

bool EventLog::WaitForEvents(std::size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [&] { return events.size() >= count; });
}

std::vector<Event> EventLog::Events()
{
    std::lock_guard lock(mutex);
    // Returns a copy taken under the lock, so the caller can compare it while the transfer's
    // thread keeps appending.
    return events;
}

std::string Bytes(std::size_t size, unsigned seed)
{
    // A fixed seed always yields the same sequence, so a test can rebuild the expected body; two
    // calls with size 3 and seed 7 give equal strings.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A fatal assertion here returns only from this helper, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList FilesIn(const QTemporaryDir& dir)
{
    // Hidden entries are listed too, so a leftover dot-file would show up in the comparisons.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void TransferTest::SetUp()
{
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(dir.isValid());
    activeLog = &log;
    settings.localPath = dir.filePath("RIVIDI5.exe.tmp").toStdString();
    settings.notifyRoutine = RecordEvent;
    // The reset after each test puts the default bounds back.
    UseTransferLimits(kShortLimits);
}

void TransferTest::TearDown()
{
    rt::ReleaseTransfer(transfer);
    releaseOnSizeKnown = nullptr;
    server.Stop();
    activeLog = nullptr;
}

}  // namespace testsupport
