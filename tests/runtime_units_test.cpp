// Units declared as tables: routed events, combo-box items, content changes,
// cloned canvases and re-loading an open window.

#include "canvas.h"
#include "combo_box_items.h"
#include "dialogs.h"
#include "modal_answer.h"
#include "program.h"
#include "unit_events.h"
#include "unit_properties.h"
#include "unit_registry.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each handler appends one entry here. Tests compare the whole vector, so both order and repeats
// count.
std::vector<std::string> calls;

// Each handler records a fixed tag, except OnPressed, which records its x and y and ignores its
// third argument.
void OnSourceChanged() { calls.push_back("source-content"); }
void OnTargetChanged() { calls.push_back("target-content"); }
void OnListOwn() { calls.push_back("list-own"); }
void OnListTarget() { calls.push_back("list-target"); }
void OnCreated() { calls.push_back("created"); }
void OnButtonClicked() { calls.push_back("clicked"); }
void OnPressed(int x, int y, int) { calls.push_back("pressed " + std::to_string(x) + "," + std::to_string(y)); }

// Built once as a static, so every load receives the same WindowDef object. "canvas" names "panel"
// as its parent even though panel comes later in the table; the container test expects the
// canvas's position relative to panel.
const rt::WindowDef& TestWindow()
{
    using rt::Event;
    using rt::UnitKind;
    // clang-format off
    static const rt::WindowDef def{"UnitsTestWindow", {
        {.name = "UnitsTestWindow", .kind = UnitKind::Window, .width = 300, .height = 200,
         .events = {{Event::WindowCreated, &OnCreated}}},
        {.name = "label", .kind = UnitKind::TransparentLabel, .parent = "UnitsTestWindow", .left = 0, .top = 0,
         .width = 100, .height = 20, .events = {{Event::LeftButtonPressed, &OnPressed}}},
        {.name = "source", .kind = UnitKind::EditBox, .parent = "UnitsTestWindow", .left = 0, .top = 30, .width = 100,
         .height = 20, .events = {{Event::ContentChanged, &OnSourceChanged}}},
        {.name = "plain", .kind = UnitKind::EditBox, .parent = "UnitsTestWindow", .left = 0, .top = 60, .width = 100,
         .height = 20},
        {.name = "target", .kind = UnitKind::EditBox, .parent = "UnitsTestWindow", .left = 0, .top = 90, .width = 100,
         .height = 20, .events = {{Event::ContentChanged, &OnTargetChanged}}},
        {.name = "list", .kind = UnitKind::ComboBox, .parent = "UnitsTestWindow", .left = 120, .top = 0, .width = 100,
         .height = 20, .items = {"a", "b", "c"}, .events = {{Event::ItemSelected, &OnListOwn}}},
        {.name = "targetList", .kind = UnitKind::ComboBox, .parent = "UnitsTestWindow", .left = 120, .top = 30,
         .width = 100, .height = 20, .items = {"x"}, .events = {{Event::ItemSelected, &OnListTarget}}},
        {.name = "button", .kind = UnitKind::Button, .parent = "UnitsTestWindow", .left = 0, .top = 120, .width = 60,
         .height = 22, .tabStop = true, .text = "确定", .events = {{Event::Clicked, &OnButtonClicked}}},
        {.name = "canvas", .kind = UnitKind::Canvas, .parent = "panel", .left = 5, .top = 5, .width = 50, .height = 40,
         .looks = {.backColor = 0xffffff}},
        {.name = "panel", .kind = UnitKind::ShapeBox, .parent = "UnitsTestWindow", .left = 120, .top = 60,
         .width = 100, .height = 100, .looks = {.outlineColor = 0x80a080}},
    }};
    // clang-format on
    return def;
}

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing before the load drops entries left by an earlier test. Clearing after it drops
        // the "created" entry that loading raises, so each test sees only its own calls.
        calls.clear();
        window = rt::LoadWindow(TestWindow());
        calls.clear();
    }
    void TearDown() override
    {
        rt::CloseWindow(window);
        // Runs what closing posted, so the next test's load finds no open window of this
        // definition.
        QApplication::processEvents();
    }
    // Looks up a unit by name in the current window. Tests that reload reassign window, and U
    // follows that change.
    rt::UnitRef U(std::string_view name) { return rt::FindUnit(window, name); }
    rt::UnitRef window;
};

// Expected trace: source has its own handler, so it runs that and then target's. plain has none,
// so only target's runs. list runs its own and then targetList's, which gives five entries.
TEST_F(UnitsTest, RoutedEventsRunTheSourcesOwnHandlerThenTheTargets)
{
    rt::RedirectEvents(U("source"), U("target"));
    rt::RedirectEvents(U("plain"), U("target"));
    rt::RedirectEvents(U("list"), U("targetList"));

    rt::TypeText(U("source"), "x");
    rt::TypeText(U("plain"), "y");
    rt::PickItem(U("list"), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"source-content", "target-content", "target-content", "list-own",
                                               "list-target"}));
}

// SetContent raises ContentChanged just as typing does, even when the text is unchanged, so there
// are three entries and the final content is "typed".
TEST_F(UnitsTest, ContentWritesFireContentChangedOnceLikeTyping)
{
    rt::SetContent(U("target"), "written");
    rt::TypeText(U("target"), "typed");
    rt::SetContent(U("target"), "typed");  // same text again still fires
    EXPECT_EQ(calls, (std::vector<std::string>{"target-content", "target-content", "target-content"}));
    EXPECT_EQ(rt::GetContent(U("target")), "typed");
}

TEST_F(UnitsTest, ItemsChangeWithoutFiringAndKeepNoCurrentItem)
{
    const rt::UnitRef list = U("list");
    // The list starts on its first item, "a", at index 0. Clearing it leaves -1, and adding items
    // does not select one.
    EXPECT_EQ(rt::GetCurrentIndex(list), 0);
    rt::ClearItems(list);
    EXPECT_EQ(rt::GetCurrentIndex(list), -1);
    rt::AddItem(list, "one", 1);
    rt::AddItem(list, "two", 2);
    EXPECT_EQ(rt::GetCurrentIndex(list), -1);
    EXPECT_EQ(rt::GetItemCount(list), 2);
    EXPECT_EQ(rt::GetItemText(list, 1), "two");
    EXPECT_EQ(rt::GetItemValue(list, 1), 2);
    // Indexes outside 0..count-1, here -1 and 2, give an empty text rather than failing.
    EXPECT_EQ(rt::GetItemText(list, -1), "");
    EXPECT_EQ(rt::GetItemText(list, 2), "");
    // Neither clearing nor adding items raises ItemSelected.
    EXPECT_TRUE(calls.empty());

    rt::PickItem(list, 0);
    rt::PickItem(list, 0);  // the same item again fires too
    EXPECT_EQ(calls, (std::vector<std::string>{"list-own", "list-own"}));
    EXPECT_EQ(rt::GetCurrentIndex(list), 0);
}

TEST_F(UnitsTest, DisabledUnitsTakeNoInput)
{
    // A disabled edit box keeps its empty content and raises nothing when text is typed into it.
    rt::SetDisabled(U("target"), true);
    EXPECT_TRUE(rt::GetDisabled(U("target")));
    rt::TypeText(U("target"), "ignored");
    EXPECT_EQ(rt::GetContent(U("target")), "");
    EXPECT_TRUE(calls.empty());
}

struct KeyStroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // With repeats 3, Stroke sends a press, three release-and-press pairs marked as auto-repeat,
    // and a final real release: eight events.
    int repeats = 0;  // auto-repeated presses and releases while the key is held
};

void Stroke(QWidget* w, const KeyStroke& k)
{
    QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers);
    QApplication::sendEvent(w, &press);
    for (int i = 0; i < k.repeats; ++i) {
        QKeyEvent upAgain(QEvent::KeyRelease, k.key, k.modifiers, QString(), true);
        QApplication::sendEvent(w, &upAgain);
        QKeyEvent downAgain(QEvent::KeyPress, k.key, k.modifiers, QString(), true);
        QApplication::sendEvent(w, &downAgain);
    }
    QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers);
    QApplication::sendEvent(w, &release);
}

TEST_F(UnitsTest, ReturnEnterAndSpacePressAFocusedButtonOnceOtherKeysDoNot)
{
    const struct {
        const char* label;
        KeyStroke stroke;
        bool disabled;
        int clicks;
    } cases[] = {
        {"Return", {Qt::Key_Return}, false, 1},
        {"Enter on the keypad", {Qt::Key_Enter, Qt::KeypadModifier}, false, 1},
        {"Space", {Qt::Key_Space}, false, 1},
        {"Return held down", {Qt::Key_Return, Qt::NoModifier, 3}, false, 1},
        {"Shift+Return", {Qt::Key_Return, Qt::ShiftModifier}, false, 0},
        {"Escape", {Qt::Key_Escape}, false, 0},
        {"Return on a disabled button", {Qt::Key_Return}, true, 0},
    };
    QWidget* button = rt::detail::WidgetOf(U("button"));
    // Focus is given once; the same focused widget serves every case.
    button->setFocus(Qt::TabFocusReason);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        calls.clear();
        // Each case sets the disabled state itself, so no case inherits the state of the one
        // before.
        rt::SetDisabled(U("button"), c.disabled);
        Stroke(button, c.stroke);
        // Expects c.clicks copies of "clicked". A key held with auto-repeat must still click only
        // once.
        EXPECT_EQ(calls, std::vector<std::string>(static_cast<std::size_t>(c.clicks), "clicked"));
        // No stroke may leave the button held down, whether it clicked or not.
        EXPECT_FALSE(static_cast<QAbstractButton*>(button)->isDown()) << "up again";
    }
}

TEST_F(UnitsTest, ReturnInAMessageBoxStillPressesItsDefaultButton)
{
    bool answered = false;
    // The callback receives the box and sends it Return. If the box is still visible, the callback
    // closes it, so ShowMessageBox returns and the test fails instead of waiting.
    testsupport::AnswerNextModal([&](QWidget* box) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        answered = !box->isVisible();
        if (!answered) box->close();
    });
    rt::ShowMessageBox("x", 0x40, "提示");
    EXPECT_TRUE(answered) << "Return closed the box through its OK button";
}

TEST_F(UnitsTest, LeftButtonPressGivesItsPosition)
{
    // The handler receives the position 7,9 that the press gave.
    rt::PressLeftButton(U("label"), 7, 9);
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed 7,9"}));
}

TEST_F(UnitsTest, UnitsLieInTheirContainer)
{
    // The canvas sits 5,5 inside panel, not inside the window, where panel itself starts at
    // 120,60.
    EXPECT_EQ(rt::GetLeft(U("canvas")), 5);
    EXPECT_EQ(rt::GetTop(U("canvas")), 5);
    EXPECT_EQ(rt::GetWidth(U("panel")), 100);
}

TEST_F(UnitsTest, ClonedCanvasHasTheSizeAndPropertiesAndTakesDrawingWhileHidden)
{
    const rt::UnitRef canvas = U("canvas");
    rt::SetTextColor(canvas, 0x123456);
    // The clone copies the 50x40 size and the text colour set before cloning.
    const rt::UnitRef clone = rt::CloneUnit(canvas);
    ASSERT_TRUE(clone);
    EXPECT_NE(clone, canvas);
    EXPECT_EQ(rt::GetWidth(clone), 50);
    EXPECT_EQ(rt::GetHeight(clone), 40);
    EXPECT_EQ(rt::GetTextColor(clone), 0x123456u);
    // Drawing still has to reach the picture while the clone is hidden.
    rt::SetVisible(clone, false);
    rt::SetBrushType(clone, 1);
    // A rectangle over the whole 50x40 area must make the clone's picture differ from the
    // original's.
    rt::DrawRectangle(clone, 0, 0, 50, 40);
    const rt::ByteSet drawn = rt::GetCanvasPicture(clone);
    EXPECT_NE(drawn, rt::GetCanvasPicture(canvas));
    // After the copy, the original canvas's picture equals the clone's byte for byte.
    rt::CopyCanvasTo(clone, canvas);
    EXPECT_EQ(rt::GetCanvasPicture(canvas), drawn);
}

TEST_F(UnitsTest, LoadingAnOpenWindowAgainRaisesCreatedWithoutASecondWindow)
{
    // Loading an open window again returns the same reference and raises WindowCreated once more.
    const rt::UnitRef again = rt::LoadWindow(TestWindow());
    EXPECT_EQ(again, window);
    EXPECT_EQ(calls, (std::vector<std::string>{"created"}));
    rt::CloseWindow(window);
    QApplication::processEvents();
    // After closing and running events, the name no longer finds a window, and the next load gives
    // a new reference.
    EXPECT_FALSE(rt::FindWindow("UnitsTestWindow"));
    window = rt::LoadWindow(TestWindow());
    EXPECT_NE(window, again);
}

TEST_F(UnitsTest, AClosedWindowsUnitsNameNothingAndRunNoHandlers)
{
    const rt::UnitRef closed = window;
    const rt::UnitRef source = U("source");
    rt::CloseWindow(closed);
    // Flushes deferred deletes so the closed window's widgets are really gone before the lookups.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(rt::FindUnit(closed, "source"));
    // A reference into the closed window raises nothing and reports false, so no handler runs.
    EXPECT_FALSE(rt::RaiseEvent(source, rt::Event::ContentChanged));
    EXPECT_EQ(calls, std::vector<std::string>{});
    // A window of the same definition opened now is a window of its own.
    window = rt::LoadWindow(TestWindow());
    EXPECT_NE(U("source"), source);
    // The old window reference still finds nothing after a same-named window has opened.
    EXPECT_FALSE(rt::FindUnit(closed, "source"));
}

}  // namespace

namespace {

// The other window is loaded first, so it is still open when the start window closes at 0 ms; that
// close alone must end RunMessageLoop.
TEST(StartWindow, ClosingItEndsTheMessageLoopWhileAnotherWindowIsOpen)
{
    static const rt::WindowDef start{
        "StartTestWindow", {{.name = "StartTestWindow", .kind = rt::UnitKind::Window, .width = 100, .height = 100}}};
    static const rt::WindowDef other{
        "OtherTestWindow", {{.name = "OtherTestWindow", .kind = rt::UnitKind::Window, .width = 100, .height = 100}}};
    const rt::UnitRef otherWindow = rt::LoadWindow(other);
    const rt::UnitRef startWindow = rt::LoadStartWindow(start);
    // Only the 3 s fallback sets this to false, after it has ended the loop itself.
    bool loopEndedByStartWindow = true;
    QTimer::singleShot(0, [startWindow] { rt::CloseWindow(startWindow); });
    // Should the loop go on, the other window is closed later and the loop ends that way.
    QObject testScope;  // the timer dies with this test's locals
    QTimer::singleShot(3000, &testScope, [&] {
        loopEndedByStartWindow = false;
        rt::CloseWindow(otherWindow);
        QCoreApplication::quit();
    });
    rt::RunMessageLoop();
    EXPECT_TRUE(loopEndedByStartWindow);
    // The other window is still open when the start window ends the loop, so it is closed here.
    rt::CloseWindow(otherWindow);
    QApplication::processEvents();
}

// Ending the loop closes the other windows too; that leaves nothing behind
// that would end a modal window's loop at once.
TEST(StartWindow, AModalWindowLoadedAfterTheLoopHasEndedWaitsUntilItCloses)
{
    // First the loop is run and ended through the start window. Then a modal load must block until
    // the 100 ms timer finds the modal window shown and closes it. If the load returned at once,
    // the timer would not have fired and closedWhileShown would stay false.
    static const rt::WindowDef start{
        "StartTestWindow", {{.name = "StartTestWindow", .kind = rt::UnitKind::Window, .width = 100, .height = 100}}};
    static const rt::WindowDef other{
        "OtherTestWindow", {{.name = "OtherTestWindow", .kind = rt::UnitKind::Window, .width = 100, .height = 100}}};
    static const rt::WindowDef modal{
        "ModalTestWindow", {{.name = "ModalTestWindow", .kind = rt::UnitKind::Window, .width = 100, .height = 100}}};
    rt::LoadWindow(other);
    const rt::UnitRef startWindow = rt::LoadStartWindow(start);
    QTimer::singleShot(0, [startWindow] { rt::CloseWindow(startWindow); });
    QObject testScope;  // the timers die with this test's locals
    // Ends the loop if closing the start window does not.
    QTimer::singleShot(3000, &testScope, [] { QCoreApplication::quit(); });
    rt::RunMessageLoop();
    QApplication::processEvents();

    bool closedWhileShown = false;
    QTimer::singleShot(100, &testScope, [&] {
        const rt::UnitRef shown = rt::FindWindow("ModalTestWindow");
        closedWhileShown = bool(shown);
        rt::CloseWindow(shown);
    });
    rt::LoadWindow(modal, {}, true);
    EXPECT_TRUE(closedWhileShown);
}

}  // namespace
