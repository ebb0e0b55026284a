#include "capture/frame_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "capture/frame_queue.h"
#include "platform/tool_platform.h"

namespace capture {

namespace {

/* Frames are never from before 1970: plain division truncates right. */
void Split(int64_t unixNanos, std::time_t &seconds, int &millis)
{
    int64_t ms = unixNanos / 1000000;
    seconds = (std::time_t)(ms / 1000);
    millis = (int)(ms % 1000);
}

int64_t SteadyNanos()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TickClock::TickClock() : startTicks_(platform::RawTicks()), startSteady_(SteadyNanos())
{
    Sample();
}

void TickClock::Sample()
{
    ticks_ = platform::RawTicks();
    int64_t steady = SteadyNanos();
    unixNanos_ = UnixNanosNow();
    if (ticks_ > startTicks_ && steady > startSteady_)
        nanosPerTick_ = (double)(steady - startSteady_) / (double)(ticks_ - startTicks_);
}

int64_t TickClock::UnixNanos(uint64_t ticks) const
{
    /* Signed: a frame queued after the sample is a little later than it. */
    double since = (double)(int64_t)(ticks_ - ticks) * nanosPerTick_;
    return unixNanos_ - (int64_t)since;
}

/* The proleptic Gregorian date of a day count from 1970-01-01, in 400-year
 * eras of 146097 days whose years start on 1 March.  Plain arithmetic: the
 * C library's gmtime stops at 2038 where time_t has 32 bits. */
static void CivilDate(int64_t days, int64_t &year, int &month, int &day)
{
    days += 719468; /* from 0000-03-01 */
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t shiftedMonth = (5 * dayOfYear + 2) / 153; /* 0 = March */
    day = (int)(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = (int)(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

std::string IsoUtcTime(int64_t unixNanos)
{
    int64_t ms = unixNanos / 1000000;
    int64_t seconds = ms / 1000;
    int64_t year;
    int month, day;
    CivilDate(seconds / 86400, year, month, day);
    int64_t secondOfDay = seconds % 86400;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", (int)year, month, day,
                  (int)(secondOfDay / 3600), (int)(secondOfDay / 60 % 60), (int)(secondOfDay % 60),
                  (int)(ms % 1000));
    return text;
}

/* Frames come many to a second: each thread keeps the last second's local
 * time, which also spares the C library's lock around the time zone. */
static const std::tm &LocalSecond(std::time_t seconds)
{
    thread_local bool known = false;
    thread_local std::time_t last = 0;
    thread_local std::tm local = {};
    if (!known || seconds != last) {
        platform::LocalTime(seconds, local);
        known = true;
        last = seconds;
    }
    return local;
}

std::string LocalClockTime(int64_t unixNanos)
{
    std::time_t seconds;
    int millis;
    Split(unixNanos, seconds, millis);
    const std::tm &local = LocalSecond(seconds);
    if (millis < 0) { /* a time stamp before 1970, as the file gave it */
        char text[48];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                      local.tm_sec, millis);
        return text;
    }
    char text[] = "00:00:00.000";
    const int parts[] = {local.tm_hour / 10, local.tm_hour % 10, local.tm_min / 10,
                         local.tm_min % 10,  local.tm_sec / 10,  local.tm_sec % 10,
                         millis / 100,       millis / 10 % 10,   millis % 10};
    const size_t places[] = {0, 1, 3, 4, 6, 7, 9, 10, 11};
    for (size_t i = 0; i < 9; i++)
        text[places[i]] = char('0' + parts[i]);
    return text;
}

}  // namespace capture
