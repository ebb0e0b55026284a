#include "transport_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "transport/variables.h"

using namespace zymtest;

TEST(PackVariable, PacksNameNulAndValue)
{
    uint8_t out[512];
    uint8_t mask[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Starts at a value that is neither outcome, so the check for 0 proves it was written.
    int32_t overflow = 5;
    // 10 name bytes, the NUL and 16 value bytes make 27.
    EXPECT_EQ(PackVariable("event_msgs", mask, sizeof mask, out, sizeof out, &overflow), 27u);
    EXPECT_EQ(overflow, 0);
    EXPECT_EQ(std::memcmp(out, "event_msgs\0", 11), 0);
    EXPECT_EQ(std::memcmp(out + 11, mask, 16), 0);
}

TEST(PackVariable, LowerCasesOnlyTheName)
{
    uint8_t out[32];
    int32_t overflow;
    EXPECT_EQ(PackVariable("P2P_DevAZ", "ABC", 3, out, sizeof out, &overflow), 13u);
    EXPECT_EQ(std::memcmp(out, "p2p_devaz\0ABC", 13), 0);
}

TEST(PackVariable, CapacityIsALimitNotARange)
{
    uint8_t out[8];
    std::memset(out, 0xAA, sizeof out);
    int32_t overflow;
    // 3 + 1 + 4 = 8 fills the output exactly and is allowed.
    EXPECT_EQ(PackVariable("abc", "1234", 4, out, 8, &overflow), 8u);
    EXPECT_EQ(overflow, 0);
    std::memset(out, 0xAA, sizeof out);
    // One more name byte makes 9: the result is 0, overflow is -1, and the output is not touched
    // at all.
    EXPECT_EQ(PackVariable("abcd", "1234", 4, out, 8, &overflow), 0u);
    EXPECT_EQ(overflow, -1);
    for (uint8_t b : out)
        EXPECT_EQ(b, 0xAA);
}

TEST(PackVariable, ValueMayOverlapTheOutput)
{
    // Source and output start at the same byte, while the value belongs at offset 3, behind "ab"
    // and its NUL.
    uint8_t buffer[32] = "xyz";
    int32_t overflow;
    /* The value is moved into place before the name overwrites its source. */
    EXPECT_EQ(PackVariable("ab", buffer, 3, buffer, sizeof buffer, &overflow), 6u);
    EXPECT_EQ(std::memcmp(buffer, "ab\0xyz", 6), 0);
}

TEST_F(TransportTest, QueryVariableNameLengthLimit)
{
    std::string name(255, 'q');
    uint8_t dest[4];
    /* 255 bytes and the NUL fill the 256-byte request: it is sent. */
    EXPECT_NE(QueryVariable(&context, name.c_str(), dest, 4).kind, kResultTooLong);
    EXPECT_EQ(Trace().size(), 1u);
    // Cleared so that the count below speaks for the second call alone.
    zymsim_trace_clear();
    name.push_back('q');
    EXPECT_EQ(QueryVariable(&context, name.c_str(), dest, 4).kind, kResultTooLong);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(TransportTest, QueryVariableCopiesReplyThenLeftoverRequestBytes)
{
    uint8_t dest[16];
    std::memset(dest, 0xEE, sizeof dest);
    ASSERT_EQ(QueryVariable(&context, "p2p_dev", dest, sizeof dest).kind, kResultOk);
    /* Four value bytes, then the rest of "p2p_dev", its NUL and zeros. */
    EXPECT_EQ(std::memcmp(dest + 4, "dev\0\0\0\0\0\0\0\0\0", 12), 0);
    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 1u);
    ASSERT_EQ(trace[0].request.size(), 272u);
    // A query sends a fixed 256-byte body, zero after the name, which together with the 16-byte
    // header makes 272.
    Bytes expected(256, 0);
    std::memcpy(expected.data(), "p2p_dev", 7);
    EXPECT_TRUE(SameBytes(expected, trace[0].request.data() + 16, 256));
}

TEST_F(TransportTest, QueryBssVariableLayout)
{
    const uint8_t address[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    uint8_t dest[20];
    QueryBssVariable(&context, "p2p_if", address, sizeof address, dest, sizeof dest);
    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 1u);
    ASSERT_EQ(trace[0].request.size(), 272u);
    Bytes expected(256, 0);
    // The prefix and name take 13 bytes; a NUL and four zero bytes follow, so the parameters start
    // at 18.
    std::memcpy(expected.data(), "bsscfg:p2p_if", 13);
    std::memcpy(expected.data() + 18, address, 6);
    EXPECT_TRUE(SameBytes(expected, trace[0].request.data() + 16, 256));
}

TEST_F(TransportTest, QueryBssVariableLengthLimit)
{
    // The 12 bytes beyond name and parameters are the 7 of "bsscfg:", the NUL and the four zero
    // bytes.
    std::string name(200, 'b');
    uint8_t parameters[44] = {};
    uint8_t dest[4];
    /* 200 + 44 + 12 = 256 fits; one parameter byte more does not. */
    EXPECT_NE(QueryBssVariable(&context, name.c_str(), parameters, 44, dest, 4).kind,
              kResultTooLong);
    EXPECT_EQ(Trace().size(), 1u);
    zymsim_trace_clear();
    uint8_t more[45] = {};
    EXPECT_EQ(QueryBssVariable(&context, name.c_str(), more, 45, dest, 4).kind, kResultTooLong);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(TransportTest, QueryVariableFailureLeavesDestination)
{
    ZymSimFault fault = Fault(50);
    zymsim_fail_variable("ver", ZYMSIM_DIR_GET, &fault);
    uint8_t dest[4] = {9, 9, 9, 9};
    InternalResult result = QueryVariable(&context, "ver", dest, 4);
    EXPECT_EQ(result.kind, kResultWinError);
    EXPECT_EQ(result.code, 50u);
    // The reply is copied only after success, so the caller's bytes survive a failure.
    EXPECT_EQ(dest[0], 9);
}

TEST_F(TransportTest, WriteVariableLengthLimit)
{
    std::vector<uint8_t> value(508, 0x5A);
    /* "abc", its NUL and 508 value bytes fill the 512 bytes of a write: it is sent. */
    EXPECT_NE(WriteVariable(&context, "abc", value.data(), 508).kind, kResultTooLong);
    EXPECT_EQ(Trace().size(), 1u);
    zymsim_trace_clear();
    // 3 + 1 + 509 = 513, one byte over the limit.
    value.push_back(0x5A);
    EXPECT_EQ(WriteVariable(&context, "abc", value.data(), 509).kind, kResultTooLong);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(TransportTest, WriteVariableSendsOnlyThePackedBytes)
{
    uint8_t mask[16] = {};
    EXPECT_EQ(WriteVariable(&context, "event_msgs", mask, sizeof mask).kind, kResultOk);
    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 1u);
    // Unlike a query, a write is not padded: 12 header bytes, then 10 + 1 + 16 = 27.
    EXPECT_EQ(trace[0].request.size(), 12u + 27u);
}

/* Every read of the library against a driver that leaves a pattern past a
 * short reply: dest holds the reply's bytes, then the request's own, and
 * nothing of the pattern; reply lengths on both sides of the copy length. */
TEST_F(TransportTest, ReadsCopyOnlyTheReturnedBytesOverTheRequest)
{
    const uint8_t address[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    const uint8_t tid[2] = {5, 0};
    struct Read {
        const char *name;
        const uint8_t *parameters; /* the bsscfg form when not null */
        uint32_t parametersLength;
        uint32_t copyLength;
    } reads[] = {
        {"ver", nullptr, 0, 256},
        {"p2p_dev", nullptr, 0, 4},
        {"event_msgs", nullptr, 0, 16},
        {"wme_tx_params", nullptr, 0, 24},
        {"ampdumac", nullptr, 0, 4},
        {"p2p_if", address, sizeof address, 20},
        {"ampdu_retry_limit_tid", tid, sizeof tid, 2},
    };
    for (const Read &r : reads) {
        for (uint32_t replyLength : {1u, r.copyLength - 1, r.copyLength, r.copyLength + 1}) {
            if (replyLength == 0)
                continue;
            std::string what = std::string(r.name) + ", reply of " + std::to_string(replyLength);
            Bytes reply(replyLength);
            for (uint32_t i = 0; i < replyLength; i++)
                reply[i] = (uint8_t)(0xC0 + i);
            ShortReplyDriver driver(reply);
            uint8_t dest[kVariableReadSize + 1];
            std::memset(dest, 0xEE, sizeof dest);
            InternalResult result = r.parameters
                                        ? QueryBssVariable(&context, r.name, r.parameters,
                                                           r.parametersLength, dest, r.copyLength)
                                        : QueryVariable(&context, r.name, dest, r.copyLength);
            ASSERT_EQ(result.kind, kResultOk) << what;
            ASSERT_EQ(driver.lastRequest.size(), kVariableReadSize) << what;
            Bytes expected(driver.lastRequest.begin(), driver.lastRequest.begin() + r.copyLength);
            std::copy(reply.begin(), reply.begin() + std::min(replyLength, r.copyLength),
                      expected.begin());
            expected.push_back(0xEE);
            EXPECT_TRUE(SameBytes(expected, dest, r.copyLength + 1)) << what;
        }
    }
}
