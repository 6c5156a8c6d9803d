// Downloads over a loopback server: the notifications in order, the file
// landing in place only when whole, and every failure leaving the old file.

#include "http_fetch.h"
#include "new_file.h"
#include "service_doubles.h"
#include "support/loopback_h2_server.h"
#include "transfer.h"
#include "transfer_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;

constexpr std::int32_t CURLE_PEER_FAILED_VERIFICATION_CODE = 60;  // libcurl's result code

TEST_F(TransferTest, CompleteDownloadReportsSizeThenFinishedAndLandsInPlace)
{
    // Each case starts a fresh transfer on a route of its own, so the request count and the events
    // belong to that case alone.
    const struct {
        const char* name;
        std::size_t size;
        std::size_t chunk;
        bool replacesExisting;
        bool chunked;  // the size is known only at the end
    } cases[] = {
        {"empty file", 0, 0, false, false},
        {"one byte", 1, 0, false, false},
        {"in many pieces over an older file", 300000, 65536, true, false},
        {"chunked coding", 100000, 30000, false, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A distinct path and seed per round keep a case from being served another case's body;
        // round 3 gets /quorrin/Vellumo3.exe and seed 3.
        const std::string path = "/quorrin/Vellumo" + std::to_string(++round) + ".exe";
        LoopbackHttpServer::Route route;
        route.body = Bytes(c.size, static_cast<unsigned>(round));
        route.chunkSize = c.chunk;
        // Pieces are paused 5 ms apart so the body arrives over several reads; the 300000-byte
        // case comes in five pieces of up to 65536 bytes.
        route.chunkPause = c.chunk ? 5ms : 0ms;
        route.chunkedEncoding = c.chunked;
        server.SetRoute(path, route);
        const QString target = QString::fromStdString(settings.localPath);
        // Only this case leaves an old file at the target, which checks that a finished download
        // overwrites it.
        if (c.replacesExisting) WriteFile(target, "the older build");
        {
            // The log is cleared under the same mutex that the notification callback takes.
            std::lock_guard lock(log.mutex);
            log.events.clear();
            log.threads.clear();
        }

        settings.sourceAddress = server.Url(path);
        ASSERT_TRUE(rt::StartTransfer(transfer, settings));
        ASSERT_TRUE(log.WaitForEnd(10s));

        const auto size = static_cast<std::int32_t>(c.size);
        // Exactly two events, the size and then the finish, each carrying the full size in its
        // third field, even in the chunked case.
        const std::vector<Event> expected = {{rt::TransferSizeKnown, 0, size, 0, 0},
                                             {rt::TransferFinished, 0, size, 0, 0}};
        EXPECT_EQ(log.Events(), expected);
        // Every notification must come from the transfer's thread, never from the test's own.
        for (const auto& thread : log.threads) EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(rt::BytesTransferred(transfer), static_cast<std::int64_t>(c.size));
        EXPECT_EQ(ReadAll(target), QByteArray::fromStdString(route.body));
        // Only the target remains, with no partial file left beside it.
        EXPECT_EQ(FilesIn(dir), QStringList{"RIVIDI5.exe.tmp"});
        EXPECT_EQ(server.RequestCount(path), 1);
        // Released inside the loop so the next round can start the same transfer object again;
        // TearDown releases it once more at the end.
        rt::ReleaseTransfer(transfer);
        QFile::remove(target);
    }
}

TEST_F(TransferTest, EveryFailureEndsInTheFailureEventAndLeavesTheOldFile)
{
    enum class Setup { Route, ClosedPort };
    using Reply = LoopbackHttpServer::Reply;
    struct Case {
        const char* name;
        Setup setup;
        LoopbackHttpServer::Route route;
        std::int32_t error;
        std::int32_t detail;  // checked when not 0
        // Cases default to the short bounds; only the deadline case replaces them.
        rt::TransferLimits limits = kShortLimits;
    };
    // Every body uses seed 7; with no chunk size or pause, the body is sent as one piece at once.
    auto route = [](Reply reply, int status, std::size_t size, std::size_t chunk = 0,
                    std::chrono::milliseconds pause = 0ms) {
        LoopbackHttpServer::Route r;
        r.reply = reply;
        r.status = status;
        r.body = Bytes(size, 7);
        r.chunkSize = chunk;
        r.chunkPause = pause;
        return r;
    };
    // Without an announced length, the case expects the download to fail as incomplete.
    auto unannounced = route(Reply::Body, 200, 3000);
    unannounced.announceLength = false;
    auto chunkedCut = route(Reply::CutHalfway, 200, 30000, 5000);
    chunkedCut.chunkedEncoding = true;
    // A 206 reply carrying 3000 of 9000 bytes must be refused by its status, with 206 as the
    // detail.
    auto part = route(Reply::Body, 206, 3000);
    part.headers = {{"Content-Range", "bytes 0-2999/9000"}};
    auto toPlainHttp = route(Reply::Body, 302, 0);
    // The redirect target is plain http; the case expects the insecure failure, with no detail
    // checked.
    toPlainHttp.headers = {{"Location", "http://127.0.0.1:9/quorrin/Vellumo.exe"}};
    // One byte every 200 ms is 5 bytes per second, far below the 1000 bytes-per-second floor, so
    // the slow window must end it; the head is trickled as well.
    auto trickledHead = route(Reply::Body, 200, 100, 1, 200ms);
    trickledHead.trickleHead = true;
    auto steadyButLong = route(Reply::Body, 200, 400000, 4000, 20ms);  // 200 KB/s for two seconds
    auto pastTheDeadline = kShortLimits;
    // 400000 bytes in 4000-byte pieces, 20 ms apart, take two seconds at about 200 KB/s, well
    // above the floor, so only the 800 ms deadline can end it.
    pastTheDeadline.deadline = 800ms;
    // The ceiling case announces 4194305 bytes, one more than 4 << 20.
    const Case cases[] = {
        {"not found", Setup::Route, route(Reply::Body, 404, 100), rt::TransferHttpStatus, 404},
        {"server error", Setup::Route, route(Reply::Body, 500, 100), rt::TransferHttpStatus, 500},
        {"a part of the file", Setup::Route, part, rt::TransferHttpStatus, 206},
        {"no content", Setup::Route, route(Reply::Body, 204, 0), rt::TransferHttpStatus, 204},
        {"redirect to plain http", Setup::Route, toPlainHttp, rt::TransferInsecure, 0},
        {"refused connection", Setup::ClosedPort, {}, rt::TransferConnectFailed, 0},
        {"cut halfway", Setup::Route, route(Reply::CutHalfway, 200, 100000), rt::TransferIncomplete, 0},
        {"closed without an answer", Setup::Route, route(Reply::CloseAtOnce, 200, 0), rt::TransferIncomplete, 0},
        {"chunked and cut", Setup::Route, chunkedCut, rt::TransferIncomplete, 0},
        {"length never announced", Setup::Route, unannounced, rt::TransferIncomplete, 0},
        {"never answers", Setup::Route, route(Reply::NeverAnswer, 200, 0), rt::TransferTimedOut, 0},
        {"trickles its head", Setup::Route, trickledHead, rt::TransferTimedOut, 0},
        {"trickles its body", Setup::Route, route(Reply::Body, 200, 4000, 1, 200ms), rt::TransferTimedOut, 0},
        {"past the deadline", Setup::Route, steadyButLong, rt::TransferTimedOut, 0, pastTheDeadline},
        {"endless body", Setup::Route, route(Reply::Endless, 200, 64 * 1024), rt::TransferTooLarge, 0},
        {"announced over the ceiling", Setup::Route, route(Reply::Body, 200, kShortLimits.maxBytes + 1),
         rt::TransferTooLarge, 0},
    };
    const QString target = QString::fromStdString(settings.localPath);
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round rewrites the old file, so its survival is checked afresh.
        WriteFile(target, "the older build");
        {
            std::lock_guard lock(log.mutex);
            log.events.clear();
        }
        const std::string path = "/failure" + std::to_string(++round);
        if (c.setup == Setup::Route) {
            server.SetRoute(path, c.route);
            settings.sourceAddress = server.Url(path);
        } else {
            // UnusedPort supplies a port that nothing listens on, so the connection is refused.
            settings.sourceAddress = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + path;
        }
        // Set for every case because the deadline case changes the bounds; the reset after the
        // test restores the defaults.
        testsupport::UseTransferLimits(c.limits);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(rt::StartTransfer(transfer, settings));
        ASSERT_TRUE(log.WaitForEnd(15s));
        // The slow ones end within their window and a second or two.
        EXPECT_LT(std::chrono::steady_clock::now() - started, c.limits.slowWindow + 3s);
        rt::ReleaseTransfer(transfer);

        const auto events = log.Events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back()[0], rt::TransferFailed);
        // In a failure event, the third field holds the error kind and the fourth the detail, such
        // as the HTTP status.
        EXPECT_EQ(events.back()[2], c.error);
        if (c.detail != 0) {
            EXPECT_EQ(events.back()[3], c.detail);
        }
        // A failure must never be preceded by a finish event.
        for (const auto& e : events) EXPECT_NE(e[0], rt::TransferFinished);
        EXPECT_EQ(ReadAll(target), QByteArray("the older build"));
        EXPECT_EQ(FilesIn(dir), QStringList{"RIVIDI5.exe.tmp"});
    }
}

TEST_F(TransferTest, TheAcceptorSeesTheWholeDownloadBeforeItTakesThePlace)
{
    const std::string body = Bytes(70000, 11);
    server.SetRoute("/build", {.body = body, .chunkSize = 20000, .chunkPause = 5ms});
    settings.sourceAddress = server.Url("/build");
    const QString target = QString::fromStdString(settings.localPath);
    // The same body is fetched twice: once with the acceptor refusing it, which must keep the old
    // file, and once with it accepting, which must replace that file.
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        WriteFile(target, "the older build");
        {
            std::lock_guard lock(log.mutex);
            log.events.clear();
        }
        QByteArray seen;
        std::string seenName;
        ASSERT_TRUE(rt::StartTransfer(transfer, settings, [&](const rt::FileInFolder& file) {
            // /proc/self/fd gives a path through the folder's open descriptor, so the staged file
            // can be read by name without knowing the folder's own path.
            seen = ReadAll(QString::fromStdString("/proc/self/fd/" + std::to_string(file.folder) + "/" + file.name));
            seenName = file.name;
            return accepted;
        }));
        ASSERT_TRUE(log.WaitForEnd(10s));
        rt::ReleaseTransfer(transfer);
        EXPECT_EQ(seen, QByteArray::fromStdString(body));
        // The staged name must begin with the target's name followed by .part-, the form the
        // leftover test relies on.
        EXPECT_EQ(seenName.rfind("RIVIDI5.exe.tmp.part-", 0), 0u) << seenName;
        const auto events = log.Events();
        ASSERT_FALSE(events.empty());
        if (accepted) {
            EXPECT_EQ(events.back()[0], rt::TransferFinished);
            EXPECT_EQ(ReadAll(target), QByteArray::fromStdString(body));
        } else {
            EXPECT_EQ(events.back()[0], rt::TransferFailed);
            EXPECT_EQ(events.back()[2], rt::TransferNotAccepted);
            EXPECT_EQ(ReadAll(target), QByteArray("the older build"));
        }
        // Whether accepted or refused, the staged part is gone afterwards.
        EXPECT_EQ(FilesIn(dir), QStringList{"RIVIDI5.exe.tmp"});
    }
}

// A run that ended in the middle of a download left its partial file; the
// next download removes such leftovers of ours, and only those.
TEST_F(TransferTest, LeftoverPartialFilesOfEndedRunsGoAtTheNextDownload)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    WriteFile(outside.filePath("kept"), "kept");
    const auto in = [&](const char* name) { return dir.filePath(name); };
    // This name has the form of a leftover of ours, so it must be removed.
    WriteFile(in("RIVIDI5.exe.tmp.part-0badf00d"), "left by a run that was ended");
    WriteFile(in("RIVIDI5.exe.tmp.part-1234"), "not a name of ours");
    WriteFile(in("other.exe.part-0badf00d"), "another download's");
    // A symbolic link with a name of ours must stay, and the file it points to must keep its
    // contents.
    ASSERT_TRUE(QFile::link(outside.filePath("kept"), in("RIVIDI5.exe.tmp.part-deadbeef")));
    // Another run of ours is writing this one.
    rt::NewFile held(in("RIVIDI5.exe.tmp.part-0000beef").toStdString());
    // The part stays open until the test ends, so it is in use throughout the download.
    ASSERT_TRUE(held);
    QStringList staying{"RIVIDI5.exe.tmp.part-0000beef", "RIVIDI5.exe.tmp.part-1234", "RIVIDI5.exe.tmp.part-deadbeef",
                        "other.exe.part-0badf00d"};
    // Giving a file another owner needs root, so this case is added only when running as root.
    if (::geteuid() == 0) {
        WriteFile(in("RIVIDI5.exe.tmp.part-cafebabe"), "another user's");
        ASSERT_EQ(::chown(in("RIVIDI5.exe.tmp.part-cafebabe").toLocal8Bit().constData(), 4242, 4242), 0);
        staying << "RIVIDI5.exe.tmp.part-cafebabe";
    }

    const std::string body = Bytes(5000, 13);
    server.SetBody("/build", body);
    settings.sourceAddress = server.Url("/build");
    ASSERT_TRUE(rt::StartTransfer(transfer, settings));
    ASSERT_TRUE(log.WaitForEnd(10s));
    EXPECT_EQ(log.Events().back()[0], rt::TransferFinished);
    EXPECT_EQ(ReadAll(in("RIVIDI5.exe.tmp")), QByteArray::fromStdString(body));

    staying << "RIVIDI5.exe.tmp";
    staying.sort();
    // Both lists are sorted, so only their contents are compared, not their order.
    QStringList left = FilesIn(dir);
    left.sort();
    EXPECT_EQ(left, staying);
    EXPECT_EQ(ReadAll(outside.filePath("kept")), QByteArray("kept"));
}

// Over HTTP/2 a stream reset with NO_ERROR ends a body as quietly as its last
// frame: libcurl takes a body without a length as whole either way, so only
// a body whose length it checks is.
TEST_F(TransferTest, AnHttp2BodyIsWholeOnlyWithItsLengthAndItsEnd)
{
    using Ending = testsupport::LoopbackH2Server::Ending;
    // 300000 bytes span many HTTP/2 frames, so a reset halfway cuts the body in the middle.
    const std::string body = Bytes(300000, 11);
    // Only a whole body with a length may finish; a whole body without one must count as
    // incomplete, like a reset one.
    const struct {
        const char* label;
        Ending ending;
        bool announceLength;
        bool finished;
    } cases[] = {
        {"reset halfway, without a length", Ending::ResetHalfway, false, false},
        {"reset halfway, with a length", Ending::ResetHalfway, true, false},
        {"whole, with a length", Ending::Whole, true, true},
        {"whole, without a length", Ending::Whole, false, false},
    };
    const QString target = QString::fromStdString(settings.localPath);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::LoopbackH2Server h2(body, c.ending, c.announceLength);
        // A server that could not start skips the test with its reason instead of failing it.
        if (!h2.Running()) GTEST_SKIP() << h2.why;
        WriteFile(target, "the older build");
        log.events.clear();
        settings.sourceAddress = h2.Url("/quorrin/Vellumo.exe");
        ASSERT_TRUE(rt::StartTransfer(transfer, settings));
        ASSERT_TRUE(log.WaitForEnd(15s));
        const auto events = log.Events();
        ASSERT_FALSE(events.empty());
        if (c.finished) {
            EXPECT_EQ(events.back()[0], rt::TransferFinished);
            EXPECT_EQ(ReadAll(target), QByteArray::fromStdString(body));
        } else {
            EXPECT_EQ(events.back()[0], rt::TransferFailed);
            // On a wrong outcome, the libcurl code from the fourth field is printed.
            EXPECT_EQ(events.back()[2], rt::TransferIncomplete) << "libcurl said " << events.back()[3];
            EXPECT_EQ(ReadAll(target), QByteArray("the older build"));
        }
        EXPECT_EQ(FilesIn(dir), QStringList{"RIVIDI5.exe.tmp"});
        rt::ReleaseTransfer(transfer);
    }
}

TEST_F(TransferTest, UntrustedCertificateIsRefused)
{
    // The openssl command is needed both to make the key and certificate and to serve TLS, so
    // without it the test is skipped.
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty()) GTEST_SKIP() << "no openssl command to serve https";
    QTemporaryDir keys;
    ASSERT_TRUE(keys.isValid());
    const QString key = keys.filePath("key.pem"), certificate = keys.filePath("certificate.pem");
    QProcess make;
    make.start(openssl,
               {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                "-out", certificate, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(make.waitForFinished(20000));
    ASSERT_EQ(make.exitCode(), 0);

    // A self-signed server on loopback, which would answer every request.
    const auto port = std::to_string(LoopbackHttpServer::UnusedPort());
    QProcess tls;
    tls.start(openssl, {"s_server", "-accept", QString::fromStdString("127.0.0.1:" + port), "-cert", certificate,
                        "-key", key, "-www"});
    ASSERT_TRUE(tls.waitForStarted());
    const auto ready = std::chrono::steady_clock::now() + 10s;
    QByteArray said;
    // The server's output is polled for up to 10 s until it says ACCEPT, so the download starts
    // only once the server listens.
    while (!said.contains("ACCEPT") && std::chrono::steady_clock::now() < ready) {
        tls.waitForReadyRead(100);
        said += tls.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("ACCEPT")) << said.toStdString();

    const QString target = QString::fromStdString(settings.localPath);
    WriteFile(target, "the older build");
    settings.sourceAddress = "https://127.0.0.1:" + port + "/quorrin/Vellumo.exe";
    ASSERT_TRUE(rt::StartTransfer(transfer, settings));
    ASSERT_TRUE(log.WaitForEnd(15s));
    const auto events = log.Events();
    // Exactly one event is expected: the failure arrives before any size is known.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0][0], rt::TransferFailed);
    EXPECT_EQ(events[0][2], rt::TransferInsecure);
    EXPECT_EQ(events[0][3], CURLE_PEER_FAILED_VERIFICATION_CODE);
    EXPECT_EQ(ReadAll(target), QByteArray("the older build"));
    EXPECT_EQ(FilesIn(dir), QStringList{"RIVIDI5.exe.tmp"});

    // The separate fetch path must refuse the same untrusted server and return nothing.
    EXPECT_FALSE(rt::FetchUrl("https://127.0.0.1:" + port + "/quorrin/zhengjian.txt", 5000, 4096).has_value());

    // s_server keeps running until it is killed, so it is killed here and then waited for.
    tls.kill();
    tls.waitForFinished();
}

}  // namespace
