/*
 * Builds the unit table shared by the marriage and divorce forms from a set of places and a title.
 * The table has labelled edit boxes for each partner's name and age, photo path boxes with browse
 * buttons, confirm and clear buttons, and a common dialog unit. Each handler is a lambda holding a
 * reference to the places, so one table shape serves both forms while each acts on its own places.
 * Unlike the game card table, this one is returned by value; the marriage and divorce definitions
 * keep it in a static.
 */
#include "partner_form.h"

#include "companion_form.h"
#include "companion_placement.h"

// The title is used only as the window unit's text; everything else the table acts on comes from
// `form`.
rt::WindowDef PartnerFormDefinition(const CompanionFormPlaces& form, std::string_view title)
{
    using rt::Event;
    using rt::UnitKind;
    using namespace partner_units;
    // Points into the places, so the window name and each child's parent come from the same string
    // the handlers use.
    const std::string_view w = form.form;
    // The places live as long as the program: the handlers keep a reference.
    const auto created = [&form] { ShowCompanionContents(form); };
    const auto place = [&form] { PlaceBesideMainWindow(form.form); };
    // Confirm and clear take the whole places, the same calls the game card form makes, so the
    // companion form helpers treat every form alike.
    const auto confirm = [&form] { ConfirmCompanionForm(form); };
    const auto clear = [&form] { ClearCompanionForm(form); };
    // The man's browse button fills the path unit of photos[0] and the woman's that of photos[1].
    // The places must list the photos in that order, or each button sets the other partner's path.
    const auto manPhoto = [&form] { BrowseCompanionPhoto(form.form, form.photos[0].pathUnit); };
    const auto womanPhoto = [&form] { BrowseCompanionPhoto(form.form, form.photos[1].pathUnit); };
    // clang-format off
    return {w, {
        {.name = w, .kind = UnitKind::Window, .left = 560, .top = 40, .width = 300, .height = 240, .text = title,
         .events = {{Event::WindowCreated, created}, {Event::WindowCreated, place}}},
        {.name = "标签1", .kind = UnitKind::Label, .parent = w, .left = 14, .top = 17, .width = 70, .height = 18, .text = "男方姓名："},
        {.name = kManName, .kind = UnitKind::EditBox, .parent = w, .left = 88, .top = 14, .width = 198, .height = 22,
         .tabStop = true, .text = "小明"},
        {.name = "标签2", .kind = UnitKind::Label, .parent = w, .left = 14, .top = 47, .width = 70, .height = 18, .text = "男方年龄："},
        {.name = kManAge, .kind = UnitKind::EditBox, .parent = w, .left = 88, .top = 44, .width = 198, .height = 22,
         .tabStop = true, .text = "25"},
        {.name = "标签3", .kind = UnitKind::Label, .parent = w, .left = 14, .top = 77, .width = 70, .height = 18, .text = "女方姓名："},
        {.name = kWomanName, .kind = UnitKind::EditBox, .parent = w, .left = 88, .top = 74, .width = 198, .height = 22,
         .tabStop = true, .text = "小红"},
        {.name = "标签4", .kind = UnitKind::Label, .parent = w, .left = 14, .top = 107, .width = 70, .height = 18, .text = "女方年龄："},
        {.name = kWomanAge, .kind = UnitKind::EditBox, .parent = w, .left = 88, .top = 104, .width = 198, .height = 22,
         .tabStop = true, .text = "23"},
        {.name = "标签5", .kind = UnitKind::Label, .parent = w, .left = 14, .top = 137, .width = 70, .height = 18, .text = "男方照片："},
        {.name = kManPhotoPath, .kind = UnitKind::EditBox, .parent = w, .left = 88, .top = 134, .width = 140, .height = 22,
         .tabStop = true},
        {.name = "按钮3", .kind = UnitKind::Button, .parent = w, .left = 234, .top = 134, .width = 52, .height = 22,
         .tabStop = true, .text = "浏览…", .events = {{Event::Clicked, manPhoto}}},
        {.name = "标签6", .kind = UnitKind::Label, .parent = w, .left = 14, .top = 167, .width = 70, .height = 18, .text = "女方照片："},
        {.name = kWomanPhotoPath, .kind = UnitKind::EditBox, .parent = w, .left = 88, .top = 164, .width = 140, .height = 22,
         .tabStop = true},
        {.name = "按钮4", .kind = UnitKind::Button, .parent = w, .left = 234, .top = 164, .width = 52, .height = 22,
         .tabStop = true, .text = "浏览…", .events = {{Event::Clicked, womanPhoto}}},
        {.name = "按钮1", .kind = UnitKind::Button, .parent = w, .left = 88, .top = 202, .width = 94, .height = 26,
         .tabStop = true, .text = "确定", .events = {{Event::Clicked, confirm}}},
        {.name = "按钮2", .kind = UnitKind::Button, .parent = w, .left = 192, .top = 202, .width = 94, .height = 26,
         .tabStop = true, .text = "清空", .events = {{Event::Clicked, clear}}},
        {.name = kCompanionDialog, .kind = UnitKind::CommonDialog, .parent = w},
    }};
    // clang-format on
}
