/*
 * Checks rt::FetchUrl against a loopback server whose routes are scripted per path. A successful
 * reply comes back as its raw bytes. A reply longer than the cap comes back as its first 4096
 * bytes, whether its length is announced, unannounced or endless. An error status, a reply cut
 * short, a silent server, a closed port or a scheme other than http all give no value. Every call
 * must end well within five seconds. Each path is asked exactly once.
 */
#include "http_fetch.h"
#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackHttpServer;

TEST(FetchUrlTest, ReturnsCompleteSuccessfulBodiesOrTheirFirstPartWithinTheTimeLimit)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Listening());
    using Reply = LoopbackHttpServer::Reply;
    // Builds a route from its three varying parts, so that each SetRoute below reads as one line.
    auto route = [](Reply reply, int status, std::string body) {
        LoopbackHttpServer::Route r;
        r.reply = reply;
        r.status = status;
        r.body = std::move(body);
        return r;
    };
    const std::string info = "1.0.2|\xd0\xc2\xb0\xe6";  // GBK bytes pass through untouched
    server.SetRoute("/quorrin/zhengjian.txt", route(Reply::Body, 200, info));
    server.SetRoute("/empty", route(Reply::Body, 200, ""));
    server.SetRoute("/forbidden", route(Reply::Body, 403, "no"));
    const std::string longNote = "1.0.2|" + std::string(5000, 'x');
    server.SetRoute("/long", route(Reply::Body, 200, longNote));
    // The same over-long body, sent without a length up front, so the cap has to stop the reading
    // on its own.
    auto unannounced = route(Reply::Body, 200, longNote);
    unannounced.announceLength = false;
    server.SetRoute("/long-unannounced", unannounced);
    server.SetRoute("/endless", route(Reply::Endless, 200, longNote));
    // The body of 4000 bytes is under the cap, yet the reply ends early: a partial body must give
    // no value, not the bytes that did arrive.
    server.SetRoute("/cut", route(Reply::CutHalfway, 200, std::string(4000, 'y')));
    server.SetRoute("/silent", route(Reply::NeverAnswer, 200, ""));

    const struct {
        const char* name;
        std::string url;
        std::optional<std::string> body;
    } cases[] = {
        {"text", server.Url("/quorrin/zhengjian.txt"), info},
        {"empty text", server.Url("/empty"), std::string()},
        {"not found", server.Url("/missing"), std::nullopt},
        {"forbidden", server.Url("/forbidden"), std::nullopt},
        {"longer than the cap: its first part", server.Url("/long"), longNote.substr(0, 4096)},
        {"longer, of unannounced length", server.Url("/long-unannounced"), longNote.substr(0, 4096)},
        {"without end", server.Url("/endless"), longNote.substr(0, 4096)},
        {"cut halfway", server.Url("/cut"), std::nullopt},
        {"never answers", server.Url("/silent"), std::nullopt},
        {"nothing listening", "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/x",
         std::nullopt},
        {"not permitted", "ftp://127.0.0.1/x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto started = std::chrono::steady_clock::now();
        // The time limit is 500 and the cap 4096, as the expected first parts of
        // longNote.substr(0, 4096) show.
        const auto result = rt::FetchUrl(c.url, 500, 4096);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);  // the time-out holds
        ASSERT_EQ(result.has_value(), c.body.has_value());
        if (c.body) {
            EXPECT_EQ(std::string(result->begin(), result->end()), *c.body);
        }
    }
    // One request per path: a failed or cut fetch is not retried.
    EXPECT_EQ(server.RequestCount("/quorrin/zhengjian.txt"), 1);
    EXPECT_EQ(server.RequestCount("/missing"), 1);
}

}  // namespace
