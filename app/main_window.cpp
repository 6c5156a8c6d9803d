/*
 * Describes the main window as data rather than code. MainWindow builds one WindowDef whose
 * entries each give a unit's name, kind, parent, place, size, text, looks and event handlers. The
 * loader then turns these entries into live units. Parents are named by string, so an entry may
 * name a parent listed further down, as 标签9 names kFrameBox. Handlers are plain function pointers
 * declared in the included headers. Combo-box contents come from design-time item arrays copied
 * through Items. The frame box's place and size here (left 8, top 118, 510 by 440) are what
 * OnMainWindowCreated fits the window to.
 */
#include "main_window.h"

#include "input_handlers.h"
#include "main_window_startup.h"
#include "maker_addresses.h"
#include "template_catalogue.h"
#include "template_list.h"
#include "update_hint.h"

#include <span>
#include <vector>

namespace {

using rt::Event;
using rt::UnitKind;
using namespace main_units;

// Copies the span's views into a vector. Only the views are copied, so their characters must stay
// alive in the array they point into for as long as the window definition uses them.
std::vector<std::string_view> Items(std::span<const std::string_view> names) { return {names.begin(), names.end()}; }

// Text colour of the panel units, 标签9, 标签1 and the update-hint label.
constexpr std::uint32_t kBlack = 0x000000;
// Back colour of the canvas, both shape boxes and the panel units, and the title label's text
// colour.
constexpr std::uint32_t kWhite = 0xffffff;
// Outline shared by the input panel and the frame box, the two shape boxes; the frame box is the
// canvas's parent.
constexpr std::uint32_t kPanelOutline = 0x80a080;

// Black text on white: the input panel's labels, boxes and lists.
const rt::UnitLooks kOnPanel{.textColor = kBlack, .backColor = kWhite};

}  // namespace

// Built on the first call as a function-local static, whose initialisation C++ runs once even when
// threads race. It is returned by reference on every later call, so MainWindowTexts and the loader
// read the same entries. The strips 标签6, 标签7 and 标签8 lie along the left, right and bottom edges.
// 标签6 starts at -13, so only 4 of its 17 pixels fall inside the window. 标签1 is one word-wrapped
// label whose \r\n breaks move its second caption lower, level with the name box at top 31, while
// the first caption sits beside the photo box at top 8.
const rt::WindowDef& MainWindow()
{
    // clang-format off
    static const rt::WindowDef def{kWindow, {
        {.name = kWindow, .kind = UnitKind::Window, .left = 50, .top = 50, .width = 528, .height = 565,
         .text = "Vellumo",
         .looks = {.noBorder = true, .picture = "window/background.jpg", .icon = "window/icon.ico"},
         .events = {{Event::WindowCreated, &OnMainWindowCreated}}},
        {.name = "标签9", .kind = UnitKind::Label, .parent = kFrameBox, .left = 314, .top = 386, .width = 56, .height = 16,
         .text = "软件制作：", .looks = {.textColor = kBlack}},
        {.name = "超级链接框1", .kind = UnitKind::HyperlinkBox, .parent = kFrameBox, .left = 368, .top = 386, .width = 136, .height = 16,
         .text = maker::kForumHomeAddress, .looks = {.linkColors = {0x0000ff, 0x800000, 0x316ac5}}},
        {.name = kUpdateHintLabel, .kind = UnitKind::TransparentLabel, .parent = kTitleBar, .left = 162, .top = 1, .width = 256, .height = 24,
         .looks = {.textColor = kBlack}, .events = {{Event::LeftButtonPressed, &OnUpdateHintPressed}}},
        {.name = kTitleLabel, .kind = UnitKind::TransparentLabel, .parent = kTitleBar, .left = 10, .top = 3, .width = 184, .height = 24,
         .text = "Vellumo", .looks = {.textColor = kWhite, .dragsWindow = true},
         .events = {{Event::LeftButtonPressed, &OnTitleLabelPressed}}},
        {.name = kCanvas, .kind = UnitKind::Canvas, .parent = kFrameBox, .left = 8, .top = 7, .width = 500, .height = 330,
         .looks = {.backColor = kWhite}},
        {.name = "标签8", .kind = UnitKind::Label, .parent = kWindow, .left = 3, .top = 550, .width = 528, .height = 16,
         .looks = {.backColor = 0x3c3c3c}},
        {.name = "标签7", .kind = UnitKind::Label, .parent = kWindow, .left = 521, .top = 23, .width = 6, .height = 545,
         .looks = {.backColor = 0x484848}},
        {.name = "标签6", .kind = UnitKind::Label, .parent = kWindow, .left = -13, .top = 23, .width = 17, .height = 553,
         .looks = {.backColor = 0x414141}},
        {.name = kTitleBar, .kind = UnitKind::PictureBox, .parent = kWindow, .left = -2, .top = -1, .width = 533, .height = 24,
         .looks = {.noBorder = true, .dragsWindow = true, .picture = "window/title_bar.bmp"},
         .events = {{Event::LeftButtonPressed, &OnTitleBarPressed}}},
        {.name = kMinimiseButton, .kind = UnitKind::GraphicButton, .parent = kTitleBar, .left = 428, .top = 0, .width = 29, .height = 17,
         .looks = {.picture = "window/minimise.bmp", .hoverPicture = "window/minimise_over.bmp"},
         .events = {{Event::Clicked, &OnMinimiseClicked}}},
        {.name = kMaximiseButton, .kind = UnitKind::GraphicButton, .parent = kTitleBar, .left = 457, .top = 0, .width = 26, .height = 17,
         .looks = {.picture = "window/maximise.bmp", .hoverPicture = "window/maximise_over.bmp"}},
        {.name = kCloseButton, .kind = UnitKind::GraphicButton, .parent = kTitleBar, .left = 483, .top = 0, .width = 42, .height = 17,
         .looks = {.picture = "window/close.bmp", .hoverPicture = "window/close_over.bmp"},
         .events = {{Event::Clicked, &OnMainCloseClicked}}},
        {.name = "透明标签1", .kind = UnitKind::TransparentLabel, .parent = kWindow, .left = 26, .top = 0, .width = 188, .height = 23,
         .text = "Vellumo 证件制作", .looks = {.textColor = 0xececec}},
        {.name = kCategoryList, .kind = UnitKind::ComboBox, .parent = kInputPanel, .left = 64, .top = 58, .width = 192, .height = 20,
         .tabStop = true, .items = Items(DesignTimeCategoryItems), .looks = kOnPanel,
         .events = {{Event::ItemSelected, &OnCategorySelected}}},
        {.name = "标签5", .kind = UnitKind::Label, .parent = kInputPanel, .left = 8, .top = 61, .width = 56, .height = 16,
         .text = "模板类型：", .looks = kOnPanel},
        {.name = "标签4", .kind = UnitKind::Label, .parent = kInputPanel, .left = 259, .top = 56, .width = 32, .height = 24,
         .text = "模板：", .looks = kOnPanel},
        {.name = kTemplateList, .kind = UnitKind::ComboBox, .parent = kInputPanel, .left = 296, .top = 59, .width = 200, .height = 20,
         .tabStop = true, .items = Items(DesignTimeTemplateItems), .looks = kOnPanel,
         .events = {{Event::ItemSelected, &OnTemplateSelected}}},
        {.name = kFileDialog, .kind = UnitKind::CommonDialog, .parent = kInputPanel, .left = 240, .top = 8, .width = 24, .height = 24,
         .visible = false, .dialogType = 0, .filter = kPhotoFilter},
        {.name = kMakeButton, .kind = UnitKind::Button, .parent = kInputPanel, .left = 435, .top = 31, .width = 64, .height = 22,
         .tabStop = true, .text = "制作", .events = {{Event::Clicked, &OnMakeClicked}}},
        {.name = kAgeBox, .kind = UnitKind::EditBox, .parent = kInputPanel, .left = 333, .top = 31, .width = 60, .height = 20,
         .tabStop = true, .looks = kOnPanel},
        {.name = "标签3", .kind = UnitKind::Label, .parent = kInputPanel, .left = 293, .top = 31, .width = 48, .height = 20,
         .text = "年龄：", .looks = kOnPanel},
        {.name = kSexList, .kind = UnitKind::ComboBox, .parent = kInputPanel, .left = 208, .top = 31, .width = 80, .height = 20,
         .tabStop = true, .items = Items(DesignTimeSexItems), .looks = kOnPanel,
         .events = {{Event::ItemSelected, &OnSexSelected}}},
        {.name = "标签2", .kind = UnitKind::Label, .parent = kInputPanel, .left = 172, .top = 31, .width = 40, .height = 20,
         .text = "性别：", .looks = kOnPanel},
        {.name = kNameBox, .kind = UnitKind::EditBox, .parent = kInputPanel, .left = 44, .top = 31, .width = 120, .height = 20,
         .tabStop = true, .text = "Odrin", .looks = kOnPanel},
        {.name = kFrameBox, .kind = UnitKind::ShapeBox, .parent = kWindow, .left = 8, .top = 118, .width = 510, .height = 440,
         .looks = {.backColor = kWhite, .outlineColor = kPanelOutline}},
        {.name = kBrowseButton, .kind = UnitKind::Button, .parent = kInputPanel, .left = 435, .top = 6, .width = 64, .height = 22,
         .tabStop = true, .text = "浏览…", .events = {{Event::Clicked, &OnBrowseClicked}}},
        {.name = kPhotoPathBox, .kind = UnitKind::EditBox, .parent = kInputPanel, .left = 44, .top = 8, .width = 350, .height = 20,
         .tabStop = true, .looks = kOnPanel, .events = {{Event::ContentChanged, &OnPhotoPathChanged}}},
        {.name = "标签1", .kind = UnitKind::Label, .parent = kInputPanel, .left = 8, .top = 12, .width = 40, .height = 36,
         .text = "照片：\r\n\r\n姓名：\r\n\r\n", .looks = {.textColor = kBlack, .backColor = kWhite, .wordWrap = true}},
        {.name = kInputPanel, .kind = UnitKind::ShapeBox, .parent = kWindow, .left = 8, .top = 24, .width = 512, .height = 88,
         .looks = {.backColor = kWhite, .outlineColor = kPanelOutline}},
    }};
    // clang-format on
    return def;
}
