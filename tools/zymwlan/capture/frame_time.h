/* Times of received frames as the monitor prints them. */
#ifndef ZYMWLAN_FRAME_TIME_H
#define ZYMWLAN_FRAME_TIME_H

#include <cstdint>
#include <string>

namespace capture {

/* ISO 8601 in UTC with milliseconds: "2026-12-23T21:14:43.924Z". */
std::string IsoUtcTime(int64_t unixNanos);
/* Local wall-clock time: "21:14:43.924". */
std::string LocalClockTime(int64_t unixNanos);

}  // namespace capture

#endif
