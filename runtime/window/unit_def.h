#pragma once
// Static definitions of windows and their units: a window is declared as a
// table of units, from which the runtime creates it when it is loaded.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

enum class UnitKind {
    Window,
    Label,
    TransparentLabel,
    EditBox,
    ComboBox,
    Button,
    GraphicButton,
    PictureBox,
    ShapeBox,
    Canvas,
    GroupBox,
    CommonDialog,
    HyperlinkBox,
    Timer,
    ProgressBar,
};

enum class Event {
    WindowCreated,
    Clicked,
    ItemSelected,
    ContentChanged,
    LeftButtonPressed,  // horizontal position, vertical position, key state
    TimerElapsed,
};

// Handlers carry what they need: one table can serve several windows.
using Handler = std::function<void()>;
using MouseHandler = std::function<void(std::int32_t x, std::int32_t y, std::int32_t keys)>;

struct EventBinding {
    Event event = Event::WindowCreated;
    std::variant<Handler, MouseHandler> handler{};
};

// Colours are 0xRRGGBB; an absent colour is the runtime's default for the kind.
struct UnitLooks {
    std::optional<std::uint32_t> textColor{};
    std::optional<std::uint32_t> backColor{};
    std::optional<std::uint32_t> outlineColor{};  // shape box
    bool noBorder = false;                        // window without frame, picture box without border
    bool wordWrap = false;                        // label
    bool dragsWindow = false;                     // a press and drag moves the window
    std::string_view picture{};       // by name (picture_lookup.h): window background, picture box, graphic button
    std::string_view hoverPicture{};  // graphic button under the mouse pointer
    std::string_view icon{};          // window icon
    std::vector<std::uint32_t> linkColors{};  // hyperlink: normal, visited, hover
};

struct UnitDef {
    std::string_view name{};
    UnitKind kind = UnitKind::Window;
    std::string_view parent{};  // empty for the window itself
    int left = 0, top = 0, width = 0, height = 0;
    bool tabStop = false;
    std::string_view text{};                // title, caption, content, button text or link address
    std::vector<std::string_view> items{};  // combo box items
    UnitLooks looks{};
    std::vector<EventBinding> events{};
    int interval = 0;  // timer, milliseconds
    bool visible = true;
    int dialogType = 0;         // common dialog: 0 open, 1 save
    std::string_view filter{};  // common dialog: "description|patterns"
    int maximum = 100;          // progress bar
};

// units[0] is the window itself, the others follow in stacking order: among
// units of one parent, an earlier one lies above a later one.
struct WindowDef {
    std::string_view name{};
    std::vector<UnitDef> units{};
};

// One unit of one loaded window; window 0, unit 0 is no unit.
struct UnitRef {
    int window = 0;
    int unit = 0;
    UnitKind kind = UnitKind::Window;

    explicit operator bool() const { return window != 0; }
    friend bool operator==(const UnitRef&, const UnitRef&) = default;
};

}  // namespace rt
