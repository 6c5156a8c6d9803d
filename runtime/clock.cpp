#include "clock.h"

#include <ctime>
#include <utility>

namespace rt {

namespace {
std::function<DateTime()>& TestClock()
{
    static std::function<DateTime()> clock;
    return clock;
}
}  // namespace

DateTime GetNow()
{
    if (TestClock()) return TestClock()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

int GetYear(const DateTime& t) { return t.year; }
int GetMonth(const DateTime& t) { return t.month; }
int GetDay(const DateTime& t) { return t.day; }

void SetClockForTesting(std::function<DateTime()> clock) { TestClock() = std::move(clock); }

}  // namespace rt
