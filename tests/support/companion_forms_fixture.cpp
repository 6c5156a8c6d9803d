/*
 * Defines the data behind the companion form tests and the helpers they use. It holds a main
 * window definition wired to the program's event handlers and a table of per-form cases: category,
 * template index, places, window definition and the initial content of each edit box. The
 * remaining functions turn text and photo places into rectangles, find the bounding box of the
 * pixels two images differ in outside excluded areas, and count visible top-level windows with a
 * given title. The header's fixture loads WiredMainWindow in SetUp and walks FormCases in TearDown
 * to close any form still open.
 */
#include "companion_forms_fixture.h"

#include "combo_box_items.h"
#include "input_handlers.h"
#include "template_catalogue.h"
#include "template_list.h"

#include <QWidget>

#include <algorithm>
#include <span>

namespace testsupport {

namespace {

using rt::UnitKind;

// Copies the names in a span into a vector so a design-time item array can fill a unit's items
// field.
std::vector<std::string_view> Items(std::span<const std::string_view> names) { return {names.begin(), names.end()}; }

}  // namespace

// Built once on the first call as a function-local static and shared by every test after that;
// only units with an events entry reach a handler, so 编辑框2, 编辑框3, 通用对话框1 and 画板1 dispatch nothing
// here.
const rt::WindowDef& WiredMainWindow()
{
    using rt::Event;
    // clang-format off
    static const rt::WindowDef def{"MainWindow", {
        {.name = "MainWindow", .kind = UnitKind::Window, .width = 526, .height = 566, .text = "Vellumo"},
        {.name = "组合框3", .kind = UnitKind::ComboBox, .parent = "MainWindow", .left = 64, .top = 58, .width = 192,
         .height = 20, .items = Items(DesignTimeCategoryItems), .events = {{Event::ItemSelected, &OnCategorySelected}}},
        {.name = "组合框2", .kind = UnitKind::ComboBox, .parent = "MainWindow", .left = 296, .top = 59, .width = 200,
         .height = 20, .items = Items(DesignTimeTemplateItems), .events = {{Event::ItemSelected, &OnTemplateSelected}}},
        {.name = "组合框1", .kind = UnitKind::ComboBox, .parent = "MainWindow", .left = 208, .top = 31, .width = 80,
         .height = 20, .items = Items(DesignTimeSexItems), .events = {{Event::ItemSelected, &OnSexSelected}}},
        {.name = "编辑框1", .kind = UnitKind::EditBox, .parent = "MainWindow", .left = 44, .top = 8, .width = 350,
         .height = 20, .events = {{Event::ContentChanged, &OnPhotoPathChanged}}},
        {.name = "编辑框2", .kind = UnitKind::EditBox, .parent = "MainWindow", .left = 44, .top = 31, .width = 120,
         .height = 20},
        {.name = "编辑框3", .kind = UnitKind::EditBox, .parent = "MainWindow", .left = 333, .top = 31, .width = 60,
         .height = 20},
        {.name = "按钮1", .kind = UnitKind::Button, .parent = "MainWindow", .left = 400, .top = 8, .width = 60,
         .height = 20, .text = "浏览", .events = {{Event::Clicked, &OnBrowseClicked}}},
        {.name = "按钮2", .kind = UnitKind::Button, .parent = "MainWindow", .left = 400, .top = 90, .width = 60,
         .height = 24, .text = "制作", .events = {{Event::Clicked, &OnMakeClicked}}},
        {.name = "通用对话框1", .kind = UnitKind::CommonDialog, .parent = "MainWindow"},
        {.name = "画板1", .kind = UnitKind::Canvas, .parent = "MainWindow", .left = 16, .top = 125, .width = 500,
         .height = 330, .looks = {.backColor = 0xffffff}},
    }};
    // clang-format on
    return def;
}

// Marriage and Divorce share category 3 and differ in index (0 and 4), places and definition.
// FormContents reads only the units listed in initial, so a box left out of a case is never
// compared.
const std::vector<FormCase>& FormCases()
{
    // clang-format off
    static const std::vector<FormCase> cases{
        {"GameCard", 1, 3, &kGameCardFormPlaces, &GameCardFormDefinition,
         {{"编辑框1", "小小~~"}, {"编辑框2", "大大··"}, {"编辑框3", "福建一区"}, {"编辑框4", "舞动青春"}}},
        {"Marriage", 3, 0, &kMarriageFormPlaces, &MarriageFormDefinition,
         {{"编辑框1", "小明"}, {"编辑框2", "25"}, {"编辑框4", "小红"}, {"编辑框3", "23"}, {"编辑框5", ""}, {"编辑框6", ""}}},
        {"Divorce", 3, 4, &kDivorceFormPlaces, &DivorceFormDefinition,
         {{"编辑框1", "小明"}, {"编辑框2", "25"}, {"编辑框4", "小红"}, {"编辑框3", "23"}, {"编辑框5", ""}, {"编辑框6", ""}}},
    };
    // clang-format on
    return cases;
}

// Picks Marriage and Divorce by position, returning copies, so reordering FormCases changes which
// forms this yields.
const std::vector<FormCase> PartnerCases() { return {FormCases()[1], FormCases()[2]}; }

// gtest's name generator takes the label as the test name suffix, so each label must be unique and
// usable as an identifier.
std::string CaseName(const ::testing::TestParamInfo<FormCase>& info) { return info.param.label; }

// gtest calls this to show a parameter in failure messages, printing the label instead of the
// struct's raw bytes.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.label; }

// The 130 x 18 box starts at the write point: a place at (40, 60) covers x 40 to 169 and y 60 to
// 77.
QRect TextArea(const CompanionTextPlace& place) { return {place.x, place.y, 130, 18}; }

QRect PhotoBoxRect(const CompanionPhotoPlace& p) { return {p.left, p.top, p.width, p.height}; }

// Shrinks the box by one pixel on each side to leave out the frame line: a 100 x 120 box at (10,
// 20) gives a 98 x 118 interior at (11, 21).
QRect PhotoInterior(const CompanionPhotoPlace& p) { return PhotoBoxRect(p).adjusted(1, 1, -1, -1); }

QRect DifferenceOutside(const QImage& a, const QImage& b, const std::vector<QRect>& excluded)
{
    // A null QRect united with a 1 x 1 rectangle becomes that rectangle, so bounds stays null when
    // no pixel differs.
    QRect bounds;
    // Only the area the two images share is compared; pixels beyond the smaller image are ignored.
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            bool skip = false;
            // A pixel that lies in any one of the excluded rectangles is skipped.
            for (const QRect& r : excluded) skip = skip || r.contains(x, y);
            if (!skip && pixels::Rgb(a, x, y) != pixels::Rgb(b, x, y)) bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

int VisibleWindowsTitled(std::string_view title)
{
    int count = 0;
    // The title is converted from the UTF-8 view before comparing; hidden windows with the same
    // title are not counted.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())))
            ++count;
    return count;
}

}  // namespace testsupport
