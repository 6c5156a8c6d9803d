// GameCardForm: the dance-game ID card's nickname, game id, game zone and slogan.

#include "companion_form.h"
#include "companion_forms.h"
#include "companion_placement.h"

// Builds, once, the unit table for the dance-game ID card window. The window holds four labelled
// edit boxes pre-filled with sample text, plus confirm and clear buttons. It has two WindowCreated
// handlers, listed with showing the form's contents first and placing it beside the main window
// second. Every handler is handed kGameCardFormPlaces. The table is a function-local static, so
// every caller gets a reference to the same table.
const rt::WindowDef& GameCardFormDefinition()
{
    using rt::Event;
    using rt::UnitKind;
    using namespace game_card_units;
    // The form's own name is both the table's key and the parent of each child unit, so the
    // children follow the window's name.
    constexpr std::string_view w = kGameCardFormPlaces.form;
    // clang-format off
    static const rt::WindowDef def{w, {
        {.name = w, .kind = UnitKind::Window, .left = 560, .top = 40, .width = 260, .height = 180,
         .text = "劲舞团女生身份卡",
         .events = {{Event::WindowCreated, [] { ShowCompanionContents(kGameCardFormPlaces); }},
                    {Event::WindowCreated, [] { PlaceBesideMainWindow(kGameCardFormPlaces.form); }}}},
        {.name = "标签1", .kind = UnitKind::Label, .parent = w, .left = 14, .top = 17, .width = 70, .height = 18, .text = "昵称："},
        {.name = kNickname, .kind = UnitKind::EditBox, .parent = w, .left = 88, .top = 14, .width = 156, .height = 22,
         .tabStop = true, .text = "小小~~"},
        {.name = "标签2", .kind = UnitKind::Label, .parent = w, .left = 14, .top = 47, .width = 70, .height = 18, .text = "游戏ID："},
        {.name = kGameId, .kind = UnitKind::EditBox, .parent = w, .left = 88, .top = 44, .width = 156, .height = 22,
         .tabStop = true, .text = "大大··"},
        {.name = "标签3", .kind = UnitKind::Label, .parent = w, .left = 14, .top = 77, .width = 70, .height = 18, .text = "游戏大区："},
        {.name = kGameZone, .kind = UnitKind::EditBox, .parent = w, .left = 88, .top = 74, .width = 156, .height = 22,
         .tabStop = true, .text = "福建一区"},
        {.name = "标签4", .kind = UnitKind::Label, .parent = w, .left = 14, .top = 107, .width = 70, .height = 18, .text = "口号："},
        {.name = kSlogan, .kind = UnitKind::EditBox, .parent = w, .left = 88, .top = 104, .width = 156, .height = 22,
         .tabStop = true, .text = "舞动青春"},
        {.name = "按钮1", .kind = UnitKind::Button, .parent = w, .left = 88, .top = 140, .width = 74, .height = 26,
         .tabStop = true, .text = "确定", .events = {{Event::Clicked, [] { ConfirmCompanionForm(kGameCardFormPlaces); }}}},
        {.name = "按钮2", .kind = UnitKind::Button, .parent = w, .left = 170, .top = 140, .width = 74, .height = 26,
         .tabStop = true, .text = "清空", .events = {{Event::Clicked, [] { ClearCompanionForm(kGameCardFormPlaces); }}}},
    }};
    // clang-format on
    return def;
}
