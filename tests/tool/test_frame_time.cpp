#include <gtest/gtest.h>

#include "capture/frame_time.h"

namespace {

TEST(FrameTime, IsoUtcWithMillisecondsCutNotRounded)
{
    const struct {
        int64_t nanos;
        const char *text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1798060483924999999LL, "2026-12-23T21:14:43.924Z"},
        {951782400000000000LL, "2000-02-29T00:00:00.000Z"},
        {4102444799999000000LL, "2099-12-31T23:59:59.999Z"},
        {4107542400000000000LL, "2100-03-01T00:00:00.000Z"},  /* 2100 has no 29 February */
        {1772323200000000000LL, "2026-03-01T00:00:00.000Z"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(capture::IsoUtcTime(c.nanos), c.text) << c.nanos;
}

}  // namespace
