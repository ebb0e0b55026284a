/* The adapter's retry state for the tests of one backend, and the request
 * bytes those tests expect. */
#ifndef LINK_RETRY_FIXTURE_H
#define LINK_RETRY_FIXTURE_H

#include "zymtest.h"

#include <string>

namespace retrytest {

using zymtest::Bytes;

/* "wme_tx_params" as the driver starts: record k is k1 k2 k3 k4 k5 k6 with
 * the limits (bytes 0 and 2) 0x10 + k and 0x20 + k. */
inline Bytes InitialTable()
{
    Bytes table;
    for (uint8_t k = 0; k < 4; k++) {
        for (uint8_t b : {uint8_t(0x10 + k), uint8_t(0xA1 + k), uint8_t(0x20 + k),
                          uint8_t(0xB1 + k), uint8_t(0xC1 + k), uint8_t(0xD1 + k)})
            table.push_back(b);
    }
    return table;
}

/* The limit of TID t as the driver starts: 40 + t. */
inline int InitialTidLimit(int tid)
{
    return 40 + tid;
}

/* Loads the scenario with this "ampdumac" value and the initial limits. */
::testing::AssertionResult LoadRetryScenario(uint32_t ampduMac);

Bytes DriverTable();
int DriverTidLimit(int tid);
void SetDriverTidLimit(int tid, int limit);

/* Request bytes of the variable envelopes. */
Bytes TidReadRequest(uint8_t tid);                 /* 16-byte header and 256 bytes */
Bytes TidWriteRequest(uint8_t tid, uint8_t limit); /* 12-byte header and 24 bytes */
Bytes TableWriteRequest(const Bytes &table);       /* 12-byte header and 38 bytes */

class RetryTest : public zymtest::HandleTest {
  protected:
    explicit RetryTest(uint32_t ampduMac) : ampduMac_(ampduMac) {}
    void SetUp() override
    {
        HandleTest::SetUp();
        ASSERT_TRUE(LoadRetryScenario(ampduMac_));
        /* The backend is chosen here, on the first test's first call. */
        uint32_t size = 0;
        ASSERT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 0, nullptr, &size), ZymWlanSuccess);
        zymsim_trace_clear();
    }

  private:
    uint32_t ampduMac_;
};

}  // namespace retrytest

#endif
