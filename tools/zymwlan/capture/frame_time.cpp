#include "capture/frame_time.h"

#include <cstdio>
#include <ctime>

namespace capture {

namespace {

/* Frames are never from before 1970: plain division truncates right. */
void Split(int64_t unixNanos, std::time_t &seconds, int &millis)
{
    int64_t ms = unixNanos / 1000000;
    seconds = (std::time_t)(ms / 1000);
    millis = (int)(ms % 1000);
}

}  // namespace

std::string IsoUtcTime(int64_t unixNanos)
{
    std::time_t seconds;
    int millis;
    Split(unixNanos, seconds, millis);
    std::tm utc = {};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

std::string LocalClockTime(int64_t unixNanos)
{
    std::time_t seconds;
    int millis;
    Split(unixNanos, seconds, millis);
    std::tm local = {};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, millis);
    return text;
}

}  // namespace capture
