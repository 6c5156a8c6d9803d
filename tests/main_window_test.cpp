// The real main window, driven headless: its units as created, the fitting,
// the focus order, the inputs' renders, browsing, saving and the title bar.

#include "canvas.h"
#include "canvas_globals.h"
#include "clock.h"
#include "command_line.h"
#include "dark_palette.h"
#include "dialogs.h"
#include "files.h"
#include "input_handlers.h"
#include "loopback_http_server.h"
#include "main_window.h"
#include "main_window_startup.h"
#include "maker_addresses.h"
#include "modal_answer.h"
#include "pixels.h"
#include "program.h"
#include "renderer.h"
#include "service_doubles.h"
#include "template_catalogue.h"
#include "unit_registry.h"
#include "update_hint_check.h"
#include "user_actions.h"
#include "combo_box_items.h"
#include "common_dialog_unit.h"
#include "unit_properties.h"
#include "window_loading.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace main_units;

// One command the program asked to run: the line as passed, and whether it asked to wait for it.
struct CommandRun {
    std::string commandLine;
    bool wait;
};

// The real main window, loaded as the program does, with the start page
// recorded instead of opened, the clock counting its reads and the maker's web
// server at the given address; closed again on destruction.
class MainWindowSession {
public:
    // The three doubles are installed before LoadStartWindow because start-up itself runs the
    // start-page command, reads the clock while rendering and starts the update check. Installed
    // later, they would miss those calls.
    explicit MainWindowSession(std::string webServer)
    {
        testsupport::RunCommandsWith([this](std::string_view line, bool wait) {
            commands.push_back({std::string(line), wait});
            return 0;
        });
        // The given address fills the first two server entries; only those change from one test to
        // the next.
        testsupport::UseServers(maker::Servers{webServer, webServer, "https://vellumo.test"});
        // A fixed date and time keeps every render's pixels the same from run to run, and each
        // read is counted so tests can tell how many renders happened.
        testsupport::FixClock([this] {
            ++clockReads;
            return rt::DateTime{2024, 5, 6, 12, 0, 0};
        });
        window = rt::LoadStartWindow(MainWindow());
    }

    ~MainWindowSession()
    {
        // The update check is awaited first and its posted work delivered, so it does not finish
        // against a window that is already closed.
        WaitForUpdateHintCheck();
        QApplication::processEvents();
        // Companion forms opened by template picks are closed by name, and only if open, before
        // the main window goes.
        for (std::string_view form : {"GameCardForm", "MarriageForm", "DivorceForm"})
            if (const rt::UnitRef open = rt::FindWindow(form)) rt::CloseWindow(open);
        rt::CloseWindow(window);
        // offscreenCanvas is shared state. It is cleared so that a later session's checks of it
        // can only pass on a canvas that session made itself.
        offscreenCanvas = {};
        QApplication::processEvents();
    }

    // The loaded main window, the commands recorded so far and the clock reads so far; the doubles
    // installed by the constructor write into the last two through the captured this.
    rt::UnitRef window;
    std::vector<CommandRun> commands;
    int clockReads = 0;
};

// The update information on a loopback port where nothing listens.
class MainWindowTest : public ::testing::Test {
protected:
    // Nothing listens on the unused loopback port, so every fixture test starts with an update
    // check that cannot connect and leaves the hint empty.
    void SetUp() override
    {
        const std::uint16_t port = testsupport::LoopbackHttpServer::UnusedPort();
        // The session sits in an optional so it is built here and destroyed in TearDown, which
        // closes the window before the next test builds its own.
        session.emplace("http://127.0.0.1:" + std::to_string(port));
        window = session->window;
        QApplication::processEvents();
    }
    void TearDown() override { session.reset(); }

    // Units are looked up by name on each call; W and Window give the Qt widget behind a unit, or
    // the window.
    rt::UnitRef U(std::string_view name) const { return rt::FindUnit(window, name); }
    QWidget* W(std::string_view name) const { return rt::detail::WidgetOf(U(name)); }
    QWidget* Window() const { return rt::detail::WidgetOf(window); }
    // Returned by reference into the live session, so a value read before an action and one read
    // after differ by the reads that action made.
    int& clockReads() { return session->clockReads; }

    // Clock reads of one render of the current template, taken by rendering once.
    int ReadsPerRender()
    {
        const int before = clockReads();
        // This really renders the current state, so both canvases are redrawn before the caller
        // compares pictures.
        RenderCertificate();
        return clockReads() - before;
    }

    std::optional<MainWindowSession> session;
    rt::UnitRef window;
};

// The part of a unit that shows through its containers, in window coordinates.
QRect VisibleInWindow(QWidget* w, QWidget* window)
{
    // The unit's own rectangle in window coordinates; mapTo needs window to be one of its
    // ancestors.
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    // Each container clips what shows. For example, a strip at window x 510 that is 30 wide,
    // inside a container running past the edge, ends at the window's right column 525: 16 columns
    // remain.
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r & window->rect();
}

// Index 0 is the window itself, so the loop starts at 1. Dialog units have no widget and are only
// checked for being hidden.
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
        // The geometry must match the table as given, in the parent's coordinates.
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
    // Stacking places are read for every unit that has a widget; dialog units give a null widget
    // and are skipped.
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
            // Only siblings have a stacking order to compare; units of different parents are
            // skipped.
            if (!upper || !lower || upper->parentWidget() != lower->parentWidget()) continue;
            EXPECT_GT(stackPlace[upper], stackPlace[lower]) << def.units[i].name << " above " << def.units[j].name;
        }
    // What that means on the title bar: a press where the two labels overlap reaches the update hint.
    EXPECT_EQ(W(kTitleBar)->childAt(170, 10), W(kUpdateHintLabel));
    // The covered caption never shows and never takes a press.
    QWidget* covered = W("透明标签1");
    // Every point of the 188 by 23 area that the covered caption occupies is tested; each point
    // whose topmost child is that caption adds one.
    int reachesCovered = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 26; x < 26 + 188; ++x) reachesCovered += Window()->childAt(x, y) == covered;
    EXPECT_EQ(reachesCovered, 0);
}

TEST_F(MainWindowTest, TitleBarStripsAndCanvasShowWhereTheWindowCoordinatesSay)
{
    // Each QRect here is built from two corners, so widths are inclusive: the canvas from 16 to
    // 515 is 500 columns and from 125 to 454 is 330 rows, the size of the hidden canvas.
    const struct {
        std::string_view unit;
        QRect shown;  // inclusive pixel columns and rows of the fitted window
    } cases[] = {
        {kUpdateHintLabel, QRect(QPoint(160, 0), QPoint(415, 22))},
        {kMinimiseButton, QRect(QPoint(426, 0), QPoint(454, 15))},
        {kMaximiseButton, QRect(QPoint(455, 0), QPoint(480, 15))},
        {kCloseButton, QRect(QPoint(481, 0), QPoint(522, 15))},
        {"标签7", QRect(QPoint(521, 23), QPoint(525, 565))},   // right strip: 5 columns
        {"标签8", QRect(QPoint(3, 550), QPoint(525, 565))},    // bottom strip: the last 16 rows
        {kCanvas, QRect(QPoint(16, 125), QPoint(515, 454))},
    };
    // VisibleInWindow clips each unit by its containers and by the window, so strips running past
    // the fitted edge are cut back to it.
    for (const auto& c : cases) EXPECT_EQ(VisibleInWindow(W(c.unit), Window()), c.shown) << c.unit;
    EXPECT_EQ(VisibleInWindow(W(kTitleLabel), Window()).topLeft(), QPoint(8, 2));
    EXPECT_EQ(VisibleInWindow(W(kTitleBar), Window()).right(), 525);  // the bar runs past the right edge
}

// One fixed format lets grabs of different widgets compare pixel by pixel.
QImage Grabbed(QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Colours that occur in an area of the window, most frequent first.
std::vector<std::uint32_t> ColoursIn(const QImage& image, QRect area)
{
    // The bounds are inclusive, so every pixel of the area is counted, the right column and bottom
    // row included.
    std::map<std::uint32_t, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[pixels::Rgb(image, x, y)];
    std::vector<std::uint32_t> colours;
    for (const auto& [colour, n] : counts) colours.push_back(colour);
    // The comparator only reads keys that already exist, so counts does not grow. Colours with
    // equal counts come out in no fixed order.
    std::sort(colours.begin(), colours.end(), [&](auto a, auto b) { return counts[a] > counts[b]; });
    return colours;
}

TEST_F(MainWindowTest, TextsShowInTheColoursOfTheWindowTables)
{
    const QImage shown = Grabbed(Window());
    // The text part of each list, left of its arrow button: black on white, nothing else.
    for (std::string_view list : {kCategoryList, kTemplateList, kSexList}) {
        // The 3-pixel border and the 24 columns of the arrow button are trimmed away. The vector
        // must be exactly white then black, so white is the ground and any third colour fails.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption));
        const rt::UnitRef box = U(c.box);
        // Edit boxes take the text directly; a list is cleared and given one item, which is made
        // current so its text shows in the field.
        if (box.kind == rt::UnitKind::EditBox) {
            rt::SetContent(box, c.text);
        } else {
            rt::ClearItems(box);
            rt::AddItem(box, c.text, 1);
            rt::detail::WidgetAs<QComboBox>(box)->setCurrentIndex(0);
        }
        const QImage shown = Grabbed(Window());
        // Shrinking by 2 pixels keeps the box's border out of the ink search.
        const QRect boxArea = VisibleInWindow(W(c.box), Window()).adjusted(2, 2, -2, -2);
        QRect captionArea = VisibleInWindow(W(c.caption), Window());
        // The caption area stops 3 pixels short of the box area, so box ink is not counted as
        // caption ink: a box area starting at x 100 cuts the caption at 97.
        captionArea.setRight(std::min(captionArea.right(), boxArea.left() - 3));
        const QRect captionInk = pixels::BoundsOfColor(shown, 0x000000, captionArea);
        const QRect boxInk = pixels::BoundsOfColor(shown, 0x000000, boxArea);
        ASSERT_FALSE(captionInk.isEmpty());
        ASSERT_FALSE(boxInk.isEmpty());
        // The topmost black pixels of caption and box text may differ by at most one row.
        EXPECT_LE(std::abs(captionInk.top() - boxInk.top()), 1) << captionInk.top() << " beside " << boxInk.top();
    }
}

TEST_F(MainWindowTest, WindowIsFittedAroundTheCanvasFrame)
{
    // With no border the outer and client sizes are the same 526 by 566.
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
    // One borderless 300 by 200 window holding a single shape unit; each case below sets the
    // shape's position and size itself.
    static const rt::WindowDef def{"FrameTestWindow", {
        {.name = "FrameTestWindow", .kind = rt::UnitKind::Window, .width = 300, .height = 200, .looks = {.noBorder = true}},
        {.name = "frame", .kind = rt::UnitKind::ShapeBox, .parent = "FrameTestWindow", .left = 0, .top = 0, .width = 10, .height = 10},
    }};
    return def;
}

TEST(FitWindowToFrame, ClientAreaHoldsTheFrameWithItsLeftMarginRightAndBelow)
{
    // The cases follow one rule: width is the left margin, the frame and the left margin again,
    // and height is top, frame and left margin. For example 10+400+10 = 420 and 100+300+10 = 410.
    const struct {
        QRect frame;
        QSize client;
    } cases[] = {
        {QRect(8, 118, 510, 440), QSize(526, 566)},
        {QRect(10, 100, 400, 300), QSize(420, 410)},
        {QRect(0, 30, 200, 100), QSize(200, 130)},
    };
    for (const auto& c : cases) {
        // A fresh window for each case keeps one fit from carrying into the next.
        const rt::UnitRef window = rt::LoadWindow(FrameTestWindow());
        const rt::UnitRef frame = rt::FindUnit(window, "frame");
        rt::SetLeft(frame, c.frame.left());
        rt::SetTop(frame, c.frame.top());
        rt::SetWidth(frame, c.frame.width());
        rt::SetHeight(frame, c.frame.height());
        FitWindowToFrame(window, frame);
        EXPECT_EQ(QSize(rt::GetClientWidth(window), rt::GetClientHeight(window)), c.client) << c.frame.x();
        rt::CloseWindow(window);
        // Pending events are handled so the closed window is gone before the next case loads
        // another of the same name.
        QApplication::processEvents();
    }
}

TEST_F(MainWindowTest, TabMovesTheFocusThroughTheInputPanelInTableOrder)
{
    Window()->activateWindow();
    QApplication::setActiveWindow(Window());
    // Keyboard focus needs the active window, so the window is activated before focus is put on
    // the category list.
    W(kCategoryList)->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), W(kCategoryList));

    const std::string_view expected[] = {kTemplateList, kMakeButton, kAgeBox, kSexList,
                                         kNameBox, kBrowseButton, kPhotoPathBox, kCategoryList};
    for (std::string_view next : expected) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // Each Tab goes to the current focus widget, and after eight presses focus must be back on
        // the category list.
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), W(next)) << "expected " << next;
    }
}

TEST_F(MainWindowTest, CreationLeavesTheInputsAsDefinedAndDrawsTemplateZeroZero)
{
    EXPECT_EQ(rt::GetContent(U(kPhotoPathBox)), "");
    EXPECT_EQ(rt::GetContent(U(kNameBox)), "Odrin");
    EXPECT_EQ(rt::GetContent(U(kAgeBox)), "");
    EXPECT_EQ(rt::GetCaption(U(kUpdateHintLabel)), "");
    EXPECT_EQ(rt::GetCaption(U(kTitleLabel)), "Vellumo");
    EXPECT_EQ(rt::GetCaption(window), "Vellumo");
    for (std::string_view list : {kCategoryList, kTemplateList, kSexList}) EXPECT_EQ(rt::GetCurrentIndex(U(list)), 0) << list;

    // The start page was handed to the command interpreter without waiting.
    ASSERT_EQ(session->commands.size(), 1u);
    // The session recorded this one command instead of running it, and it was not waited for.
    EXPECT_EQ(session->commands[0].commandLine, "cmd /c start https://vellumo.test/tc3.htm");
    EXPECT_FALSE(session->commands[0].wait);

    // A hidden copy of the visible canvas holds the certificate, and the visible one shows it.
    ASSERT_TRUE(offscreenCanvas);
    EXPECT_NE(offscreenCanvas, U(kCanvas));
    EXPECT_FALSE(rt::GetVisible(offscreenCanvas));
    // The hidden canvas is 500 by 330, the same size as the area of the window grab compared
    // below.
    EXPECT_EQ(rt::GetWidth(offscreenCanvas), 500);
    EXPECT_EQ(rt::GetHeight(offscreenCanvas), 330);
    const QImage shown = pixels::CanvasImage(U(kCanvas));
    EXPECT_EQ(shown, pixels::CanvasImage(offscreenCanvas));
    EXPECT_FALSE(pixels::BoundsOfColor(shown, 0x606060).isEmpty());  // the fields, in the text colour
    EXPECT_GT(clockReads(), 0);  // template 0.0 writes the date

    // What a person sees in the window's canvas area is that picture.
    const QImage grabbed = Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The canvas stands at 16,125 in the fitted window, so that 500 by 330 part of the grab must
    // equal the canvas picture.
    EXPECT_EQ(grabbed.copy(16, 125, 500, 330), shown);
}

TEST_F(MainWindowTest, EachEditOfThePhotoNameOrAgeBoxRendersOnce)
{
    // Rendering once gives the reads one render costs for the current template; zero would make
    // the per-edit check meaningless.
    const int perRender = ReadsPerRender();
    ASSERT_GT(perRender, 0);
    const struct {
        std::string_view box;
        std::string_view text;
        bool changesPicture;
    } cases[] = {
        {kNameBox, "Maribel", true},
        {kAgeBox, "27", true},
        {kPhotoPathBox, "/no/such/photo.jpg", false},  // the default photo, as before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box));
        const QImage before = pixels::CanvasImage(U(kCanvas));
        const int reads = clockReads();
        // Exactly one render's reads may follow each edit; a second render would double the
        // difference.
        rt::TypeText(U(c.box), c.text);
        EXPECT_EQ(clockReads() - reads, perRender);
        const QImage after = pixels::CanvasImage(U(kCanvas));
        // A missing photo file leaves the default photo, so that edit renders without changing
        // pixels. Every edit leaves both canvases equal.
        EXPECT_EQ(!pixels::DifferenceBounds(before, after).isEmpty(), c.changesPicture);
        EXPECT_EQ(after, pixels::CanvasImage(offscreenCanvas));
    }
}

TEST_F(MainWindowTest, SexPickAndTemplatePickRenderOnce)
{
    const int perRender = ReadsPerRender();
    for (auto [list, index] : {std::pair{kSexList, 1}, std::pair{kTemplateList, 2}}) {
        const int reads = clockReads();
        // Each pick runs its list's handler, which must render exactly once.
        rt::PickItem(U(list), index);
        EXPECT_EQ(clockReads() - reads, perRender) << list;
    }
}

TEST_F(MainWindowTest, CategoryPickRefillsTheTemplateListWithoutRendering)
{
    const QImage before = pixels::CanvasImage(U(kCanvas));
    const QImage hiddenBefore = pixels::CanvasImage(offscreenCanvas);
    const int reads = clockReads();
    // Picking category 2 must not render: no clock reads and both canvases unchanged.
    rt::PickItem(U(kCategoryList), 2);

    EXPECT_EQ(clockReads(), reads);
    EXPECT_EQ(pixels::CanvasImage(U(kCanvas)), before);
    EXPECT_EQ(pixels::CanvasImage(offscreenCanvas), hiddenBefore);
    const auto& names = TemplateCatalogue[2].templates;
    ASSERT_EQ(rt::GetItemCount(U(kTemplateList)), static_cast<int>(names.size()));
    for (std::size_t t = 0; t < names.size(); ++t) EXPECT_EQ(rt::GetItemText(U(kTemplateList), static_cast<int>(t)), names[t]);
    // The refilled template list has every name of category 2 in order, and no current item.
    EXPECT_EQ(rt::GetCurrentIndex(U(kTemplateList)), -1);
}

TEST_F(MainWindowTest, TemplatePickAfterACompanionTemplateEnablesTheBoxesAndRenders)
{
    rt::PickItem(U(kCategoryList), 3);
    // Picking this template disables the photo, name and age boxes; the pick after it must enable
    // them again.
    rt::PickItem(U(kTemplateList), 0);  // the marriage certificate takes its fields from a form
    for (std::string_view box : {kPhotoPathBox, kNameBox, kAgeBox}) ASSERT_TRUE(rt::GetDisabled(U(box))) << box;

    const QImage before = pixels::CanvasImage(U(kCanvas));
    rt::PickItem(U(kTemplateList), 1);
    for (std::string_view box : {kPhotoPathBox, kNameBox, kAgeBox}) EXPECT_FALSE(rt::GetDisabled(U(box))) << box;
    const QImage after = pixels::CanvasImage(U(kCanvas));
    EXPECT_FALSE(pixels::DifferenceBounds(before, after).isEmpty());
    // The new template draws a different picture, and the visible and hidden canvases agree.
    EXPECT_EQ(after, pixels::CanvasImage(offscreenCanvas));
}

TEST_F(MainWindowTest, BrowsePutsTheChosenFileIntoThePhotoPathAndACancelChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string photo = dir.filePath("红.bmp").toStdString();
    // A 72 by 84 solid red BMP, so a loaded photo shows as pure red on the canvas.
    const rt::ByteSet red = pixels::SolidPicture(72, 84, 0xff0000, "BMP");
    ASSERT_TRUE(rt::WriteBytesToFile(photo, red));

    // The cases run in order on one window, so each starts from the previous one's state: cancel
    // with nothing chosen, then choose the photo, then cancel again.
    const struct {
        std::optional<std::string> answer;
        std::string content;
        bool redShown;
    } cases[] = {
        {std::nullopt, "", false},
        {photo, photo, true},
        {std::nullopt, photo, true},  // a later cancel keeps the chosen photo
    };
    // Measured once, before any photo is loaded.
    const int perRender = ReadsPerRender();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value_or("cancel"));
        std::vector<rt::FileDialogRequest> requests;
        // The answering function stands in for the real dialog and records each request.
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) -> std::optional<rt::Text> {
            requests.push_back(r);
            return c.answer;
        });
        const int reads = clockReads();
        rt::ClickUnit(U(kBrowseButton));
        ASSERT_EQ(requests.size(), 1u);
        // Type 0 is the open dialog, with the photo filter.
        EXPECT_EQ(requests[0].dialogType, 0);
        EXPECT_EQ(requests[0].filter, kPhotoFilter);
        EXPECT_EQ(rt::GetContent(U(kPhotoPathBox)), c.content);
        // Only a chosen file renders; a cancel costs no clock reads.
        EXPECT_EQ(clockReads() - reads, c.answer ? perRender : 0);
        // Red pixels show exactly when the red photo is loaded, and a later cancel keeps them.
        EXPECT_EQ(!pixels::BoundsOfColor(pixels::CanvasImage(U(kCanvas)), 0xff0000).isEmpty(), c.redShown);
    }
}

TEST_F(MainWindowTest, MakeSavesTheHiddenCanvasAsBmpOrWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string saved = dir.filePath("证书.bmp").toStdString();
    const std::string cancelled = dir.filePath("cancelled.bmp").toStdString();
    // A folder that does not exist makes the write fail, which must be reported in a message box.
    const std::string missingFolder = dir.filePath("no-such-folder/证书.bmp").toStdString();

    const struct {
        std::optional<std::string> answer;
        std::string path;  // the file that should, or should not, exist afterwards
        bool written;
        bool failureReported;
    } cases[] = {
        {saved, saved, true, false},
        {std::nullopt, cancelled, false, false},
        {missingFolder, missingFolder, false, true},
    };
    // Each case answers the save dialog with its path, or cancels, and answers every message box
    // with 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<rt::FileDialogRequest> requests;
        std::vector<rt::MessageBoxRequest> messages;
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) -> std::optional<rt::Text> {
            requests.push_back(r);
            return c.answer;
        });
        testsupport::AnswerMessageBoxes([&](const rt::MessageBoxRequest& m) {
            messages.push_back(m);
            return 1;
        });
        rt::ClickUnit(U(kMakeButton));
        ASSERT_EQ(requests.size(), 1u);
        // Type 1 is the save dialog, with the certificate filter and bmp as the default extension.
        EXPECT_EQ(requests[0].dialogType, 1);
        EXPECT_EQ(requests[0].filter, kCertificateFilter);
        EXPECT_EQ(requests[0].defaultExtension, "bmp");
        // The cancelled case never names its path to the program, so only the saved case may
        // create its file.
        EXPECT_EQ(rt::FileExists(c.path), c.written);
        if (c.written) {
            // The read is capped at 1 << 22 bytes, which is 4 MiB.
            const auto bytes = rt::ReadRegularFile(c.path, 1 << 22);
            ASSERT_TRUE(bytes);
            // The saved bytes must be the hidden canvas's picture as given, and they must load as
            // a 500 by 330 BMP.
            EXPECT_EQ(*bytes, rt::GetCanvasPicture(offscreenCanvas));
            QImage image;
            ASSERT_TRUE(image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "BMP"));
            EXPECT_EQ(image.size(), QSize(500, 330));
        }
        ASSERT_EQ(messages.size(), c.failureReported ? 1u : 0u);
        if (c.failureReported) {
            // The failure message must name the path that could not be written.
            EXPECT_NE(messages[0].message.find(c.path), std::string::npos);
        }
    }
}

TEST_F(MainWindowTest, BrowseAfterASaveKeepsTheBmpDefaultExtension)
{
    QTemporaryDir dir;
    std::vector<rt::FileDialogRequest> requests;
    testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) -> std::optional<rt::Text> {
        requests.push_back(r);
        // Only the save dialog (type 1) gets a path; the open dialog is cancelled.
        return r.dialogType == 1 ? std::optional<rt::Text>(dir.filePath("a.bmp").toStdString()) : std::nullopt;
    });
    rt::ClickUnit(U(kMakeButton));
    rt::ClickUnit(U(kBrowseButton));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].dialogType, 0);
    // The second request, for the open dialog, still carries the bmp default extension that the
    // save set.
    EXPECT_EQ(requests[1].defaultExtension, "bmp");
}

// One dialog unit serves both buttons and keeps the last name chosen.
TEST_F(MainWindowTest, TheKeptNameIsOfferedOnlyByADialogOfItsKindWhoseFilterTakesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The absolute path of the temporary folder, compared with the folder each second dialog is
    // opened in.
    const std::string folder = QDir(dir.path()).absolutePath().toStdString();
    const struct {
        const char* what;
        std::string_view firstButton;
        std::string chosen;
        std::string_view thenButton;
        std::string proposed;
    } cases[] = {
        {"make after browsing a JPEG photo", kBrowseButton, folder + "/photo.jpg", kMakeButton, ""},
        {"make after browsing a BMP photo", kBrowseButton, folder + "/photo.bmp", kMakeButton, ""},
        {"make after a save", kMakeButton, folder + "/证书.bmp", kMakeButton, "证书.bmp"},
        {"browse after a save", kMakeButton, folder + "/证书.bmp", kBrowseButton, ""},
        {"browse after browsing", kBrowseButton, folder + "/photo.jpg", kBrowseButton, "photo.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The kept name is emptied before each case so the cases do not chain.
        rt::SetFileName(U(kFileDialog), "");
        std::vector<rt::FileDialogRequest> requests;
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) -> std::optional<rt::Text> {
            requests.push_back(r);
            // The first dialog gets the case's file, the second is cancelled.
            return requests.size() == 1 ? std::optional<rt::Text>(c.chosen) : std::nullopt;
        });
        rt::ClickUnit(U(c.firstButton));
        rt::ClickUnit(U(c.thenButton));
        ASSERT_EQ(requests.size(), 2u);
        // The second dialog is always handed the kept name and its folder. It proposes the name
        // only after a dialog of the same kind, and not across open and save, as the cases show.
        EXPECT_EQ(requests[1].fileName, c.chosen);
        EXPECT_EQ(requests[1].folder, folder);  // the dialog opens where the kept name lies
        EXPECT_EQ(requests[1].proposedName, c.proposed);
    }
}

// What the person sees in the real dialogs.
TEST_F(MainWindowTest, TheDialogsShowTheKeptFolderTheOfferedNameAndEachFilterOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    const struct {
        const char* what;
        std::string_view firstButton;
        QString chosen;
        std::string_view thenButton;
        QString offered;
        QString fileType;
    } cases[] = {
        {"make after browsing a photo", kBrowseButton, folder + "/photo.jpg", kMakeButton, "", "图片文件(*.bmp)"},
        {"make after a save", kMakeButton, folder + "/证书.bmp", kMakeButton, "证书.bmp", "图片文件(*.bmp)"},
        {"browse after browsing", kBrowseButton, folder + "/photo.jpg", kBrowseButton, "photo.jpg",
         "图片文件(*.bmp;*.jpg;*.gif)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The kept name is emptied first so each case starts alike.
        rt::SetFileName(U(kFileDialog), "");
        // The first dialog is answered by the double. Clearing the double afterwards makes the
        // second click open a real QFileDialog, which is inspected as the next modal.
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest&) { return std::optional<rt::Text>(c.chosen.toStdString()); });
        rt::ClickUnit(U(c.firstButton));
        testsupport::AnswerFileDialogs({});

        QString shownFolder, offered, fileType;
        QStringList fileTypes;
        testsupport::AnswerNextModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                shownFolder = dialog->directory().absolutePath();
                // These are the object names of the edit and type list inside Qt's own file
                // dialog. If they are not found, the values stay empty and the checks below fail.
                if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) offered = edit->text();
                if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
                    for (int i = 0; i < types->count(); ++i) fileTypes << types->itemText(i);
            }
            // Closing the dialog cancels it; otherwise the modal loop started by the click would
            // not end.
            modal->close();
        });
        rt::ClickUnit(U(c.thenButton));
        EXPECT_EQ(shownFolder.toStdString(), folder.toStdString());
        EXPECT_EQ(offered.toStdString(), c.offered.toStdString());
        // Joining with '|' lists every entry of the type list, so a repeated filter would show up
        // twice.
        EXPECT_EQ(fileTypes.join('|').toStdString(), c.fileType.toStdString());
    }
}

TEST_F(MainWindowTest, ReturnOnTheFocusedMakeOrBrowseButtonOpensItsDialog)
{
    const struct {
        std::string_view button;
        int dialogType;  // 1 save, 0 open
    } cases[] = {{kMakeButton, 1}, {kBrowseButton, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button));
        std::vector<int> asked;
        testsupport::AnswerFileDialogs([&](const rt::FileDialogRequest& r) -> std::optional<rt::Text> {
            asked.push_back(r.dialogType);
            return std::nullopt;
        });
        W(c.button)->setFocus(Qt::TabFocusReason);
        // Both press and release are sent, so the button gets a full keystroke whichever of the
        // two it acts on.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(W(c.button), &key);
        }
        // Exactly one dialog request of the button's kind must follow.
        EXPECT_EQ(asked, std::vector<int>{c.dialogType});
    }
}

// The window is designed in fixed light colours: a dark desktop palette set
// before it is made changes no pixel of it, nor of an open list.
TEST(MainWindowOnADarkDesktop, LooksAsOnALightOne)
{
    // The palette is set before the session exists, and the session is closed inside the inner
    // block before the palette is restored.
    const auto looks = [](const QPalette& desktop) {
        const QPalette before = QApplication::palette();
        QApplication::setPalette(desktop);
        std::vector<QImage> shown;
        {
            const std::uint16_t port = testsupport::LoopbackHttpServer::UnusedPort();
            MainWindowSession session("http://127.0.0.1:" + std::to_string(port));
            QWidget* window = rt::detail::WidgetOf(session.window);
            QApplication::processEvents();
            // An age is typed so an edit box holds text in the grabs.
            rt::TypeText(rt::FindUnit(session.window, kAgeBox), "25");
            shown.push_back(Grabbed(window));
            rt::SetDisabled(rt::FindUnit(session.window, kNameBox), true);
            rt::SetDisabled(rt::FindUnit(session.window, kAgeBox), true);
            shown.push_back(Grabbed(window));
            auto* list = rt::detail::WidgetAs<QComboBox>(rt::FindUnit(session.window, kCategoryList));
            list->showPopup();
            QApplication::processEvents();
            // The open list is a separate window, so its popup is grabbed on its own.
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
        // DifferenceBounds gives an empty rectangle when the two pictures are equal in every
        // pixel.
        EXPECT_EQ(pixels::DifferenceBounds(light[i], dark[i]), QRect()) << what[i];
    }
    // And light is what the window is designed in: the open list's items
    // are dark text on a light ground.
    EXPECT_GT(qGray(ColoursIn(dark[2], dark[2].rect()).front()), 200);
}

TEST_F(MainWindowTest, MinimiseButtonMinimisesTheWindow)
{
    rt::ClickUnit(U(kMinimiseButton));
    // State 2 is minimised; setting it back to 0 leaves the window normal for TearDown.
    EXPECT_EQ(rt::GetWindowState(window), 2);
    rt::SetWindowState(window, 0);
}

TEST_F(MainWindowTest, PressesOnTheTitleBarAndTitleChangeNothing)
{
    const QRect geometry = Window()->geometry();
    for (std::string_view unit : {kTitleBar, kTitleLabel}) {
        // A press without a move must neither move the window nor change its state or the hint
        // caption.
        rt::PressLeftButton(U(unit), 40, 8);
        QApplication::processEvents();
        EXPECT_EQ(Window()->geometry(), geometry) << unit;
        EXPECT_EQ(rt::GetCaption(U(kUpdateHintLabel)), "");
        EXPECT_EQ(rt::GetWindowState(window), 0);
    }
}

int updateWindowsOpened = 0;
bool mainWindowTookInput = true;

void OnTestUpdateWindowCreated()
{
    ++updateWindowsOpened;
    QWidget* main = rt::detail::WidgetOf(rt::FindWindow("MainWindow"));
    // The main window took input if it could still be found and either no modal widget was active
    // or it was the modal one.
    mainWindowTookInput = !main || !QApplication::activeModalWidget() || QApplication::activeModalWidget() == main;
    rt::CloseWindow(rt::FindWindow("UpdateWindow"));
}

const rt::WindowDef& StandInUpdateWindow()
{
    // Registered under the update window's name, so pressing the hint opens this 341 by 57
    // borderless window, whose creation handler records and closes it.
    static const rt::WindowDef def{"UpdateWindow", {
        {.name = "UpdateWindow", .kind = rt::UnitKind::Window, .width = 341, .height = 57,
         .looks = {.noBorder = true}, .events = {{rt::Event::WindowCreated, &OnTestUpdateWindowCreated}}},
    }};
    return def;
}

TEST_F(MainWindowTest, PressOnTheUpdateHintOpensTheUpdateWindowModallyEvenWithoutAHint)
{
    rt::RegisterWindowDefinition(StandInUpdateWindow());
    updateWindowsOpened = 0;
    mainWindowTookInput = true;
    // Nothing listens for the update check, so no hint is shown, yet the press must still open the
    // window.
    rt::PressLeftButton(U(kUpdateHintLabel), 5, 5);
    EXPECT_EQ(updateWindowsOpened, 1);
    EXPECT_FALSE(mainWindowTookInput);  // the update window was modal
    QApplication::processEvents();
    EXPECT_FALSE(rt::FindWindow("UpdateWindow"));
}

// Counts the presses that reach a widget, its own and those passed on to it.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Every press that reaches the filtered object is counted, whether aimed at it or passed
        // on to it from a child. Returning false lets the event go on as usual.
        presses += e->type() == QEvent::MouseButtonPress;
        return false;
    }
};

TEST_F(MainWindowTest, APressGoesToTheUnitUnderItAndNoFurther)
{
    rt::RegisterWindowDefinition(StandInUpdateWindow());
    const struct {
        std::string_view unit;
        int updateWindows;
    } cases[] = {{kUpdateHintLabel, 1}, {kTitleLabel, 0}, {kTitleBar, 0}};
    const rt::WindowDef& def = MainWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit));
        std::vector<std::pair<std::string_view, std::unique_ptr<PressCounter>>> others;
        // Every unit with a widget, the window included, gets a counter, except the pressed unit.
        for (const rt::UnitDef& d : def.units) {
            QWidget* w = d.name == kWindow ? Window() : W(d.name);
            if (!w || d.name == c.unit) continue;
            others.emplace_back(d.name, std::make_unique<PressCounter>());
            w->installEventFilter(others.back().second.get());
        }
        updateWindowsOpened = 0;
        rt::PressLeftButton(U(c.unit), 5, 5);
        QApplication::processEvents();
        EXPECT_EQ(updateWindowsOpened, c.updateWindows);
        // No other unit may see the press, so it is neither passed on to the parents nor sent to a
        // sibling.
        for (const auto& [name, counter] : others) EXPECT_EQ(counter->presses, 0) << name << " saw the press";
    }
}

TEST_F(MainWindowTest, TheTitleBarAndTheTitleDragTheWindowAndTheHintDoesNot)
{
    rt::RegisterWindowDefinition(StandInUpdateWindow());
    const struct {
        std::string_view unit;
        QPoint moved;
    } cases[] = {{kTitleBar, {30, 20}}, {kTitleLabel, {30, 20}}, {kUpdateHintLabel, {0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit));
        QWidget* w = W(c.unit);
        const QPoint start = Window()->pos();
        const QPointF local(40, 8), delta(30, 20);
        const QPointF global = w->mapToGlobal(local);
        // Press, move by 30,20 and release are sent straight to the unit, with global positions,
        // so the move is seen as a drag of that length.
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent move(QEvent::MouseMove, local + delta, global + delta, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, local + delta, global + delta, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        QApplication::processEvents();
        // The title bar and title move the window by the whole drag; the hint leaves it where it
        // was.
        EXPECT_EQ(Window()->pos() - start, c.moved);
        // The window is put back so the next case starts from the same place.
        Window()->move(start);
    }
}

// Thrown by the end-process double, so the test goes on after the close handler instead of ending
// the process.
struct ExitCalled {
    int code;
};

int finaliserRuns = 0;
void CountingFinaliser() { ++finaliserRuns; }

TEST_F(MainWindowTest, CloseButtonEndsWithExitCodeZeroAndTheFinaliserOnce)
{
    finaliserRuns = 0;
    rt::RegisterFinaliser(&CountingFinaliser);
    testsupport::EndProcessWith([](int code) { throw ExitCalled{code}; });
    std::vector<int> codes;
    // The close handler runs twice. Both runs end with code 0, but the finaliser runs only on the
    // first.
    for (int i = 0; i < 2; ++i) {
        try {
            OnMainCloseClicked();
        } catch (const ExitCalled& e) {
            codes.push_back(e.code);
        }
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    EXPECT_EQ(finaliserRuns, 1);
}


std::string Gbk(std::string_view text)
{
    // value() throws when the text cannot be converted, so a case built from it would not run.
    const rt::ByteSet bytes = rt::ToGbk(text).value().bytes;
    return {bytes.begin(), bytes.end()};
}

TEST(UpdateHint, ShownOnlyWhenTheServedInformationNamesAnotherVersion)
{
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.Listening());
    std::string chineseNote;
    // 3000 characters that Gbk turns into 6000 bytes, two bytes each.
    for (int i = 0; i < 3000; ++i) chineseNote += "新";
    // The cases show the rule: a hint needs status 200 and a separator, and the part before it
    // must decode and differ from the same-version case's 1.0.1. Trailing spaces count, so 1.0.1
    // followed by a space shows a hint.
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
        // Each case serves its own body and starts a fresh session, which must request the file
        // exactly once.
        server.SetBody("/quorrin/zhengjian.txt", c.body, c.status);
        const int requests = server.RequestCount("/quorrin/zhengjian.txt");
        MainWindowSession session(server.Url(""));
        const rt::UnitRef label = rt::FindUnit(session.window, kUpdateHintLabel);
        // The check runs off the user-interface thread; waiting for it and then handling events
        // lets its result reach the caption.
        WaitForUpdateHintCheck();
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
    // The server accepts the request and never answers, so the check can only end by giving up.
    server.SetRoute("/quorrin/zhengjian.txt", {.body = "1.0.2|x", .reply = testsupport::LoopbackHttpServer::Reply::NeverAnswer});

    const auto start = std::chrono::steady_clock::now();
    MainWindowSession session(server.Url(""));
    const auto started = std::chrono::steady_clock::now() - start;
    // Constructing the session must not wait for the update check.
    EXPECT_LT(started, std::chrono::milliseconds(1500));
    // Start-up went on: the window is fitted and the first certificate shows.
    EXPECT_EQ(rt::GetWidth(session.window), 526);
    ASSERT_TRUE(offscreenCanvas);
    EXPECT_FALSE(pixels::BoundsOfColor(pixels::CanvasImage(rt::FindUnit(session.window, kCanvas)), 0x606060).isEmpty());

    WaitForUpdateHintCheck();
    const auto finished = std::chrono::steady_clock::now() - start;
    // The whole check, waited for here, must end within its timeout plus three seconds.
    EXPECT_LT(finished, kUpdateInfoTimeout + std::chrono::seconds(3));  // the read gave up
    QApplication::processEvents();
    // A check that gave up leaves the hint empty.
    EXPECT_EQ(rt::GetCaption(rt::FindUnit(session.window, kUpdateHintLabel)), "");
    server.Stop();
}

}  // namespace
