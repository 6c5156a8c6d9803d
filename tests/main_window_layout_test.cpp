// The real main window as created: where its units stand, their colours,
// the fitting around the canvas frame, and its looks on a dark desktop.

#include "canvas.h"
#include "combo_box_items.h"
#include "dark_palette.h"
#include "loopback_http_server.h"
#include "main_window.h"
#include "main_window_session.h"
#include "main_window_startup.h"
#include "modal_answer.h"
#include "pixels.h"
#include "service_doubles.h"
#include "template_catalogue.h"
#include "unit_properties.h"
#include "unit_registry.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace main_units;
using testsupport::MainWindowSession;
using testsupport::MainWindowTest;
using testsupport::VisibleInWindow;

TEST_F(MainWindowTest, EveryUnitStandsInItsParentAsTheWindowTableSays)
{
    const rt::WindowDef& def = MainWindow();
    ASSERT_EQ(def.units.size(), 30u);  // the window and its 29 units
    for (std::size_t i = 1; i < def.units.size(); ++i) {
        const rt::UnitDef& d = def.units[i];
        SCOPED_TRACE(std::string(d.name));
        const rt::UnitRef unit = U(d.name);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit.kind, d.kind);
        EXPECT_FALSE(rt::GetDisabled(unit));
        if (d.kind == rt::UnitKind::CommonDialog) {
            EXPECT_FALSE(rt::GetVisible(unit));  // never shown on the window
            continue;
        }
        QWidget* w = W(d.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(d.left, d.top, d.width, d.height));
        QWidget* parent = d.parent == kWindow ? Window() : W(d.parent);
        EXPECT_EQ(w->parentWidget(), parent);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(rt::GetLeft(unit), d.left);
        EXPECT_EQ(rt::GetTop(unit), d.top);
    }
}

TEST_F(MainWindowTest, EarlierUnitsOfOneParentLieAboveLaterOnes)
{
    const rt::WindowDef& def = MainWindow();
    // Qt lists a parent's children bottom first.
    std::map<QWidget*, int> stackPlace;
    for (std::size_t i = 1; i < def.units.size(); ++i) {
        QWidget* w = W(def.units[i].name);
        if (!w) continue;
        const QObjectList& siblings = w->parentWidget()->children();
        stackPlace[w] = static_cast<int>(siblings.indexOf(w));
    }
    for (std::size_t i = 1; i < def.units.size(); ++i)
        for (std::size_t j = i + 1; j < def.units.size(); ++j) {
            QWidget* upper = W(def.units[i].name);
            QWidget* lower = W(def.units[j].name);
            if (!upper || !lower || upper->parentWidget() != lower->parentWidget()) continue;
            EXPECT_GT(stackPlace[upper], stackPlace[lower]) << def.units[i].name << " above " << def.units[j].name;
        }
    // What that means on the title bar: a press where the two labels overlap reaches the update hint.
    EXPECT_EQ(W(kTitleBar)->childAt(170, 10), W(kUpdateHintLabel));
    // The covered caption never shows and never takes a press.
    QWidget* covered = W("透明标签1");
    int reachesCovered = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 26; x < 26 + 188; ++x) reachesCovered += Window()->childAt(x, y) == covered;
    EXPECT_EQ(reachesCovered, 0);
}

TEST_F(MainWindowTest, TitleBarStripsAndCanvasShowWhereTheWindowCoordinatesSay)
{
    const struct {
        std::string_view unit;
        QRect shown;  // inclusive pixel columns and rows of the fitted window
    } cases[] = {
        {kUpdateHintLabel, QRect(QPoint(160, 0), QPoint(415, 22))},
        {kMinimiseButton, QRect(QPoint(426, 0), QPoint(454, 15))},
        {kMaximiseButton, QRect(QPoint(455, 0), QPoint(480, 15))},
        {kCloseButton, QRect(QPoint(481, 0), QPoint(522, 15))},
        {"标签7", QRect(QPoint(521, 23), QPoint(525, 565))},  // right strip: 5 columns
        {"标签8", QRect(QPoint(3, 550), QPoint(525, 565))},   // bottom strip: the last 16 rows
        {kCanvas, QRect(QPoint(16, 125), QPoint(515, 454))},
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleInWindow(W(c.unit), Window()), c.shown) << c.unit;
    EXPECT_EQ(VisibleInWindow(W(kTitleLabel), Window()).topLeft(), QPoint(8, 2));
    EXPECT_EQ(VisibleInWindow(W(kTitleBar), Window()).right(), 525);  // the bar runs past the right edge
}

QImage Grabbed(QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Colours that occur in an area of the window, most frequent first.
std::vector<std::uint32_t> ColoursIn(const QImage& image, QRect area)
{
    std::map<std::uint32_t, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[pixels::Rgb(image, x, y)];
    std::vector<std::uint32_t> colours;
    for (const auto& [colour, n] : counts) colours.push_back(colour);
    std::sort(colours.begin(), colours.end(), [&](auto a, auto b) { return counts[a] > counts[b]; });
    return colours;
}

TEST_F(MainWindowTest, TextsShowInTheColoursOfTheWindowTables)
{
    const QImage shown = Grabbed(Window());
    // The text part of each list, left of its arrow button: black on white, nothing else.
    for (std::string_view list : {kCategoryList, kTemplateList, kSexList}) {
        const QRect field = VisibleInWindow(W(list), Window()).adjusted(3, 3, -24, -3);
        EXPECT_EQ(ColoursIn(shown, field), (std::vector<std::uint32_t>{0xffffff, 0x000000})) << list;
    }
    for (std::string_view label : {"标签1", "标签2", "标签3", "标签4", "标签5"}) {
        const QRect area = VisibleInWindow(W(label), Window()).adjusted(0, 0, -8, 0);  // boxes cover the right columns
        EXPECT_EQ(ColoursIn(shown, area), (std::vector<std::uint32_t>{0xffffff, 0x000000})) << label;
    }
    // The title's glyphs are white on the dark bar.
    const std::vector<std::uint32_t> title = ColoursIn(shown, QRect(8, 2, 60, 16));
    EXPECT_NE(std::find(title.begin(), title.end(), 0xffffffu), title.end());
}

TEST_F(MainWindowTest, CaptionsStandLevelWithTheTextOfTheirBoxes)
{
    // clang-format off
    const struct {
        std::string_view caption;
        std::string_view box;
        std::string_view text;  // the caption's own characters, shown in the box
    } cases[] = {
        {"标签1", kPhotoPathBox, "照片"},
        {"标签2", kSexList, "性别"},
        {"标签3", kAgeBox, "年龄"},
        {"标签4", kTemplateList, "模板"},
        {"标签5", kCategoryList, "模板类型"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption));
        const rt::UnitRef box = U(c.box);
        if (box.kind == rt::UnitKind::EditBox) {
            rt::SetContent(box, c.text);
        } else {
            rt::ClearItems(box);
            rt::AddItem(box, c.text, 1);
            rt::detail::WidgetAs<QComboBox>(box)->setCurrentIndex(0);
        }
        const QImage shown = Grabbed(Window());
        const QRect boxArea = VisibleInWindow(W(c.box), Window()).adjusted(2, 2, -2, -2);
        QRect captionArea = VisibleInWindow(W(c.caption), Window());
        captionArea.setRight(std::min(captionArea.right(), boxArea.left() - 3));
        const QRect captionInk = pixels::BoundsOfColor(shown, 0x000000, captionArea);
        const QRect boxInk = pixels::BoundsOfColor(shown, 0x000000, boxArea);
        ASSERT_FALSE(captionInk.isEmpty());
        ASSERT_FALSE(boxInk.isEmpty());
        EXPECT_LE(std::abs(captionInk.top() - boxInk.top()), 1) << captionInk.top() << " beside " << boxInk.top();
    }
}

TEST_F(MainWindowTest, WindowIsFittedAroundTheCanvasFrame)
{
    EXPECT_EQ(rt::GetWidth(window), 526);
    EXPECT_EQ(rt::GetHeight(window), 566);
    EXPECT_EQ(rt::GetClientWidth(window), 526);
    EXPECT_EQ(rt::GetClientHeight(window), 566);
    EXPECT_EQ(Window()->size(), QSize(526, 566));
    EXPECT_EQ(Window()->pos(), QPoint(50, 50));
    EXPECT_TRUE(Window()->windowFlags() & Qt::FramelessWindowHint);
}

const rt::WindowDef& FrameTestWindow()
{
    // clang-format off
    static const rt::WindowDef def{"FrameTestWindow", {
        {.name = "FrameTestWindow", .kind = rt::UnitKind::Window, .width = 300, .height = 200, .looks = {.noBorder = true}},
        {.name = "frame", .kind = rt::UnitKind::ShapeBox, .parent = "FrameTestWindow", .left = 0, .top = 0, .width = 10, .height = 10},
    }};
    // clang-format on
    return def;
}

TEST(FitWindowToFrame, ClientAreaHoldsTheFrameWithItsLeftMarginRightAndBelow)
{
    const struct {
        QRect frame;
        QSize client;
    } cases[] = {
        {QRect(8, 118, 510, 440), QSize(526, 566)},
        {QRect(10, 100, 400, 300), QSize(420, 410)},
        {QRect(0, 30, 200, 100), QSize(200, 130)},
    };
    for (const auto& c : cases) {
        const rt::UnitRef window = rt::LoadWindow(FrameTestWindow());
        const rt::UnitRef frame = rt::FindUnit(window, "frame");
        rt::SetLeft(frame, c.frame.left());
        rt::SetTop(frame, c.frame.top());
        rt::SetWidth(frame, c.frame.width());
        rt::SetHeight(frame, c.frame.height());
        FitWindowToFrame(window, frame);
        EXPECT_EQ(QSize(rt::GetClientWidth(window), rt::GetClientHeight(window)), c.client) << c.frame.x();
        rt::CloseWindow(window);
        QApplication::processEvents();
    }
}

// The window is designed in fixed light colours: a dark desktop palette set
// before it is made changes no pixel of it, nor of an open list.
TEST(MainWindowOnADarkDesktop, LooksAsOnALightOne)
{
    const auto looks = [](const QPalette& desktop) {
        const QPalette before = QApplication::palette();
        QApplication::setPalette(desktop);
        std::vector<QImage> shown;
        {
            const std::uint16_t port = testsupport::LoopbackHttpServer::UnusedPort();
            MainWindowSession session("http://127.0.0.1:" + std::to_string(port));
            QWidget* window = rt::detail::WidgetOf(session.window);
            QApplication::processEvents();
            rt::TypeText(rt::FindUnit(session.window, kAgeBox), "25");
            shown.push_back(Grabbed(window));
            rt::SetDisabled(rt::FindUnit(session.window, kNameBox), true);
            rt::SetDisabled(rt::FindUnit(session.window, kAgeBox), true);
            shown.push_back(Grabbed(window));
            auto* list = rt::detail::WidgetAs<QComboBox>(rt::FindUnit(session.window, kCategoryList));
            list->showPopup();
            QApplication::processEvents();
            shown.push_back(Grabbed(list->view()->window()));
            list->hidePopup();
        }
        QApplication::setPalette(before);
        return shown;
    };
    const std::vector<QImage> light = looks(QApplication::palette());
    const std::vector<QImage> dark = looks(testsupport::DarkDesktopPalette());
    ASSERT_EQ(light.size(), dark.size());
    const char* what[] = {"as created", "boxes disabled", "the category list open"};
    for (std::size_t i = 0; i < light.size(); ++i) {
        ASSERT_EQ(light[i].size(), dark[i].size()) << what[i];
        EXPECT_EQ(pixels::DifferenceBounds(light[i], dark[i]), QRect()) << what[i];
    }
    // And light is what the window is designed in: the open list's items
    // are dark text on a light ground.
    EXPECT_GT(qGray(ColoursIn(dark[2], dark[2].rect()).front()), 200);
}

}  // namespace
