#include "capture/frame_time.h"

#include <cstdio>
#include <ctime>

namespace capture {

namespace {

/* Year, month (1-12) and day of a count of days since 1970-01-01 in the
 * Gregorian calendar, by eras of 400 years (146,097 days) that start on a
 * 1 March.  Done here rather than with gmtime, which a 32-bit C runtime
 * gives up on after 2038. */
void CivilDate(int64_t days, int64_t &year, int &month, int &day)
{
    days += 719468;  /* days from 0000-03-01 */
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t marchMonth = (5 * dayOfYear + 2) / 153;  /* 0 = March ... 11 = February */
    day = (int)(dayOfYear - (153 * marchMonth + 2) / 5 + 1);
    month = (int)(marchMonth < 10 ? marchMonth + 3 : marchMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

/* Frames are never from before 1970: plain division truncates right. */
std::string IsoUtcTime(int64_t unixNanos)
{
    int64_t ms = unixNanos / 1000000;
    int64_t seconds = ms / 1000;
    int64_t year;
    int month, day;
    CivilDate(seconds / 86400, year, month, day);
    int secondOfDay = (int)(seconds % 86400);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ", (long long)year, month,
                  day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60, (int)(ms % 1000));
    return text;
}

std::string LocalClockTime(int64_t unixNanos)
{
    int64_t ms = unixNanos / 1000000;
    std::time_t seconds = (std::time_t)(ms / 1000);
    std::tm local = {};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, (int)(ms % 1000));
    return text;
}

}  // namespace capture
