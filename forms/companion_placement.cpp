#include "companion_placement.h"

#include "companion_places.h"
#include "main_window_units.h"
#include "unit_properties.h"
#include "window_loading.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kGap = 8;

QRect FrameOf(rt::UnitRef window)
{
    return {rt::GetLeft(window), rt::GetTop(window), rt::GetWidth(window), rt::GetHeight(window)};
}

// The screen's free area around the main window; without a screen, no limit.
QRect ScreenArea(const QRect& main)
{
    const QScreen* screen = QGuiApplication::screenAt(main.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) return screen->availableGeometry();
    constexpr int kFar = std::numeric_limits<int>::max() / 4;
    return {-kFar, -kFar, 2 * kFar, 2 * kFar};
}

bool CoversAny(const QRect& r, const std::vector<QRect>& others)
{
    return std::ranges::any_of(others, [&](const QRect& o) { return r.intersects(o); });
}

// A place on the screen beside the main window or beside an open form, level
// with the main window's top or an open form's top or just below an open form:
// the first that covers neither the main window nor an open form, else the
// first that covers no open form. Without either, right of the main window
// (left when the screen has no room there), a step down and right for each
// open form, so that every title bar still shows.
QRect ChoosePlace(const QSize& size, const QRect& main, const std::vector<QRect>& others, const QRect& area)
{
    std::vector<int> lefts{main.right() + 1 + kGap, main.left() - kGap - size.width()};
    std::vector<int> tops{main.top()};
    for (const QRect& o : others) {
        lefts.insert(lefts.end(), {o.right() + 1 + kGap, o.left() - kGap - size.width()});
        tops.insert(tops.end(), {o.top(), o.bottom() + 1 + kGap});
    }
    const auto onScreenTop = [&](int top) {
        return std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    };
    for (const bool spareMain : {true, false})
        for (const int left : lefts)
            for (const int top : tops) {
                const QRect r(QPoint(left, onScreenTop(top)), size);
                if (area.contains(r) && !CoversAny(r, others) && !(spareMain && r.intersects(main))) return r;
            }

    int left = lefts[0];
    if (left + size.width() > area.right() + 1)
        left = lefts[1] >= area.left() ? lefts[1] : std::max(area.left(), area.right() + 1 - size.width());
    const int step = 24 * static_cast<int>(others.size());
    left = std::clamp(left + step, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    return {QPoint(left, onScreenTop(main.top() + step)), size};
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

    std::vector<QRect> others;
    for (const CompanionFormPlaces* other : kCompanionForms)
        if (other->form != form)
            if (const rt::UnitRef open = rt::FindWindow(other->form)) others.push_back(FrameOf(open));

    const QRect mainFrame = FrameOf(main);
    const QRect place = ChoosePlace(QSize(rt::GetWidth(window), rt::GetHeight(window)), mainFrame, others,
                                    ScreenArea(mainFrame));
    rt::SetLeft(window, place.left());
    rt::SetTop(window, place.top());
}
