/*
 * Holds the process-wide window registry and definition table as function-local statics made on
 * first use, and turns window ids and UnitRefs into instances and widgets.
 */
#include "unit_registry.h"

namespace rt::detail {

WindowRegistry& Registry()
{
    static WindowRegistry registry;
    return registry;
}

std::map<std::string, const WindowDef*, std::less<>>& Definitions()
{
    static std::map<std::string, const WindowDef*, std::less<>> defs;
    return defs;
}

WindowInstance* FindWindowInstance(int id)
{
    const auto& windows = Registry().windows;
    const auto found = windows.find(id);
    return found == windows.end() ? nullptr : found->second.get();
}

UnitInstance* Resolve(UnitRef unit)
{
    WindowInstance* w = FindWindowInstance(unit.window);
    // Unit numbers are 1-based: unit 1 is units[0], the window itself; zero, negative or
    // past-the-end numbers give nullptr.
    if (!w || unit.unit < 1 || unit.unit > static_cast<int>(w->units.size())) return nullptr;
    return &w->units[static_cast<std::size_t>(unit.unit - 1)];
}

QWidget* WidgetOf(UnitRef unit)
{
    UnitInstance* u = Resolve(unit);
    return u ? u->widget.data() : nullptr;
}

}  // namespace rt::detail
