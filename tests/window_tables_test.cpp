// What a window table carries: handlers with their own context, pictures by
// name through the program's lookup, and the table an open window was made from.

#include "picture_lookup.h"
#include "unit_registry.h"
#include "user_actions.h"
#include "window_loading.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One table, two windows: each button's handler says which window it is in.
rt::WindowDef NamedWindow(std::string_view name, std::vector<std::string>& calls)
{
    using rt::Event;
    using rt::UnitKind;
    // clang-format off
    return {name, {
        {.name = name, .kind = UnitKind::Window, .width = 120, .height = 60,
         .events = {{Event::WindowCreated, [name, &calls] { calls.push_back(std::string(name) + " created"); }}}},
        {.name = "button", .kind = UnitKind::Button, .parent = name, .width = 60, .height = 22, .text = "确定",
         .events = {{Event::Clicked, [name, &calls] { calls.push_back(std::string(name) + " clicked"); }}}},
    }};
    // clang-format on
}

// Both windows come from the same builder; each handler captures its window's name by value and
// calls by reference, so clicking b then a must log each window's own name, in click order.
TEST(WindowTables, HandlersCarryTheContextTheirTableWasMadeWith)
{
    std::vector<std::string> calls;
    const rt::WindowDef first = NamedWindow("FirstTableWindow", calls);
    const rt::WindowDef second = NamedWindow("SecondTableWindow", calls);
    const rt::UnitRef a = rt::LoadWindow(first);
    const rt::UnitRef b = rt::LoadWindow(second);
    rt::ClickUnit(rt::FindUnit(b, "button"));
    rt::ClickUnit(rt::FindUnit(a, "button"));
    // Creation entries come in load order, and click entries follow in click order.
    EXPECT_EQ(calls, (std::vector<std::string>{"FirstTableWindow created", "SecondTableWindow created",
                                               "SecondTableWindow clicked", "FirstTableWindow clicked"}));
    rt::CloseWindow(a);
    rt::CloseWindow(b);
    // Pending deferred deletions run here, before calls, which the handlers reference, goes out of
    // scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WindowTables, AnOpenWindowNamesTheTableItWasMadeFrom)
{
    std::vector<std::string> calls;
    const rt::WindowDef def = NamedWindow("DefinitionTableWindow", calls);
    const rt::UnitRef window = rt::LoadWindow(def);
    // The address of the very def passed in comes back, so a def has to outlive its window; an
    // empty reference gives null.
    EXPECT_EQ(rt::DefinitionOf(window), &def);
    EXPECT_EQ(rt::DefinitionOf({}), nullptr);
    rt::CloseWindow(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the window has been deleted, the old reference gives null rather than the def.
    EXPECT_EQ(rt::DefinitionOf(window), nullptr);
}

// A 4×4 red image encoded as BMP once and kept static, so spans returned by TestPictures stay
// valid.
const QByteArray& RedBmp()
{
    static const QByteArray bytes = [] {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 0));
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return out;
    }();
    return bytes;
}

std::vector<std::string>& AskedNames()
{
    static std::vector<std::string> names;
    return names;
}

// Records every name asked for; only "test/red.bmp" yields bytes, and any other name gets an empty
// span.
std::span<const std::uint8_t> TestPictures(std::string_view name)
{
    AskedNames().push_back(std::string(name));
    if (name != "test/red.bmp") return {};
    const QByteArray& bytes = RedBmp();
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())};
}

TEST(WindowTables, PicturesComeByNameFromTheProgramsLookup)
{
    // The lookup is installed before the window is loaded, since picture boxes ask for their
    // pictures then.
    rt::SetPictureLookup(&TestPictures);
    AskedNames().clear();
    using rt::UnitKind;
    // clang-format off
    static const rt::WindowDef def{"PictureTableWindow", {
        {.name = "PictureTableWindow", .kind = UnitKind::Window, .width = 100, .height = 60,
         .looks = {.backColor = 0x0000ff}},
        {.name = "known", .kind = UnitKind::PictureBox, .parent = "PictureTableWindow", .left = 0, .top = 0,
         .width = 20, .height = 20, .looks = {.picture = "test/red.bmp"}},
        {.name = "unknown", .kind = UnitKind::PictureBox, .parent = "PictureTableWindow", .left = 40, .top = 0,
         .width = 20, .height = 20, .looks = {.picture = "test/none.bmp"}},
    }};
    // clang-format on
    const rt::UnitRef window = rt::LoadWindow(def);
    QWidget* shown = rt::detail::WidgetOf(window);
    ASSERT_NE(shown, nullptr);
    // (10,10) lies inside the known box at 0..20, and (50,10) inside the unknown box at 40..60.
    const QImage image = shown->grab().toImage();
    // The known picture stretched over its box; a name the lookup has no
    // picture for leaves the window's blue.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(50, 10), QColor(0, 0, 255));
    // One lookup per picture box, in table order.
    EXPECT_EQ(AskedNames(), (std::vector<std::string>{"test/red.bmp", "test/none.bmp"}));
    rt::CloseWindow(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
