/* The sweep's fault point from C: the nth request or allocation from now on
 * fails, once, and only it. */
#include <vector>

#include "sim_fixture.h"

using simtest::Bytes;
using simtest::VariableGet;

// Arms a fault, makes three calls, and checks which one failed and that the counters and the fired
// flag agree. The counters are read after arming and compared as differences, so earlier calls do
// not matter. An nth of 0 disarms; teardown does this for both kinds before the base fixture's own
// teardown, so a fault that was never reached cannot hit later calls.
class FaultPointTest : public simtest::WlanTest {
  protected:
    void TearDown() override
    {
        zymsim_fail_nth_request(0, 0);
        zymsim_fail_nth_allocation(0);
        WlanTest::TearDown();
    }
};

TEST_F(FaultPointTest, TheNthRequestFailsAloneWithTheErrorAsked)
{
    const size_t kRequests = 3;
    struct Case {
        uint32_t nth, error;
        int failing; /* the request that fails; -1 none */
        DWORD expected;
    };
    // With three requests, nth 3 and error 0 fails index 2 with the default error; nth 4 is never
    // reached, so nothing fires.
    const Case cases[] = {
        {1, 1167, 0, 1167},
        {kRequests, 0, kRequests - 1, ZYMSIM_FAULT_DEFAULT_ERROR},
        {kRequests + 1, 1167, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nth);
        zymsim_fail_nth_request(c.nth, c.error);
        uint32_t before = zymsim_requests_made();
        for (int i = 0; i < (int)kRequests; i++) {
            Bytes buffer = VariableGet("ver", 64, 0x5A);
            const Bytes sent = buffer;
            DWORD returned = 99;
            DWORD result = Exchange(buffer, &returned);
            if (i == c.failing) {
                EXPECT_EQ(result, c.expected);
                EXPECT_EQ(returned, 0u);
                EXPECT_EQ(buffer, sent); /* nothing written */
            } else {
                EXPECT_EQ(result, 0u) << "request " << i + 1;
            }
        }
        EXPECT_EQ(zymsim_requests_made() - before, kRequests);
        EXPECT_EQ(zymsim_fault_fired(), c.failing >= 0 ? 1 : 0);
        // After the nth 4 case the fault is still one request away, so it is disarmed here.
        zymsim_fail_nth_request(0, 0);
    }
}

TEST_F(FaultPointTest, TheNthAllocationFailsAloneAndDisarmsTheRequestFault)
{
    const uint32_t kAllocations = 3;
    for (uint32_t nth : {1u, kAllocations, kAllocations + 1}) {
        SCOPED_TRACE(nth);
        // The order matters: arming the allocation fault must cancel this request fault, or the
        // exchange below would fail as the first request.
        zymsim_fail_nth_request(1, 0);
        zymsim_fail_nth_allocation(nth);
        uint32_t before = zymsim_allocations_made();
        std::vector<PVOID> blocks;
        for (uint32_t i = 1; i <= kAllocations; i++) {
            PVOID block = WlanAllocateMemory(16);
            EXPECT_EQ(block == nullptr, i == nth) << "allocation " << i;
            if (!block) {
                EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
            }
            blocks.push_back(block);
        }
        // The failed attempt counts too, so the difference is 3 in each round.
        EXPECT_EQ(zymsim_allocations_made() - before, kAllocations);
        EXPECT_EQ(zymsim_fault_fired(), nth <= kAllocations ? 1 : 0);
        for (PVOID block : blocks)
            WlanFreeMemory(block);
        Bytes buffer = VariableGet("ver", 64);
        EXPECT_EQ(Exchange(buffer), 0u);
        zymsim_fail_nth_allocation(0);
    }
}
