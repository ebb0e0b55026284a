/* Times of received frames as the monitor prints them. */
#ifndef ZYMWLAN_FRAME_TIME_H
#define ZYMWLAN_FRAME_TIME_H

#include <cstdint>
#include <string>

namespace capture {

/* Turns platform::RawTicks() into UTC on the consumer's thread: the ticks'
 * length is measured against the steady clock since the TickClock was made,
 * and a frame's time is the system clock at the last Sample() less the
 * ticks since the frame came. */
class TickClock {
  public:
    TickClock();
    /* The clocks now: before the frames taken off the queue are converted. */
    void Sample();
    int64_t UnixNanos(uint64_t ticks) const;

  private:
    uint64_t startTicks_;
    int64_t startSteady_;
    uint64_t ticks_ = 0;
    int64_t unixNanos_ = 0;
    double nanosPerTick_ = 0; /* 0 until some time has passed */
};

/* ISO 8601 in UTC with milliseconds: "2026-12-23T21:14:43.924Z". */
std::string IsoUtcTime(int64_t unixNanos);
/* Local wall-clock time: "21:14:43.924". */
std::string LocalClockTime(int64_t unixNanos);

}  // namespace capture

#endif
