/* The retry exports with the AC backend: "ampdumac" is 3, so this process
 * reads and writes the whole "wme_tx_params" table. */
#include "retry_fixture.h"

#include <cstring>

using namespace zymtest;
using namespace retrytest;

namespace {

// The choice of backend holds for the whole process, so the tests in this program share the value
// given here. A case that needs the TID backend can't be had by passing another number in one
// test.
class AcRetryTest : public RetryTest {
  protected:
    AcRetryTest() : RetryTest(3) {}
};

// Each category takes 6 bytes of the table: category 2 is bytes 12 to 17. Nothing checks the
// range, so the table must hold at least 6 * ac + 6 bytes.
Bytes Record(const Bytes &table, int ac)
{
    return Bytes(table.begin() + 6 * ac, table.begin() + 6 * ac + 6);
}

// Four tag bytes, then the record from offset 4. The copy does not grow the blob, so a record may
// have at most 6 bytes.
Bytes AcBlob(const Bytes &record)
{
    Bytes blob = {'A', 'C', ' ', ' ', 0, 0, 0, 0, 0, 0};
    std::copy(record.begin(), record.end(), blob.begin() + 4);
    return blob;
}

}  // namespace

TEST_F(AcRetryTest, BlobSizeIsTen)
{
    // Category 7 does not exist, yet the size is still answered: a null or short buffer is dealt
    // with before the category is looked at.
    uint32_t size = 0;
    EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 7, nullptr, &size), ZymWlanSuccess);
    EXPECT_EQ(size, 10u);
    uint8_t blob[10];
    size = 9;
    EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 7, blob, &size), ZymWlanBufferTooSmall);
    EXPECT_EQ(size, 10u);
    // Reads of "ampdumac" would count here too, so the backend must have been chosen before the
    // test body runs.
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(AcRetryTest, GetBlobCopiesTheCategoryRecord)
{
    for (int ac = 0; ac < 4; ac++) {
        zymsim_trace_clear();
        uint8_t buffer[12];
        // The two bytes past the blob keep 0xEE unless the call writes beyond the 10 bytes it
        // reports.
        std::memset(buffer, 0xEE, sizeof buffer);
        uint32_t size = sizeof buffer;
        ASSERT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, ac, buffer, &size), ZymWlanSuccess);
        EXPECT_EQ(size, 10u);
        EXPECT_TRUE(SameBytes(AcBlob(Record(InitialTable(), ac)), buffer, 10));
        EXPECT_EQ(buffer[10], 0xEE);
        EXPECT_EQ(VariableExchanges("wme_tx_params").size(), 1u);
    }
}

TEST_F(AcRetryTest, FailedTableReadWritesNothingToTheBlob)
{
    // Fault 8 must come back as out of memory. The size is still set, but not even the tag is
    // written, unlike the TID backend, which fills its blob as it reads.
    ZymSimFault fault = Fault(8);
    zymsim_fail_variable("wme_tx_params", ZYMSIM_DIR_GET, &fault);
    uint8_t blob[10];
    std::memset(blob, 0xEE, sizeof blob);
    uint32_t size = sizeof blob;
    EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 1, blob, &size), ZymWlanOutOfMemory);
    EXPECT_EQ(size, 10u);
    EXPECT_TRUE(SameBytes(Bytes(10, 0xEE), blob, sizeof blob));
}

TEST_F(AcRetryTest, CategoryIsCheckedUnsigned)
{
    uint8_t blob[10];
    uint32_t size = sizeof blob;
    ZymWlanFrameRetryInfo info = {12, 1, 1};
    // The blob is valid, so only the category can cause the refusal. -1 and INT32_MIN would pass a
    // signed "less than 4" test; as unsigned, -1 is 4294967295 and fails it.
    Bytes good = AcBlob(Record(InitialTable(), 0));
    for (int32_t ac : {4, -1, INT32_MIN}) {
        EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, ac, blob, &size), ZymWlanNotSupported);
        EXPECT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, ac, good.data(), 10),
                  ZymWlanNotSupported);
        EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(handle, ac, &info), ZymWlanNotSupported);
        EXPECT_EQ(ZymWlanApiSetFrameRetryInfo(handle, ac, &info), ZymWlanNotSupported);
    }
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(AcRetryTest, GetInfoReadsBytesZeroAndTwoAndIgnoresSize)
{
    Bytes table = InitialTable();
    for (int ac = 0; ac < 4; ac++) {
        // A size of 0 would be refused by the TID backend. The -7 values show that both limits are
        // really written; for category 1 they come from bytes 6 and 8.
        ZymWlanFrameRetryInfo info = {0, -7, -7};
        ASSERT_EQ(ZymWlanApiGetFrameRetryInfo(handle, ac, &info), ZymWlanSuccess);
        EXPECT_EQ(info.size, 0u);
        EXPECT_EQ(info.retryLimit1, table[6 * ac]);
        EXPECT_EQ(info.retryLimit2, table[6 * ac + 2]);
    }
}

TEST_F(AcRetryTest, SetInfoRewritesOnlyTheTwoLimits)
{
    ZymWlanFrameRetryInfo info = {12, 255, 255};
    ASSERT_EQ(ZymWlanApiSetFrameRetryInfo(handle, 2, &info), ZymWlanSuccess);
    Bytes expected = InitialTable();
    // Category 2 starts at byte 12, so its limits are bytes 12 and 14. The rest must go back as it
    // was read, because the write sends the whole table: one read, then one write.
    expected[12] = 255;
    expected[14] = 255;
    std::vector<Exchange> exchanges = VariableExchanges("wme_tx_params");
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_TRUE(SameBytes(TableWriteRequest(expected), exchanges[1].request));
    EXPECT_TRUE(SameBytes(expected, DriverTable()));

    ZymWlanFrameRetryInfo readBack = {12, 0, 0};
    ASSERT_EQ(ZymWlanApiGetFrameRetryInfo(handle, 2, &readBack), ZymWlanSuccess);
    EXPECT_EQ(readBack.retryLimit1, 255) << "widened without sign";
}

TEST_F(AcRetryTest, SetInfoChecks)
{
    ZymWlanFrameRetryInfo unequal = {12, 7, 8};
    ZymWlanFrameRetryInfo badSize = {11, 7, 7};
    EXPECT_EQ(ZymWlanApiSetFrameRetryInfo(handle, 0, &unequal), ZymWlanInvalidParameter);
    EXPECT_EQ(ZymWlanApiSetFrameRetryInfo(handle, 0, &badSize), ZymWlanInvalidParameter);
    // Both the size and the category are wrong; the status shows that the size is checked first.
    EXPECT_EQ(ZymWlanApiSetFrameRetryInfo(handle, 4, &badSize), ZymWlanInvalidParameter);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(AcRetryTest, BlobOfOneCategoryRestoresAnother)
{
    Bytes record0 = Record(InitialTable(), 0);
    // An AC blob does not name its category, so record 0 may go into category 3, at byte 18. The
    // 0x99 bytes must not reach the table.
    Bytes blob = AcBlob(record0);
    blob.resize(16, 0x99);
    /* A larger size is accepted; only the first ten bytes are read. */
    ASSERT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, 3, blob.data(), 16), ZymWlanSuccess);
    Bytes expected = InitialTable();
    std::copy(record0.begin(), record0.end(), expected.begin() + 18);
    EXPECT_TRUE(SameBytes(expected, DriverTable()));
    std::vector<Exchange> exchanges = VariableExchanges("wme_tx_params");
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_TRUE(SameBytes(TableWriteRequest(expected), exchanges[1].request));
}

TEST_F(AcRetryTest, SetBlobRefusesOtherBlobsBeforeTheCategory)
{
    const Bytes tidBlob = HexBytes("54 49 44 20 00 07 03 07 02 00 00 00");
    const Bytes acBlob = AcBlob(Record(InitialTable(), 1));
    EXPECT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, 0, tidBlob.data(), 12),
              ZymWlanInvalidParameter);
    // A wrong tag wins over a wrong category. At 12 bytes this blob is long enough, so it is the
    // tag that refuses it.
    EXPECT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, 4, tidBlob.data(), 12),
              ZymWlanInvalidParameter);
    EXPECT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, 0, acBlob.data(), 9),
              ZymWlanInvalidParameter);
    Bytes otherTag = acBlob;
    otherTag[3] = 'X';
    EXPECT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, 0, otherTag.data(), 10),
              ZymWlanInvalidParameter);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(AcRetryTest, FailedExchangesLeaveTheTableAsItWas)
{
    const Bytes blob = AcBlob(HexBytes("01 02 03 04 05 06"));
    // Writing after a failed read would send the other three records without knowing their
    // contents.
    ZymSimFault fault = Fault(31);
    zymsim_fail_variable("wme_tx_params", ZYMSIM_DIR_GET, &fault);
    EXPECT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, 0, blob.data(), 10), ZymWlanFailure);
    EXPECT_EQ(VariableExchanges("wme_tx_params").size(), 1u) << "no write after a failed read";

    // This time the read succeeds and the write fails, so the status comes from fault 50.
    fault = Fault(50);
    zymsim_fail_variable("wme_tx_params", ZYMSIM_DIR_SET, &fault);
    ZymWlanFrameRetryInfo info = {12, 1, 1};
    EXPECT_EQ(ZymWlanApiSetFrameRetryInfo(handle, 0, &info), ZymWlanNotSupported);
    EXPECT_TRUE(SameBytes(InitialTable(), DriverTable()));
}

TEST_F(AcRetryTest, AmpduMacIsReadOncePerProcess)
{
    ZymWlanFrameRetryInfo info = {12, 0, 0};
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(handle, 0, &info), ZymWlanSuccess);
    EXPECT_EQ(VariableExchanges("ampdumac").size(), 0u);
    EXPECT_EQ(VariableExchanges("wme_tx_params").size(), 1u);
}
