/*
 * Runs a unit's event handlers: RaiseEvent finds the unit, runs the handlers its definition binds
 * to the event, then those of the unit RedirectEvents routed it to, and reports whether any
 * binding matched.
 */
#include "unit_events.h"

#include "unit_registry.h"

#include <vector>

namespace rt {

using namespace detail;

void RedirectEvents(UnitRef source, UnitRef target)
{
    // A unit keeps one route, so a later call replaces the earlier target.
    if (UnitInstance* u = Resolve(source)) u->routedTo = target;
}

namespace {

bool RunOwnHandlers(UnitRef unit, Event event, int x, int y, int keys)
{
    UnitInstance* u = Resolve(unit);
    if (!u || !u->def) return false;
    const std::vector<EventBinding> bindings = u->def->events;  // a handler may load windows
    bool ran = false;
    for (const EventBinding& b : bindings) {
        if (b.event != event) continue;
        if (auto h = std::get_if<Handler>(&b.handler); h && *h) (*h)();
        if (auto h = std::get_if<MouseHandler>(&b.handler); h && *h) (*h)(x, y, keys);
        // A matching binding counts as run even when its handler is empty.
        ran = true;
    }
    return ran;
}

}  // namespace

bool RaiseEvent(UnitRef unit, Event event, int x, int y, int keys)
{
    UnitInstance* u = Resolve(unit);
    if (!u) return false;
    // Read before the handlers run, so the route in force when the event fires is the one
    // followed.
    const std::optional<UnitRef> target = u->routedTo;
    const bool own = RunOwnHandlers(unit, event, x, y, keys);
    const bool routed = target && RunOwnHandlers(*target, event, x, y, keys);
    return own || routed;
}

}  // namespace rt
