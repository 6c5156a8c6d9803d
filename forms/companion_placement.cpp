#include "companion_placement.h"

#include "companion_places.h"
#include "main_window_units.h"
#include "screen_area.h"
#include "unit_properties.h"
#include "window_loading.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kGap = 8;

using rt::ScreenRect;

int RightEnd(const ScreenRect& r) { return r.left + r.width; }
int BottomEnd(const ScreenRect& r) { return r.top + r.height; }

// Rectangles of positive size that share at least one pixel.
bool Intersect(const ScreenRect& a, const ScreenRect& b)
{
    return a.left < RightEnd(b) && b.left < RightEnd(a) && a.top < BottomEnd(b) && b.top < BottomEnd(a);
}

bool Contains(const ScreenRect& outer, const ScreenRect& inner)
{
    return outer.left <= inner.left && RightEnd(inner) <= RightEnd(outer) && outer.top <= inner.top &&
           BottomEnd(inner) <= BottomEnd(outer);
}

// The screen's free area around the main window; without a screen, no limit.
ScreenRect ScreenArea(const ScreenRect& main)
{
    if (const auto area = rt::AvailableScreenArea(main.left, main.top)) return *area;
    constexpr int kFar = std::numeric_limits<int>::max() / 4;
    return {-kFar, -kFar, 2 * kFar, 2 * kFar};
}

bool CoversAny(const ScreenRect& r, const std::vector<ScreenRect>& others)
{
    return std::ranges::any_of(others, [&](const ScreenRect& o) { return Intersect(r, o); });
}

// A place on the screen beside the main window or beside an open form, level
// with the main window's top or an open form's top or just below an open form:
// the first that covers neither the main window nor an open form, else the
// first that covers no open form. Without either, right of the main window
// (left when the screen has no room there), a step down and right for each
// open form, so that every title bar still shows.
ScreenRect ChoosePlace(int width, int height, const ScreenRect& main, const std::vector<ScreenRect>& others,
                       const ScreenRect& area)
{
    std::vector<int> lefts{RightEnd(main) + kGap, main.left - kGap - width};
    std::vector<int> tops{main.top};
    for (const ScreenRect& o : others) {
        lefts.insert(lefts.end(), {RightEnd(o) + kGap, o.left - kGap - width});
        tops.insert(tops.end(), {o.top, BottomEnd(o) + kGap});
    }
    const auto onScreenTop = [&](int top) {
        return std::clamp(top, area.top, std::max(area.top, BottomEnd(area) - height));
    };
    for (const bool spareMain : {true, false})
        for (const int left : lefts)
            for (const int top : tops) {
                const ScreenRect r{left, onScreenTop(top), width, height};
                if (Contains(area, r) && !CoversAny(r, others) && !(spareMain && Intersect(r, main))) return r;
            }

    int left = lefts[0];
    if (left + width > RightEnd(area))
        left = lefts[1] >= area.left ? lefts[1] : std::max(area.left, RightEnd(area) - width);
    const int step = 24 * static_cast<int>(others.size());
    left = std::clamp(left + step, area.left, std::max(area.left, RightEnd(area) - width));
    return {left, onScreenTop(main.top + step), width, height};
}

}  // namespace

void PlaceBesideMainWindow(std::string_view form)
{
    static std::map<std::string, int, std::less<>> placedWindow;  // form name → window placed last
    const rt::UnitRef window = rt::FindWindow(form);
    const rt::UnitRef main = rt::FindWindow(main_units::kWindow);
    if (!window || !main) return;
    const auto it = placedWindow.try_emplace(std::string(form), 0).first;
    if (it->second == window.window) return;
    it->second = window.window;

    std::vector<ScreenRect> others;
    for (const CompanionFormPlaces* other : kCompanionForms)
        if (other->form != form)
            if (const rt::UnitRef open = rt::FindWindow(other->form)) others.push_back(rt::GetWindowFrame(open));

    const ScreenRect mainFrame = rt::GetWindowFrame(main);
    const ScreenRect place = ChoosePlace(rt::GetWidth(window), rt::GetHeight(window), mainFrame, others,
                                         ScreenArea(mainFrame));
    rt::SetLeft(window, place.left);
    rt::SetTop(window, place.top);
}
