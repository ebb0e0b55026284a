/* The trace keeps the latest exchanges, within its count and byte bounds,
 * however long a run goes without zymsim_trace_clear(). */
#include "sim_fixture.h"

using namespace simtest;

namespace {

/* The fill byte that tells the exchanges apart: the request's last byte. */
uint8_t LastRequestByte(uint32_t index)
{
    ZymSimExchange e;
    EXPECT_EQ(zymsim_trace_get(index, &e), 0);
    return e.inSize ? e.request[e.inSize - 1] : 0;
}

uint64_t TraceBytes()
{
    uint64_t bytes = 0;
    ZymSimExchange e;
    for (uint32_t i = 0; zymsim_trace_get(i, &e) == 0; i++)
        bytes += e.inSize + e.outSize;
    return bytes;
}

}  // namespace

class TraceTest : public WlanTest {
  protected:
    /* A variable get of `size` bytes, in and out. */
    void Send(size_t size, uint8_t fill)
    {
        Bytes request = VariableGet("ver", size - 16, fill);
        ASSERT_EQ(Exchange(request), 0u);
    }
};

TEST_F(TraceTest, KeepsTheLatestExchangesUpToItsCount)
{
    const uint32_t max = ZYMSIM_TRACE_MAX_EXCHANGES;
    for (uint32_t i = 0; i < max; i++)
        Send(64, (uint8_t)i);
    ASSERT_EQ(zymsim_trace_count(), max);
    EXPECT_EQ(LastRequestByte(0), 0u);

    Send(64, (uint8_t)max);
    ASSERT_EQ(zymsim_trace_count(), max);
    EXPECT_EQ(LastRequestByte(0), 1u);
    EXPECT_EQ(LastRequestByte(max - 1), (uint8_t)max);

    /* A long run stays flat. */
    const uint32_t total = 4 * max + 3;
    for (uint32_t i = max + 1; i < total; i++)
        Send(64, (uint8_t)i);
    EXPECT_EQ(zymsim_trace_count(), max);
    EXPECT_EQ(TraceBytes(), (uint64_t)max * 2 * 64);
    EXPECT_EQ(LastRequestByte(0), (uint8_t)(total - max));
    EXPECT_EQ(LastRequestByte(max - 1), (uint8_t)(total - 1));
}

TEST_F(TraceTest, KeepsNoMoreThanItsBytes)
{
    /* In and out buffers of 64 KiB: exactly 128 exchanges fill 16 MiB. */
    const size_t size = 64 * 1024;
    const uint32_t fit = ZYMSIM_TRACE_MAX_BYTES / (2 * size);
    for (uint32_t i = 0; i < fit; i++)
        Send(size, (uint8_t)i);
    ASSERT_EQ(zymsim_trace_count(), fit);
    EXPECT_EQ(TraceBytes(), (uint64_t)ZYMSIM_TRACE_MAX_BYTES);

    Send(size, (uint8_t)fit);
    EXPECT_EQ(zymsim_trace_count(), fit);
    EXPECT_LE(TraceBytes(), (uint64_t)ZYMSIM_TRACE_MAX_BYTES);
    EXPECT_EQ(LastRequestByte(0), 1u);
}

TEST_F(TraceTest, KeepsTheLatestExchangeWhateverItsSize)
{
    Send(64, 1);
    Send(ZYMSIM_TRACE_MAX_BYTES / 2 + 1, 2);
    EXPECT_EQ(zymsim_trace_count(), 1u);
    EXPECT_EQ(LastRequestByte(0), 2u);

    zymsim_trace_clear();
    EXPECT_EQ(zymsim_trace_count(), 0u);
    EXPECT_EQ(TraceBytes(), 0u);
}
