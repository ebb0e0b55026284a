/* The simulated service extension takes only well-formed IE requests. */
#include "zymtest.h"

#include <cstring>

#include "core/library.h"
#include "transport/service_request.h"
#include "platform.h"

using namespace zymtest;

namespace {

// The helper passes one buffer as both input and output, so a reply overwrites the request that
// was sent. Each test therefore builds a fresh request before it sends again.
class IeServiceTest : public HandleTest {
  protected:
    uint32_t Send(Bytes &request, DWORD *returned = nullptr)
    {
        DWORD count = 0;
        uint32_t result = WlanIhvControl(
            handle->context->clientHandle, &handle->context->interfaceGuid,
            wlan_ihv_control_type_service, (DWORD)request.size(), request.data(),
            (DWORD)request.size(), request.data(), &count);
        if (returned)
            *returned = count;
        return result;
    }
};

/* A probe for the default scenario's first peer. */
Bytes Probe()
{
    // The probe is 44 bytes: a 28-byte header whose last word, at offset 24, is the offered reply
    // length, then the 16-byte query. The peer address sits at offsets 36 to 41 and is zero here.
    return HexBytes("00101800 00000000 1c000000 00000000 1c000000 10000000 00000000"
                    "00000000 10000000 000000000000 0000");
}

TEST_F(IeServiceTest, MalformedRequestsAreRefused)
{
    // The peer gets the all-zero device address because the probe carries zeros at offsets 36 to
    // 41.
    ASSERT_TRUE(PatchScenario(R"({"peers": [{"deviceAddress": "00:00:00:00:00:00",
                                             "interfaceAddress": "02:00:00:00:00:01"}]})"));
    Bytes probe = Probe();
    // 234 is ERROR_MORE_DATA: the probe offers 0 bytes, so the service reports the needed length
    // at offset 24 instead of a reply.
    EXPECT_EQ(Send(probe), 234u);
    EXPECT_EQ(Le32(&probe[24]), 16u) << "an empty reply is its 16-byte header";

    /* Every header and query word but the length and the address is fixed. */
    const size_t fixedBytes[] = {0, 3, 4, 8, 12, 16, 20, 28, 31, 32, 35, 42, 43};
    for (size_t offset : fixedBytes) {
        SCOPED_TRACE(offset);
        Bytes bad = Probe();
        bad[offset] ^= 0x01;
        EXPECT_EQ(Send(bad), 87u);
    }
    Bytes longer = Probe();
    // With 0 bytes offered the size must be 28 + 16 = 44, and this request has 45.
    longer.push_back(0);
    EXPECT_EQ(Send(longer), 87u) << "in size must be 28 + max(offered, 16)";
    Bytes offered = Probe();
    // An offer of 17 needs 28 + 17 = 45 bytes, but the request still has 44.
    offered[24] = 17;
    EXPECT_EQ(Send(offered), 87u);
}

struct ServiceAnswer {
    uint32_t result;
    uint32_t replyLength; /* the length word the service leaves */
};

/* Answers in place: reply bytes 0x5A after the header, then the length word. */
uint32_t Answer(void *context, uint32_t, uint8_t *buffer, uint32_t size, uint32_t *returned)
{
    const ServiceAnswer *answer = static_cast<const ServiceAnswer *>(context);
    // The fill starts behind the length word at offset 24, so the two writes do not overlap. The
    // subtraction needs a size of at least 28.
    std::memset(buffer + 28, 0x5A, size - 28);
    Bytes word;
    PutLe32(word, answer->replyLength);
    std::memcpy(buffer + 24, word.data(), word.size());
    *returned = size;
    return answer->result;
}

TEST_F(IeServiceTest, ReplyIsCopiedOnlyAfterSuccessAndWhenItFits)
{
    struct Case {
        ServiceAnswer answer;
        bool copied;
    } cases[] = {
        {{0, 8}, true},    {{0, 5}, true}, {{0, 9}, false}, /* longer than offered */
        {{31, 8}, false},                                   /* a failed exchange */
        {{234, 8}, false},
    };
    uint8_t query[kIeQuerySize];
    const uint8_t peer[6] = {};
    BuildIeQuery(query, peer);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.result * 100 + c.answer.replyLength);
        // The responder keeps a pointer to this case, so it is removed again before the loop moves
        // on.
        zymsim_set_responder(Answer, (void *)&c.answer);
        // The buffer has 12 bytes but 8 are offered, which leaves 4 guard bytes to show an
        // overrun.
        uint8_t buffer[12];
        std::memset(buffer, 0xEE, sizeof buffer);
        uint32_t replyLength = 0;
        EXPECT_EQ(SendServiceRequest(handle->context, query, buffer, 8, &replyLength).code,
                  c.answer.result);
        zymsim_set_responder(nullptr, nullptr);
        // The length is reported in every case, also when the exchange fails or the reply of 9
        // bytes does not fit.
        EXPECT_EQ(replyLength, c.answer.replyLength);
        // For a reply of 5 bytes the first 5 must be 0x5A and the other 7 still 0xEE.
        size_t expected = c.copied ? c.answer.replyLength : 0;
        EXPECT_TRUE(SameBytes(Bytes(expected, 0x5A), buffer, expected));
        EXPECT_TRUE(SameBytes(Bytes(12 - expected, 0xEE), buffer + expected, 12 - expected));
    }
}

TEST_F(IeServiceTest, OfferThatWouldWrapSendsNothing)
{
    uint8_t query[kIeQuerySize] = {};
    uint32_t replyLength = 77;
    uint8_t buffer[4];
    // Adding the 28-byte header to this offer gives 2^32 + 7, which wraps to 7 in 32 bits. The
    // call must fail before it touches the buffer, which has just 4 bytes.
    InternalResult result = SendServiceRequest(handle->context, query, buffer, UINT32_MAX - 20,
                                               &replyLength);
    EXPECT_EQ(result.kind, kResultWinError);
    EXPECT_EQ(result.code, 8u);
    EXPECT_EQ(replyLength, 77u);
    EXPECT_EQ(Trace().size(), 0u);
}

}  // namespace
