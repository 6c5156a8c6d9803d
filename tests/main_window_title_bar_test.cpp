// The real main window's title bar: its buttons, presses and drags, the update
// hint's press and the close button.

#include "canvas.h"
#include "clock.h"
#include "dark_palette.h"
#include "loopback_http_server.h"
#include "main_window.h"
#include "main_window_session.h"
#include "main_window_startup.h"
#include "modal_answer.h"
#include "program.h"
#include "service_doubles.h"
#include "template_catalogue.h"
#include "unit_properties.h"
#include "unit_registry.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace main_units;
using testsupport::MainWindowTest;

TEST_F(MainWindowTest, MinimiseButtonMinimisesTheWindow)
{
    // The window state is set back to 0 afterwards, because other tests in this fixture, such as
    // the title-bar press test, expect the window to start in state 0.
    rt::ClickUnit(U(kMinimiseButton));
    EXPECT_EQ(rt::GetWindowState(window), 2);
    rt::SetWindowState(window, 0);
}

TEST_F(MainWindowTest, PressesOnTheTitleBarAndTitleChangeNothing)
{
    // A press with no move at (40, 8) must leave the geometry, the update hint's caption and the
    // window state unchanged, for both the bar and its label.
    const QRect geometry = Window()->geometry();
    for (std::string_view unit : {kTitleBar, kTitleLabel}) {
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
    // True if the main window can't be found, if no modal widget is active, or if the main window
    // is itself the modal one; false only when another window is modal.
    mainWindowTookInput = !main || !QApplication::activeModalWidget() || QApplication::activeModalWidget() == main;
    rt::CloseWindow(rt::FindWindow("UpdateWindow"));
}

// A small borderless definition registered under the name "UpdateWindow". It is held in a static
// so the returned reference stays valid after registration.
const rt::WindowDef& StandInUpdateWindow()
{
    // clang-format off
    static const rt::WindowDef def{"UpdateWindow", {
        {.name = "UpdateWindow", .kind = rt::UnitKind::Window, .width = 341, .height = 57,
         .looks = {.noBorder = true}, .events = {{rt::Event::WindowCreated, &OnTestUpdateWindowCreated}}},
    }};
    // clang-format on
    return def;
}

TEST_F(MainWindowTest, PressOnTheUpdateHintOpensTheUpdateWindowModallyEvenWithoutAHint)
{
    rt::RegisterWindowDefinition(StandInUpdateWindow());
    updateWindowsOpened = 0;
    mainWindowTookInput = true;
    rt::PressLeftButton(U(kUpdateHintLabel), 5, 5);
    EXPECT_EQ(updateWindowsOpened, 1);
    EXPECT_FALSE(mainWindowTookInput);  // the update window was modal
    QApplication::processEvents();
    // After pending events run, the window closed by the handler must be gone.
    EXPECT_FALSE(rt::FindWindow("UpdateWindow"));
}

// Counts the presses that reach a widget, its own and those passed on to it.
class PressCounter : public QObject {
public:
    // The number of press events seen, reset only by creating a new counter.
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Adds one for each press. Returning false lets the event go on to the widget, so the
        // counter only observes it.
        presses += e->type() == QEvent::MouseButtonPress;
        return false;
    }
};

TEST_F(MainWindowTest, APressGoesToTheUnitUnderItAndNoFurther)
{
    // Each case lists how many update windows its press should open: the hint opens one, while the
    // title and bar open none.
    rt::RegisterWindowDefinition(StandInUpdateWindow());
    const struct {
        std::string_view unit;
        int updateWindows;
    } cases[] = {{kUpdateHintLabel, 1}, {kTitleLabel, 0}, {kTitleBar, 0}};
    const rt::WindowDef& def = MainWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit));
        std::vector<std::pair<std::string_view, std::unique_ptr<PressCounter>>> others;
        for (const rt::UnitDef& d : def.units) {
            // The window unit maps to the top-level window itself. Units without a widget are
            // skipped, and so is the pressed unit.
            QWidget* w = d.name == kWindow ? Window() : W(d.name);
            if (!w || d.name == c.unit) continue;
            others.emplace_back(d.name, std::make_unique<PressCounter>());
            w->installEventFilter(others.back().second.get());
        }
        updateWindowsOpened = 0;
        rt::PressLeftButton(U(c.unit), 5, 5);
        QApplication::processEvents();
        EXPECT_EQ(updateWindowsOpened, c.updateWindows);
        // Each counter is destroyed at the end of its iteration, and Qt drops a deleted filter, so
        // one case's counters don't observe the next case.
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
        // The move and release shift both the local and global positions by (30, 20). Because of
        // this, a drag worked out from either position gives a move of (30, 20).
        const QPointF local(40, 8), delta(30, 20);
        const QPointF global = w->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent move(QEvent::MouseMove, local + delta, global + delta, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, local + delta, global + delta, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        QApplication::processEvents();
        EXPECT_EQ(Window()->pos() - start, c.moved);
        // Restoring the position keeps each case's start point, and the later tests, unaffected.
        Window()->move(start);
    }
}

// Thrown in place of ending the process, so the test can catch the exit code and carry on.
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
    // Closing twice checks that every close reports exit code 0, while the finaliser runs only on
    // the first.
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

}  // namespace
