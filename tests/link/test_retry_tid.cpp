/* The retry exports with the TID backend: "ampdumac" is not 3 (its low
 * byte is), so this process uses "ampdu_retry_limit_tid", one request per
 * TID. */
#include "retry_fixture.h"
#include "sweep.h"

#include <cstring>

using namespace zymtest;
using namespace retrytest;

namespace {

// The whole value must be compared with 3. Cut to one byte, 0x103 becomes 3 and would select the
// AC backend.
class TidRetryTest : public RetryTest {
  protected:
    TidRetryTest() : RetryTest(0x103) {}
};

// The order of the two TIDs matters: the first belongs to retryLimit1 and to the first pair of the
// blob, and its request is sent first.
struct Category {
    int32_t ac;
    uint8_t tids[2];
};
// The pairs do not follow from the category number by a simple rule: category 0 has TIDs 0 and 3,
// with category 1 taking 1 and 2 between them.
const Category kCategories[] = {{0, {0, 3}}, {1, {1, 2}}, {2, {4, 5}}, {3, {6, 7}}};

// Tag, two pairs of TID and limit, then the count in the last four bytes, low byte first. Only the
// low byte of the count is filled in, so it must stay below 256.
Bytes TidBlob(uint8_t tid1, uint8_t limit1, uint8_t tid2, uint8_t limit2, uint32_t count = 2)
{
    return {'T', 'I', 'D', ' ', tid1, limit1, tid2, limit2, uint8_t(count), 0, 0, 0};
}

}  // namespace

TEST_F(TidRetryTest, NullArgumentsComeFirst)
{
    // Everything else passed is valid, so the null is the only reason for each refusal.
    uint32_t size = 12;
    uint8_t blob[12];
    ZymWlanFrameRetryInfo info = {12, 5, 5};
    EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(nullptr, 0, blob, &size), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 0, blob, nullptr), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(nullptr, 0, blob, 12), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, 0, nullptr, 12), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(nullptr, 0, &info), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(handle, 0, nullptr), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanApiSetFrameRetryInfo(nullptr, 0, &info), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanApiSetFrameRetryInfo(handle, 0, nullptr), ZymWlanNullArgument);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(TidRetryTest, BlobSizeIsTwelveForAnyAccessCategory)
{
    // 4 and -1 are not categories, but a size query or a short buffer is answered before the
    // category matters, and without reading a limit.
    for (int32_t ac : {0, 3, 4, -1}) {
        uint32_t size = 0;
        EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, ac, nullptr, &size), ZymWlanSuccess);
        EXPECT_EQ(size, 12u);
        uint8_t blob[12];
        size = 11;
        EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, ac, blob, &size),
                  ZymWlanBufferTooSmall);
        EXPECT_EQ(size, 12u);
    }
    EXPECT_EQ(VariableExchanges("ampdu_retry_limit_tid").size(), 0u);
}

TEST_F(TidRetryTest, GetBlobReadsBothTidsOfEachCategory)
{
    for (const Category &c : kCategories) {
        // The trace is cleared for each category so that the two reads below belong to this call
        // alone.
        zymsim_trace_clear();
        uint8_t buffer[20];
        std::memset(buffer, 0xEE, sizeof buffer);
        uint32_t size = sizeof buffer;
        ASSERT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, c.ac, buffer, &size), ZymWlanSuccess);
        EXPECT_EQ(size, 12u);
        // A limit takes one byte in the blob, hence the casts.
        EXPECT_TRUE(SameBytes(TidBlob(c.tids[0], (uint8_t)InitialTidLimit(c.tids[0]), c.tids[1],
                                      (uint8_t)InitialTidLimit(c.tids[1])),
                              buffer, 12));
        EXPECT_EQ(buffer[12], 0xEE) << "nothing past the blob is written";
        std::vector<Exchange> reads = VariableExchanges("ampdu_retry_limit_tid");
        ASSERT_EQ(reads.size(), 2u);
        EXPECT_TRUE(SameBytes(TidReadRequest(c.tids[0]), reads[0].request));
        EXPECT_TRUE(SameBytes(TidReadRequest(c.tids[1]), reads[1].request));
    }
}

TEST_F(TidRetryTest, FailedReadLeavesThePairsReadSoFarAndNoTag)
{
    // skip is the number of requests let through before the fault, so 1 makes the second TID's
    // read fail.
    struct Case {
        uint32_t skip;
        uint32_t error;
        ZymWlanStatus status;
        Bytes blob;
    };
    // The bytes show the order of writing. The count is zeroed first; each TID number is stored
    // before its read, its limit after it, and then the count goes up. With skip 1 the first pair
    // is complete (00 28), TID 03 has no limit and the count is 1. The tag comes last, so a blob
    // left half filled in a fresh buffer is refused by its tag when it is set.
    const Case cases[] = {
        {0, 50, ZymWlanNotSupported, HexBytes("ee ee ee ee 00 ee ee ee 00 00 00 00")},
        {1, 122, ZymWlanFailure, HexBytes("ee ee ee ee 00 28 03 ee 01 00 00 00")},
        {1, 14, ZymWlanOutOfMemory, HexBytes("ee ee ee ee 00 28 03 ee 01 00 00 00")},
    };
    for (const Case &c : cases) {
        ZymSimFault fault = Fault(c.error, ZYMSIM_FAIL_ERROR, 0, c.skip);
        zymsim_fail_variable("ampdu_retry_limit_tid", ZYMSIM_DIR_GET, &fault);
        uint8_t blob[12];
        std::memset(blob, 0xEE, sizeof blob);
        // The size goes in as 256 and comes back as 12 although the call fails.
        uint32_t size = 0x100;
        EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 0, blob, &size), c.status);
        EXPECT_EQ(size, 12u);
        EXPECT_TRUE(SameBytes(c.blob, blob, sizeof blob)) << c.error;
    }
}

TEST_F(TidRetryTest, SavedBlobRestoresTheLimits)
{
    uint8_t blob[12];
    uint32_t size = sizeof blob;
    ASSERT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 2, blob, &size), ZymWlanSuccess);
    // The two limits are changed to different values so that the restore has something to undo for
    // both TIDs.
    SetDriverTidLimit(4, 1);
    SetDriverTidLimit(5, 2);
    zymsim_trace_clear();
    /* A larger size is accepted; only the blob's 12 bytes are read. */
    ASSERT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, 2, blob, 64), ZymWlanSuccess);
    EXPECT_EQ(DriverTidLimit(4), InitialTidLimit(4));
    EXPECT_EQ(DriverTidLimit(5), InitialTidLimit(5));
    std::vector<Exchange> writes = VariableExchanges("ampdu_retry_limit_tid");
    // Exactly two exchanges: the restore writes each limit directly, with no read first, whereas
    // the AC backend must read its table before it can write.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_TRUE(SameBytes(TidWriteRequest(4, (uint8_t)InitialTidLimit(4)), writes[0].request));
    EXPECT_TRUE(SameBytes(TidWriteRequest(5, (uint8_t)InitialTidLimit(5)), writes[1].request));
}

TEST_F(TidRetryTest, SetBlobChecksInOrder)
{
    struct Case {
        const char *what;
        int32_t ac;
        Bytes blob;
        uint32_t size;
        ZymWlanStatus status;
    };
    // At 10 bytes this blob is already too short. The case that pads it to 12 gets past the size
    // check and is refused by its tag instead.
    const Bytes acBlob = HexBytes("41 43 20 20 07 00 07 00 00 00");
    // The rows with two faults fix the order: size and tag come before the category. The mismatch
    // rows then need the TIDs in the category's own order and a count of exactly 2; 0 and 3
    // swapped are refused although both belong to category 0.
    const Case cases[] = {
        {"size below the blob size", 0, TidBlob(0, 7, 3, 7), 11, ZymWlanInvalidParameter},
        {"AC blob by its size", 0, acBlob, 10, ZymWlanInvalidParameter},
        {"AC blob by its tag", 0, HexBytes("41 43 20 20 07 00 07 00 00 00 00 00"), 12,
         ZymWlanInvalidParameter},
        {"bad tag before the category", 4, HexBytes("54 49 44 00 00 07 03 07 02 00 00 00"), 12,
         ZymWlanInvalidParameter},
        {"category 4", 4, TidBlob(0, 7, 3, 7), 12, ZymWlanNotSupported},
        {"category -1", -1, TidBlob(0, 7, 3, 7), 12, ZymWlanNotSupported},
        {"blob of category 0 for 1", 1, TidBlob(0, 7, 3, 7), 12, ZymWlanTidMismatch},
        {"blob of category 3 for 0", 0, TidBlob(6, 7, 7, 7), 12, ZymWlanTidMismatch},
        {"TIDs swapped", 0, TidBlob(3, 7, 0, 7), 12, ZymWlanTidMismatch},
        {"count 1", 0, TidBlob(0, 7, 3, 7, 1), 12, ZymWlanTidMismatch},
        {"count 3", 0, TidBlob(0, 7, 3, 7, 3), 12, ZymWlanTidMismatch},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, c.ac, c.blob.data(), c.size), c.status)
            << c.what;
    }
    // All checks come before the first write, so a refused blob changes no limit.
    EXPECT_EQ(VariableExchanges("ampdu_retry_limit_tid").size(), 0u);
}

TEST_F(TidRetryTest, BlobLimitsAreNotCompared)
{
    // SetFrameRetryInfo refuses unequal limits, but a blob must be able to restore whatever was
    // read, such as 0 for one TID and 255 for the other.
    Bytes blob = TidBlob(1, 0, 2, 255);
    ASSERT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, 1, blob.data(), 12), ZymWlanSuccess);
    EXPECT_EQ(DriverTidLimit(1), 0);
    EXPECT_EQ(DriverTidLimit(2), 255);
}

TEST_F(TidRetryTest, FailedWriteKeepsTheTidsWrittenBeforeIt)
{
    // The write for TID 6 goes through and the one for TID 7 fails. Nothing is rolled back, so
    // after a failure a caller must expect one limit to be new and the other old.
    ZymSimFault fault = Fault(31, ZYMSIM_FAIL_ERROR, 0, 1);
    zymsim_fail_variable("ampdu_retry_limit_tid", ZYMSIM_DIR_SET, &fault);
    Bytes blob = TidBlob(6, 9, 7, 9);
    EXPECT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, 3, blob.data(), 12), ZymWlanFailure);
    EXPECT_EQ(DriverTidLimit(6), 9);
    EXPECT_EQ(DriverTidLimit(7), InitialTidLimit(7));
}

TEST_F(TidRetryTest, GetInfoGivesBothTidLimits)
{
    for (const Category &c : kCategories) {
        ZymWlanFrameRetryInfo info = {12, 0, 0};
        ASSERT_EQ(ZymWlanApiGetFrameRetryInfo(handle, c.ac, &info), ZymWlanSuccess);
        EXPECT_EQ(info.retryLimit1, InitialTidLimit(c.tids[0]));
        EXPECT_EQ(info.retryLimit2, InitialTidLimit(c.tids[1]));
    }
    // Read as a signed byte, 255 would become -1, which is also what a limit holds when its read
    // failed.
    SetDriverTidLimit(0, 255);
    ZymWlanFrameRetryInfo info = {12, 0, 0};
    ASSERT_EQ(ZymWlanApiGetFrameRetryInfo(handle, 0, &info), ZymWlanSuccess);
    EXPECT_EQ(info.retryLimit1, 255) << "widened without sign";
}

TEST_F(TidRetryTest, GetInfoChecksSizeBeforeCategory)
{
    // Size and category are both wrong, and the size decides. Once it is corrected to 12, the
    // category is what gets refused.
    ZymWlanFrameRetryInfo info = {11, 5, 5};
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(handle, 4, &info), ZymWlanInvalidParameter);
    info.size = 12;
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(handle, 4, &info), ZymWlanNotSupported);
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(handle, -1, &info), ZymWlanNotSupported);
    // Calls refused by the checks leave the caller's limits alone; only a call that starts reading
    // sets them.
    EXPECT_EQ(info.retryLimit1, 5);
    EXPECT_EQ(info.retryLimit2, 5);
    EXPECT_EQ(VariableExchanges("ampdu_retry_limit_tid").size(), 0u);
}

TEST_F(TidRetryTest, GetInfoFailureKeepsTheLimitsReadSoFar)
{
    ZymSimFault fault = Fault(50, ZYMSIM_FAIL_ERROR, 0, 1);
    zymsim_fail_variable("ampdu_retry_limit_tid", ZYMSIM_DIR_GET, &fault);
    ZymWlanFrameRetryInfo info = {12, 5, 5};
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(handle, 0, &info), ZymWlanNotSupported);
    EXPECT_EQ(info.retryLimit1, InitialTidLimit(0));
    // The caller's 5 is gone: a limit that could not be read is -1, while the one read before it
    // stays valid.
    EXPECT_EQ(info.retryLimit2, -1);

    // info still holds the limit of TID 0 from the call before, so finding -1 in retryLimit1 shows
    // that old values are cleared even when the first read fails.
    fault = Fault(0, ZYMSIM_FAIL_EMPTY_REPLY);
    zymsim_fail_variable("ampdu_retry_limit_tid", ZYMSIM_DIR_GET, &fault);
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(handle, 0, &info), ZymWlanOutOfMemory);
    EXPECT_EQ(info.retryLimit1, -1);
    EXPECT_EQ(info.retryLimit2, -1);
}

TEST_F(TidRetryTest, SetInfoChecksLimitsThenSizeThenCategory)
{
    struct Case {
        int32_t ac;
        ZymWlanFrameRetryInfo info;
        ZymWlanStatus status;
    };
    // Limits must be equal and lie in 0 to 255, so -1 and 256 are refused even as equal pairs. Bad
    // limits and a bad size share one status; the rows with category 4 show that both are checked
    // before the category.
    const Case cases[] = {
        {0, {12, 7, 8}, ZymWlanInvalidParameter},   {4, {11, -1, -1}, ZymWlanInvalidParameter},
        {0, {12, -1, -1}, ZymWlanInvalidParameter}, {0, {12, 256, 256}, ZymWlanInvalidParameter},
        {0, {11, 7, 7}, ZymWlanInvalidParameter},   {4, {11, 7, 7}, ZymWlanInvalidParameter},
        {4, {12, 7, 7}, ZymWlanNotSupported},       {-1, {12, 7, 7}, ZymWlanNotSupported},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZymWlanApiSetFrameRetryInfo(handle, c.ac, &c.info), c.status) << c.ac;
    EXPECT_EQ(VariableExchanges("ampdu_retry_limit_tid").size(), 0u);
}

TEST_F(TidRetryTest, SetInfoWritesEachTidInOrder)
{
    // 255 and, further down, 0 are the two ends of the accepted range.
    ZymWlanFrameRetryInfo info = {12, 255, 255};
    ASSERT_EQ(ZymWlanApiSetFrameRetryInfo(handle, 0, &info), ZymWlanSuccess);
    std::vector<Exchange> writes = VariableExchanges("ampdu_retry_limit_tid");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_TRUE(SameBytes(TidWriteRequest(0, 255), writes[0].request));
    // The second request is for TID 3, not 1, as category 0 owns TIDs 0 and 3.
    EXPECT_TRUE(SameBytes(TidWriteRequest(3, 255), writes[1].request));
    EXPECT_EQ(DriverTidLimit(0), 255);
    EXPECT_EQ(DriverTidLimit(3), 255);

    info = {12, 0, 0};
    ASSERT_EQ(ZymWlanApiSetFrameRetryInfo(handle, 3, &info), ZymWlanSuccess);
    EXPECT_EQ(DriverTidLimit(6), 0);
    EXPECT_EQ(DriverTidLimit(7), 0);
}

TEST_F(TidRetryTest, SetInfoStopsAtTheFirstFailedWrite)
{
    // With no skip the first write fails, so the request for TID 2 is never sent and both limits
    // keep their values.
    ZymSimFault fault = Fault(50);
    zymsim_fail_variable("ampdu_retry_limit_tid", ZYMSIM_DIR_SET, &fault);
    ZymWlanFrameRetryInfo info = {12, 3, 3};
    EXPECT_EQ(ZymWlanApiSetFrameRetryInfo(handle, 1, &info), ZymWlanNotSupported);
    EXPECT_EQ(VariableExchanges("ampdu_retry_limit_tid").size(), 1u);
    EXPECT_EQ(DriverTidLimit(1), InitialTidLimit(1));
    EXPECT_EQ(DriverTidLimit(2), InitialTidLimit(2));
}

TEST_F(TidRetryTest, WlanAllocationFailuresAreOutOfMemory)
{
    ZymWlanFrameRetryInfo info = {12, 9, 9};
    SweepCase sweep = InWorldCase("set retry info", handle, kSweepWlan);
    sweep.act = [&](ZymWlanHandle *h) { return ZymWlanApiSetFrameRetryInfo(h, 2, &info); };
    sweep.allowed = {ZymWlanOutOfMemory};
    // The sweep must find two WLAN allocations that can fail, as many as category 2 has TIDs. A
    // change in how many the call makes changes this number.
    EXPECT_EQ(Sweep(sweep).wlan, 2);
}

TEST_F(TidRetryTest, AmpduMacIsReadOncePerProcess)
{
    ZymWlanFrameRetryInfo info = {12, 0, 0};
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(handle, 0, &info), ZymWlanSuccess);
    // Clearing the trace after a first call leaves only the second one to be counted: two limit
    // reads and no new look at "ampdumac".
    zymsim_trace_clear();
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(handle, 1, &info), ZymWlanSuccess);
    EXPECT_EQ(VariableExchanges("ampdumac").size(), 0u);
    EXPECT_EQ(VariableExchanges("ampdu_retry_limit_tid").size(), 2u);
}
