/*
 * Builds a small main window from a static definition holding the lists, edit boxes, dialog and
 * canvas that the certificate code looks up by name, and owns its lifetime. The constructor loads
 * the window and then clones 画板1 into a hidden canvas. The destructor closes the window, drops the
 * canvas reference and handles pending events. Unit finds a child by name in the loaded window.
 */
#include "fixture_main_window.h"

#include "canvas_globals.h"
#include "template_catalogue.h"
#include "unit_properties.h"
#include "window_loading.h"

#include <QApplication>

namespace fixture {

namespace {

std::vector<std::string_view> Items(std::span<const std::string_view> names) { return {names.begin(), names.end()}; }

// No unit has events attached, so picking an item or typing runs no handler unless a test calls it
// itself; 编辑框2 starts with the text "Odrin".
const rt::WindowDef& Definition()
{
    using rt::UnitKind;
    // clang-format off
    static const rt::WindowDef def{"MainWindow", {
        {.name = "MainWindow", .kind = UnitKind::Window, .width = 526, .height = 566, .text = "Vellumo"},
        {.name = "组合框3", .kind = UnitKind::ComboBox, .parent = "MainWindow", .left = 64, .top = 58, .width = 192, .height = 20,
         .items = Items(DesignTimeCategoryItems)},
        {.name = "组合框2", .kind = UnitKind::ComboBox, .parent = "MainWindow", .left = 296, .top = 59, .width = 200, .height = 20,
         .items = Items(DesignTimeTemplateItems)},
        {.name = "组合框1", .kind = UnitKind::ComboBox, .parent = "MainWindow", .left = 208, .top = 31, .width = 80, .height = 20,
         .items = Items(DesignTimeSexItems)},
        {.name = "编辑框1", .kind = UnitKind::EditBox, .parent = "MainWindow", .left = 44, .top = 8, .width = 350, .height = 20},
        {.name = "编辑框2", .kind = UnitKind::EditBox, .parent = "MainWindow", .left = 44, .top = 31, .width = 120, .height = 20,
         .text = "Odrin"},
        {.name = "编辑框3", .kind = UnitKind::EditBox, .parent = "MainWindow", .left = 333, .top = 31, .width = 60, .height = 20},
        {.name = "通用对话框1", .kind = UnitKind::CommonDialog, .parent = "MainWindow"},
        {.name = "画板1", .kind = UnitKind::Canvas, .parent = "MainWindow", .left = 16, .top = 125, .width = 500, .height = 330,
         .looks = {.backColor = 0xffffff}},
    }};
    // clang-format on
    return def;
}

}  // namespace

MainWindowFixture::MainWindowFixture()
{
    window = rt::LoadWindow(Definition());
    // Cloned after loading, because the clone is taken from the loaded 画板1.
    offscreenCanvas = rt::CloneUnit(Unit("画板1"));
    rt::SetVisible(offscreenCanvas, false);
}

MainWindowFixture::~MainWindowFixture()
{
    rt::CloseWindow(window);
    offscreenCanvas = {};
    // Handles the events that closing the window queued before the fixture is gone.
    QApplication::processEvents();
}

rt::UnitRef MainWindowFixture::Unit(std::string_view name) const { return rt::FindUnit(window, name); }

}  // namespace fixture
