// The update hint on the real main window: when it shows, and that a silent
// server does not hold up the start.

#include "canvas_globals.h"
#include "clock.h"
#include "dark_palette.h"
#include "loopback_http_server.h"
#include "main_window.h"
#include "main_window_session.h"
#include "modal_answer.h"
#include "pixels.h"
#include "service_doubles.h"
#include "unit_properties.h"
#include "update_hint_check.h"
#include "window_loading.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace main_units;
using testsupport::MainWindowSession;

// Returns the GBK bytes of UTF-8 text as a std::string. The cases depend on ToGbk converting each
// text they pass, since value() is taken without a check.
std::string Gbk(std::string_view text)
{
    const rt::ByteSet bytes = rt::ToGbk(text).value().bytes;
    return {bytes.begin(), bytes.end()};
}

// The hint appears when the part before '|' differs from the running version, whether newer or
// older, and the reply is a 200. Text without a separator, a non-200 status, or bytes that are not
// GBK give no hint.
TEST(UpdateHint, ShownOnlyWhenTheServedInformationNamesAnotherVersion)
{
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.Listening());
    std::string chineseNote;
    // 3000 two-byte characters make 6000 bytes. After the 7 bytes "1.0.2|x", character k starts at
    // byte 8 + 2k, so byte 4096 starts character 2044, whose second byte lies beyond the 4 KB
    // read. The hint still shows, so a character cut off at the end of the read does not spoil the
    // version part.
    for (int i = 0; i < 3000; ++i) chineseNote += "新";
    const struct {
        std::string label;
        std::string body;
        int status;
        bool hint;
    } cases[] = {
        {"same version", "1.0.1|x", 200, false},
        {"newer version", "1.0.2|x", 200, true},
        {"older version, empty second part", "0.9|", 200, true},
        {"no separator", "1.0.1", 200, false},
        {"newer version without separator", "1.0.2", 200, false},
        {"empty", "", 200, false},
        {"trailing space is not trimmed", "1.0.1 |x", 200, true},
        {"GBK text after the version", Gbk("1.0.2|新版本说明"), 200, true},
        {"picture bytes", std::string("\x89PNG\r\n\x1a\n\0\0|1.0.2", 14), 200, false},
        {"no GBK text", "1.0\x81\x20|\xff", 200, false},
        {"not found", "1.0.2|x", 404, false},
        // Only the first part counts, and the read stops at 4 KB.
        {"long note", "1.0.2|" + std::string(6000, 'n'), 200, true},
        {"same version, long note", "1.0.1|" + std::string(6000, 'n'), 200, false},
        // Seven bytes, then two-byte characters: the 4096th byte begins one.
        {"read cut inside a character", "1.0.2|x" + Gbk(chineseNote), 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        server.SetBody("/quorrin/zhengjian.txt", c.body, c.status);
        // The count is taken before each window starts, so each case checks that exactly one new
        // fetch happened.
        const int requests = server.RequestCount("/quorrin/zhengjian.txt");
        MainWindowSession session(server.Url(""));
        const rt::UnitRef label = rt::FindUnit(session.window, kUpdateHintLabel);
        WaitForUpdateHintCheck();
        // The check ran on another thread and posts the caption to the user-interface thread, so
        // the caption stays empty until events are processed.
        EXPECT_EQ(rt::GetCaption(label), "");  // the caption is written on the user-interface thread
        QApplication::processEvents();
        EXPECT_EQ(rt::GetCaption(label), c.hint ? kUpdateHintText : "");
        EXPECT_EQ(server.RequestCount("/quorrin/zhengjian.txt"), requests + 1);
    }
}

TEST(UpdateHint, ASilentServerDoesNotHoldUpStartUp)
{
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.Listening());
    server.SetRoute("/quorrin/zhengjian.txt",
                    {.body = "1.0.2|x", .reply = testsupport::LoopbackHttpServer::Reply::NeverAnswer});

    const auto start = std::chrono::steady_clock::now();
    MainWindowSession session(server.Url(""));
    const auto started = std::chrono::steady_clock::now() - start;
    // Start-up must finish in under 1.5 s while the server never answers, so the check does not
    // block building the window.
    EXPECT_LT(started, std::chrono::milliseconds(1500));
    // Start-up went on: the window is fitted and the first certificate shows.
    EXPECT_EQ(rt::GetWidth(session.window), 526);
    ASSERT_TRUE(offscreenCanvas);
    EXPECT_FALSE(pixels::BoundsOfColor(pixels::CanvasImage(rt::FindUnit(session.window, kCanvas)), 0x606060).isEmpty());

    WaitForUpdateHintCheck();
    const auto finished = std::chrono::steady_clock::now() - start;
    // The check ends within the update information time-out plus 3 s of slack, so the read gave up
    // on the silent server instead of waiting on.
    EXPECT_LT(finished, kUpdateInfoTimeout + std::chrono::seconds(3));  // the read gave up
    QApplication::processEvents();
    // A read that timed out shows no hint.
    EXPECT_EQ(rt::GetCaption(rt::FindUnit(session.window, kUpdateHintLabel)), "");
    server.Stop();
}

}  // namespace
