#pragma once
// The runtime's record of loaded windows and their units.

#include "text.h"
#include "unit_def.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt::detail {

struct DialogState {
    int dialogType = 0;
    Text fileName;
    std::optional<int> fileNameChosenIn;  // the dialog type in which a person chose it
    Text filter;
    Text defaultExtension;
};

struct UnitInstance {
    const UnitDef* def = nullptr;
    UnitKind kind = UnitKind::Window;
    QPointer<QWidget> widget;  // none for a common dialog or a timer
    QPointer<QTimer> timer;
    DialogState dialog;
    std::optional<UnitRef> routedTo;
};

struct WindowInstance {
    int id = 0;
    const WindowDef* def = nullptr;
    QPointer<QWidget> widget;
    std::vector<UnitInstance> units;  // unit id n is units[n - 1]; unit 1 is the window
    bool open = false;
};

// By id; a window leaves once its widget is gone. Ids are never used twice:
// a reference to a closed window names no other window.
struct WindowRegistry {
    std::map<int, std::unique_ptr<WindowInstance>> windows;
    int lastId = 0;
};
WindowRegistry& Registry();

// The definitions that RegisterWindowDefinition made known, by name.
std::map<std::string, const WindowDef*, std::less<>>& Definitions();

WindowInstance* FindWindowInstance(int id);
UnitInstance* Resolve(UnitRef unit);
QWidget* WidgetOf(UnitRef unit);

template <typename W>
W* WidgetAs(UnitRef unit)
{
    return qobject_cast<W*>(WidgetOf(unit));
}

}  // namespace rt::detail
