#pragma once
// The local date and time, from the installed clock.

namespace rt {

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

DateTime GetNow();
int GetYear(const DateTime& t);
int GetMonth(const DateTime& t);
int GetDay(const DateTime& t);

}  // namespace rt
