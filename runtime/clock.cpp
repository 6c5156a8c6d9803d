/*
 * Gives the local date and time through the installed services' clock, whose default is the
 * LocalClock below.
 */
#include "clock.h"

#include "services.h"

#include <ctime>

namespace rt {

namespace {

class LocalClock final : public Clock {
public:
    DateTime Now() override
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // tm_year counts from 1900 and tm_mon from 0, hence the adjustments on the next line.
        localtime_r(&now, &local);
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    }
};

}  // namespace

Clock& SystemClock()
{
    static LocalClock clock;
    return clock;
}

// Goes through CurrentServices, not SystemClock, so an installed clock replaces the local one.
DateTime GetNow() { return CurrentServices().clock->Now(); }

int GetYear(const DateTime& t) { return t.year; }
int GetMonth(const DateTime& t) { return t.month; }
int GetDay(const DateTime& t) { return t.day; }

}  // namespace rt
