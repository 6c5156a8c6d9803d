/*
 * Loads windows from their definitions and finds them and their units again by name. ShowNewWindow
 * builds a window through CreateWindow, shows it, marks it open and raises WindowCreated. When the
 * window is modal it then runs a nested event loop until the widget is destroyed. The public
 * loaders all route through it, except that a non-modal load of an already open definition reuses
 * that window. Lookups walk the shared registry: windows by id, units by their 1-based position,
 * so a UnitRef's unit number is its index plus one.
 */
#include "window_loading.h"

#include "canvas_widget.h"
#include "unit_events.h"
#include "unit_making.h"
#include "unit_registry.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <string>

namespace rt {

using namespace detail;

namespace {

UnitRef ShowNewWindow(const WindowDef& def, bool modal)
{
    const UnitRef ref = CreateWindow(def);
    WindowInstance* win = FindWindowInstance(ref.window);
    // A QPointer turns null once the widget is destroyed, so the test below starts no loop for a
    // window that is already gone.
    QPointer<QWidget> window = win->widget;
    if (modal) window->setWindowModality(Qt::ApplicationModal);
    window->show();
    // Set only after show(); FindWindow skips windows that are not open, and the window's onClosed
    // hook clears this again.
    win->open = true;
    RaiseEvent(ref, Event::WindowCreated);
    // A handler that closed the window at once leaves nothing to wait for; otherwise the nested
    // loop keeps this call from returning until the destroyed signal ends it.
    if (modal && window && win->open) {
        QEventLoop loop;
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return ref;
}

}  // namespace

// A later registration under the same name replaces the earlier one; only the pointer is stored,
// so the definition must outlive every load by name.
void RegisterWindowDefinition(const WindowDef& def) { Definitions()[std::string(def.name)] = &def; }

UnitRef LoadStartWindow(const WindowDef& def)
{
    const UnitRef ref = ShowNewWindow(def, false);
    // The program's run ends with its start window, whatever else is open.
    if (QWidget* w = WidgetOf(ref))
        QObject::connect(w, &QObject::destroyed, QCoreApplication::instance(), &QCoreApplication::quit);
    return ref;
}

UnitRef LoadWindow(const WindowDef& def, UnitRef, bool modal)
{
    if (!modal) {
        // Only a non-modal load reuses an open window; a modal load always builds a new instance.
        if (const UnitRef open = FindWindow(def.name)) {
            QWidget* w = WidgetOf(open);
            w->showNormal();
            w->raise();
            w->activateWindow();
            RaiseEvent(open, Event::WindowCreated);
            return open;
        }
    }
    return ShowNewWindow(def, modal);
}

UnitRef LoadWindow(std::string_view registeredName, UnitRef parent, bool modal)
{
    const auto it = Definitions().find(registeredName);
    // An unknown name loads nothing and returns the empty reference.
    if (it == Definitions().end()) return {};
    return LoadWindow(*it->second, parent, modal);
}

void CloseWindow(UnitRef window)
{
    WindowInstance* w = FindWindowInstance(window.window);
    if (!w || !w->widget) return;
    // Removal from the registry waits for the widget's destroyed signal, not for this call.
    w->widget->close();
}

UnitRef FindWindow(std::string_view windowName)
{
    const auto& windows = Registry().windows;
    // Walking the id map backwards returns the newest open window of that name when several are
    // open.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (it->second->open && it->second->widget && it->second->def->name == windowName)
            return UnitRef{it->first, 1, UnitKind::Window};
    return {};
}

UnitRef FindUnit(UnitRef window, std::string_view unitName)
{
    WindowInstance* w = FindWindowInstance(window.window);
    if (!w) return {};
    // Index 0 is the window itself, so the window's own name finds unit 1; clones have no
    // definition and are never found by name.
    for (std::size_t i = 0; i < w->units.size(); ++i)
        if (w->units[i].def && w->units[i].def->name == unitName)
            return UnitRef{w->id, static_cast<int>(i) + 1, w->units[i].kind};
    return {};
}

UnitRef FindUnit(std::string_view windowName, std::string_view unitName)
{
    return FindUnit(FindWindow(windowName), unitName);
}

const WindowDef* DefinitionOf(UnitRef window)
{
    const WindowInstance* w = FindWindowInstance(window.window);
    return w ? w->def : nullptr;
}

UnitRef CloneUnit(UnitRef unit)
{
    UnitInstance* source = Resolve(unit);
    WindowInstance* win = FindWindowInstance(unit.window);
    if (!source || !win || !source->widget) return {};
    UnitInstance copy;
    copy.def = nullptr;  // a clone has no name of its own
    copy.kind = source->kind;
    // The clone's number is one past the current last unit, the slot that push_back below fills.
    const UnitRef ref{win->id, static_cast<int>(win->units.size()) + 1, source->kind};
    QWidget* from = source->widget;
    // A canvas is copied from its live drawing state and a deep copy of its image, so later
    // drawing on either leaves the other unchanged.
    if (auto* canvas = qobject_cast<CanvasWidget*>(from)) {
        auto* clone = new CanvasWidget(canvas->parentWidget(), canvas->image.size(), canvas->state.backColor);
        clone->state = canvas->state;
        clone->image = canvas->image.copy();
        clone->setGeometry(canvas->geometry());
        clone->setVisible(!canvas->isHidden());
        copy.widget = clone;
    } else if (source->def) {
        copy.def = source->def;
        copy.widget = CreateUnitWidget(*source->def, from->parentWidget(), ref, copy);
        if (copy.widget) {
            copy.widget->setGeometry(from->geometry());
            copy.widget->setVisible(!from->isHidden());
        }
    }
    // A unit that is neither a canvas nor has a definition still gets a slot, with no widget.
    win->units.push_back(copy);
    return ref;
}

}  // namespace rt
