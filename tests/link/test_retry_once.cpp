/* Threads that make the process's first retry calls at once: "ampdumac" is
 * read once and every thread gets the same backend. */
#include "retry_fixture.h"

#include <atomic>
#include <thread>

using namespace zymtest;
using namespace retrytest;

TEST_F(HandleTest, ConcurrentFirstCallsChooseTheBackendOnce)
{
    ASSERT_TRUE(LoadRetryScenario(3));
    zymsim_trace_clear();
    const int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<uint32_t> sizes(kThreads, 0);
    std::vector<ZymWlanStatus> statuses(kThreads, ZymWlanFailure);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; i++) {
        threads.emplace_back([&, i] {
            ready++;
            while (ready.load() < kThreads)
                std::this_thread::yield();
            statuses[i] = ZymWlanApiGetFrameRetryRestoreBlob(handle, 0, nullptr, &sizes[i]);
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < kThreads; i++) {
        EXPECT_EQ(statuses[i], ZymWlanSuccess);
        EXPECT_EQ(sizes[i], 10u);
    }
    EXPECT_EQ(VariableExchanges("ampdumac").size(), 1u);
}
