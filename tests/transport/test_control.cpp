#include "transport_fixture.h"

#include <cstring>

#include "transport/control.h"

using namespace zymtest;

TEST_F(TransportTest, CommandGetWithoutPayloadIsTheBareHeader)
{
    ZymSimFault probe = Fault(122, ZYMSIM_FAIL_ERROR_WITH_LENGTH, 300);
    zymsim_fail_command(kCommandDeviceList, &probe);
    uint32_t length = 99;
    uint32_t code = SendDriverCommand(context.clientHandle, &context.interfaceGuid,
                                      kCommandDeviceList, 1, 0, nullptr, &length);
    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_TRUE(SameBytes(HexBytes("3F DA FE FF 00 00 00 00 DE CE AD AB 18 00 00 00"
                                   "06 01 05 0E 01 00 00 00 00 00 00 00"),
                          trace[0].request));
    /* A probe answered with 122 reports the size left in the marker's place. */
    EXPECT_EQ(code, 122u);
    EXPECT_EQ(length, 300u);
}

TEST_F(TransportTest, CommandGetSucceedingWithoutPayloadReportsOutOfMemory)
{
    ZymSimFault empty = Fault(0, ZYMSIM_FAIL_EMPTY_REPLY);
    zymsim_fail_command(0x12345678u, &empty);
    uint8_t payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint32_t length = sizeof payload;
    EXPECT_EQ(SendDriverCommand(context.clientHandle, &context.interfaceGuid, 0x12345678u, 0, 0,
                                payload, &length),
              8u);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(payload[0], 1);
}

TEST_F(TransportTest, FailedGetsReportTheLengthLeftInTheMarkersPlace)
{
    ZymSimFault withLength = Fault(234, ZYMSIM_FAIL_ERROR_WITH_LENGTH, 777);
    zymsim_fail_command(0x0E050106u, &withLength);
    uint8_t payload[4] = {};
    uint32_t length = sizeof payload;
    EXPECT_EQ(SendDriverCommand(context.clientHandle, &context.interfaceGuid, 0x0E050106u, 1, 0,
                                payload, &length),
              234u);
    EXPECT_EQ(length, 777u);

    zymsim_fail_variable("ver", ZYMSIM_DIR_GET, &withLength);
    uint8_t buffer[256] = {'v', 'e', 'r'};
    length = sizeof buffer;
    EXPECT_EQ(GetDriverVariable(context.clientHandle, &context.interfaceGuid, buffer, &length), 234u);
    EXPECT_EQ(length, 777u);
    EXPECT_EQ(buffer[0], 'v');
}

/* Answers every request with success and a byte count of the buffer's size
 * plus *context (which may be negative). */
static uint32_t AnswerWithCount(void *context, uint32_t, uint8_t *, uint32_t size,
                                uint32_t *returned)
{
    *returned = (uint32_t)((int64_t)size + *static_cast<int32_t *>(context));
    return 0;
}

TEST_F(TransportTest, GetsCopyWhatTheReplyHoldsWithinTheRoom)
{
    using Get = uint32_t (*)(const InterfaceContext &, uint8_t *, uint32_t *);
    const Get command = [](const InterfaceContext &c, uint8_t *p, uint32_t *n) {
        return SendDriverCommand(c.clientHandle, &c.interfaceGuid, kCommandRssi, 0, 0, p, n);
    };
    const Get variable = [](const InterfaceContext &c, uint8_t *p, uint32_t *n) {
        return GetDriverVariable(c.clientHandle, &c.interfaceGuid, p, n);
    };
    struct Case {
        const char *what;
        Get get;
        uint32_t header;
        int32_t beyondRoom;  /* the count returned, against header + room */
        uint32_t code;
        uint32_t length;     /* reported; the room of 8 when nothing is copied */
    } cases[] = {
        {"command, longer than the room", command, 28, 4, 0, 8},
        {"variable, longer than the room", variable, 16, 4, 0, 8},
        {"command, shorter than the room", command, 28, -3, 0, 5},
        {"variable, shorter than the room", variable, 16, -3, 0, 5},
        {"command, shorter than its header", command, 28, -10, 8, 8},
        {"variable, shorter than its header", variable, 16, -10, 8, 8},
    };
    for (const Case &c : cases) {
        int32_t beyond = c.beyondRoom;
        zymsim_set_responder(AnswerWithCount, &beyond);
        uint8_t buffer[12];
        std::memset(buffer, 0xEE, sizeof buffer);
        std::memcpy(buffer, "ver", 4);
        uint32_t length = 8;
        EXPECT_EQ(c.get(context, buffer, &length), c.code) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
        EXPECT_TRUE(SameBytes(Bytes(4, 0xEE), buffer + 8, 4)) << c.what;
        zymsim_set_responder(nullptr, nullptr);
    }
}

TEST_F(TransportTest, CommandLengthThatWouldWrapSendsNothing)
{
    uint8_t payload[4] = {};
    uint32_t length = UINT32_MAX - 20;
    EXPECT_EQ(SendDriverCommand(context.clientHandle, &context.interfaceGuid, kCommandDeviceList,
                                1, 0, payload, &length),
              8u);
    EXPECT_EQ(Trace().size(), 0u);
    EXPECT_EQ(zymsim_wlan_allocations(), 0u);
}

TEST_F(TransportTest, SetsWithoutPayloadSendBareHeaders)
{
    ZymSimFault refused = Fault(31);
    zymsim_fail_command(kCommandDiscoveryCancel, &refused);
    EXPECT_EQ(SetDriverCommand(&context, kCommandDiscoveryCancel, 7, nullptr, 50), kResultWinError);
    EXPECT_EQ(SetDriverVariable(&context, nullptr, 50), kResultWinError);
    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_TRUE(SameBytes(HexBytes("3E DA FE FF 00 00 00 00 DE CE AD AB 18 00 00 00"
                                   "12 01 05 0E 07 00 00 00 00 00 00 00"),
                          trace[0].request));
    EXPECT_TRUE(SameBytes(HexBytes("3E DA FE FF DE CE AD AB 27 15 E4 FF"), trace[1].request));
}

TEST_F(TransportTest, VariableGetEnvelopeAndShortReply)
{
    uint8_t buffer[256];
    std::memset(buffer, 0xEE, sizeof buffer);
    std::memcpy(buffer, "p2p_dev", 8);
    uint32_t length = sizeof buffer;
    ASSERT_EQ(GetDriverVariable(context.clientHandle, &context.interfaceGuid, buffer, &length), 0u);
    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 1u);
    ASSERT_EQ(trace[0].request.size(), 272u);
    EXPECT_TRUE(SameBytes(HexBytes("3F DA FE FF 26 15 E4 FF 10 01 00 00 DE CE AD AB"),
                          trace[0].request.data(), 16));
    /* A 4-byte reply is copied and reported; the rest of the buffer stays. */
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(buffer[4], 'd');
    EXPECT_EQ(buffer[255], 0xEE);
}

struct SetCase {
    uint32_t error;
    InternalResult expected;
    uint32_t lastError;
};

class SetResultTest : public TransportTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetResultTest, SetsReturnInternalResults)
{
    const SetCase &c = GetParam();
    ZymSimFault fault = Fault(c.error);
    zymsim_fail_variable("event_msgs", ZYMSIM_DIR_SET, &fault);
    uint8_t value[27] = "event_msgs";
    SetLastError(0);
    EXPECT_EQ(SetDriverVariable(&context, value, sizeof value), c.expected);
    EXPECT_EQ(GetLastError(), c.lastError);
}

INSTANTIATE_TEST_SUITE_P(Codes, SetResultTest,
                         ::testing::Values(SetCase{122, kResultMoreData, 0},
                                           SetCase{234, kResultMoreData, 0},
                                           SetCase{50, kResultWinError, 50},
                                           SetCase{31, kResultWinError, 31}));

TEST_F(TransportTest, AllocationFailureSendsNothing)
{
    zymsim_fail_wlan_alloc(1);
    SetLastError(0);
    EXPECT_EQ(SetDriverCommand(&context, kCommandDiscoveryCancel, 0, nullptr, 0), kResultWinError);
    EXPECT_EQ(GetLastError(), 8u);
    uint32_t length = 4;
    uint8_t payload[4];
    zymsim_fail_wlan_alloc(1);
    EXPECT_EQ(SendDriverCommand(context.clientHandle, &context.interfaceGuid, kCommandRssi, 0, 0,
                                payload, &length),
              8u);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(Trace().size(), 0u);
}
