#include "unit_making.h"

#include "qt_conversions.h"
#include "song_face.h"
#include "unit_presses.h"
#include "unit_widgets.h"
#include "window_pictures.h"

#include <QStyle>
#include <QStyleFactory>

#include <future>
#include <map>
#include <memory>

namespace rt::detail {

namespace {

// The units' default font: a Song-style face at 12 pixels, in which the
// designed label heights hold their lines.
QFont DefaultUnitFont() { return SongFont(12); }

// The program's windows are designed in fixed light colours: they keep the
// style's standard light palette whatever the desktop sets (a dark one would
// draw the lists' labels and the boxes' disabled look in light text on the
// units' white). The dialogs, not units, follow the desktop.
const QPalette& LightPalette()
{
    static const QPalette palette = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        return fusion ? fusion->standardPalette() : QPalette(QColor(239, 239, 239));
    }();
    return palette;
}

bool AcceptsFocus(UnitKind kind)
{
    return kind == UnitKind::EditBox || kind == UnitKind::ComboBox || kind == UnitKind::Button ||
           kind == UnitKind::GraphicButton;
}

}  // namespace

UnitRef CreateWindow(const WindowDef& def)
{
    WindowRegistry& registry = Registry();
    auto instance = std::make_unique<WindowInstance>();
    instance->id = ++registry.lastId;
    instance->def = &def;
    WindowInstance* win = instance.get();
    registry.windows.emplace(win->id, std::move(instance));

    const UnitDef& wd = def.units.front();
    // The background, the window's largest picture, is decoded on a thread of
    // its own while the units are made: it is a good part of the start-up.
    std::future<QImage> background;
    if (!wd.looks.picture.empty())
        background = std::async(std::launch::async, [name = wd.looks.picture] { return WindowImage(name); });
    auto* window = new WindowWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    Qt::WindowFlags flags = Qt::Window;
    if (wd.looks.noBorder) flags |= Qt::FramelessWindowHint;
    window->setWindowFlags(flags);
    window->setWindowTitle(ToQ(wd.text));
    window->setPalette(LightPalette());
    window->setFont(DefaultUnitFont());
    if (!wd.looks.icon.empty()) window->setWindowIcon(QIcon(WindowPixmap(wd.looks.icon)));
    window->move(wd.left, wd.top);
    window->resize(wd.width, wd.height);
    ApplyColors(window, wd.looks, !wd.looks.picture.empty() ? false : true);
    win->widget = window;
    const int id = win->id;
    window->onClosed = [id] {
        if (WindowInstance* w = FindWindowInstance(id)) w->open = false;
    };
    QObject::connect(window, &QObject::destroyed, [id] { Registry().windows.erase(id); });

    win->units.resize(def.units.size());
    std::map<std::string_view, QWidget*> byName;
    byName[wd.name] = window;
    win->units[0] = {&wd, UnitKind::Window, window, nullptr, {}, {}};
    WatchPresses(window, UnitRef{id, 1, UnitKind::Window}, false);

    // Every unit first on the window, then into its container: containers may
    // be listed after the units they hold.
    for (std::size_t i = 1; i < def.units.size(); ++i) {
        const UnitDef& d = def.units[i];
        UnitInstance& inst = win->units[i];
        inst.def = &d;
        inst.kind = d.kind;
        const UnitRef ref{id, static_cast<int>(i) + 1, d.kind};
        inst.widget = CreateUnitWidget(d, window, ref, inst);
        if (inst.widget) byName[d.name] = inst.widget;
    }
    for (std::size_t i = 1; i < def.units.size(); ++i) {
        const UnitDef& d = def.units[i];
        QWidget* w = win->units[i].widget;
        if (!w) continue;
        auto parent = byName.find(d.parent);
        if (parent != byName.end() && parent->second != window) w->setParent(parent->second);
        w->setGeometry(d.left, d.top, d.width, d.height);
        if (AcceptsFocus(d.kind))
            w->setFocusPolicy(d.tabStop ? Qt::StrongFocus
                                        : (d.kind == UnitKind::EditBox || d.kind == UnitKind::ComboBox ? Qt::ClickFocus
                                                                                                       : Qt::NoFocus));
        w->setVisible(d.visible);
    }
    if (background.valid()) window->SetBackground(QPixmap::fromImage(background.get()));
    // Earlier units lie above later ones.
    for (std::size_t i = def.units.size() - 1; i >= 1; --i)
        if (QWidget* w = win->units[i].widget) w->raise();
    QWidget* previous = nullptr;
    for (std::size_t i = 1; i < def.units.size(); ++i) {
        if (!def.units[i].tabStop || !win->units[i].widget) continue;
        if (previous) QWidget::setTabOrder(previous, win->units[i].widget);
        previous = win->units[i].widget;
    }
    return UnitRef{id, 1, UnitKind::Window};
}

}  // namespace rt::detail
