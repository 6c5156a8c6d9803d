#pragma once
// Routing a unit's events to its handlers.

#include "unit_def.h"

namespace rt {

// From now on the source's events run its own handlers, then the target's.
void RedirectEvents(UnitRef source, UnitRef target);

// Runs the handlers of a unit's event, as the runtime does when the event
// fires (own handlers first, then those of the unit its events are routed to).
// True when a handler ran.
bool RaiseEvent(UnitRef unit, Event event, int x = 0, int y = 0, int keys = 0);

}  // namespace rt
