/*
 * Sends get and set requests to the simulated adapter and checks the bytes sent, the result codes
 * and the lengths reported back. A test first arms a fault or a responder, then makes the call,
 * then reads the exchanges from Trace(). Commands and variables have headers of different sizes
 * but are held to the same rules for short, long and failed replies, so several tests run both
 * through small helpers that reduce the result to its code.
 */
#include "transport_fixture.h"

#include <cstring>

#include "transport/control.h"
#include "transport/request.h"
#include "transport/variables.h"

using namespace zymtest;

namespace {

/* A variable get of the caller's bytes: the reply bytes copied back and
 * reported in *length, or after a failure the driver's length. */
uint32_t GetVariable(const InterfaceContext &context, uint8_t *buffer, uint32_t *length)
{
    DriverRequest request;
    // The request gets as much body as the caller's buffer has bytes; if it can't be made, there
    // is nothing to free.
    InternalResult result = NewVariableRequest(&request, 0, *length);
    if (result.kind != kResultOk)
        return result.code;
    // The buffer carries the variable's name in and its value out, so all *length bytes must be
    // readable.
    std::memcpy(RequestBody(&request), buffer, *length);
    // Rewrites *length, so the copy below takes the size of the reply and not the size asked for.
    result = SendGetRequest(&context, &request, length);
    if (result.kind == kResultOk)
        std::memcpy(buffer, RequestBody(&request), *length);
    // Reached after success and failure alike, once the reply has been copied out of the request.
    FreeRequest(&request);
    return result.code;
}

uint32_t GetCommand(const InterfaceContext &context, uint32_t commandCode, uint32_t parameterWord,
                    void *payload, uint32_t *length)
{
    return GetDriverCommand(&context, commandCode, parameterWord, payload, length).code;
}

}  // namespace

TEST_F(TransportTest, CommandGetWithoutPayloadIsTheBareHeader)
{
    ZymSimFault probe = Fault(122, ZYMSIM_FAIL_ERROR_WITH_LENGTH, 300);
    zymsim_fail_command(kCommandDeviceList, &probe);
    // With no payload this length is not room for a reply: the request below is 28 bytes whatever
    // it says.
    uint32_t length = 99;
    uint32_t code = GetCommand(context, kCommandDeviceList, 1, nullptr, &length);
    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 1u);
    // The command code stands at byte 16, low byte first, and the parameter word 1 at byte 20.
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
    // Success with an empty reply becomes code 8, and the length and payload stay as the caller
    // left them.
    EXPECT_EQ(GetCommand(context, 0x12345678u, 0, payload, &length), 8u);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(payload[0], 1);
}

TEST_F(TransportTest, FailedGetsReportTheLengthLeftInTheMarkersPlace)
{
    ZymSimFault withLength = Fault(234, ZYMSIM_FAIL_ERROR_WITH_LENGTH, 777);
    zymsim_fail_command(0x0E050106u, &withLength);
    uint8_t payload[4] = {};
    uint32_t length = sizeof payload;
    EXPECT_EQ(GetCommand(context, 0x0E050106u, 1, payload, &length), 234u);
    EXPECT_EQ(length, 777u);

    zymsim_fail_variable("ver", ZYMSIM_DIR_GET, &withLength);
    uint8_t buffer[256] = {'v', 'e', 'r'};
    // The call above left 777 here, more than the buffer holds, so the length must be set again.
    length = sizeof buffer;
    EXPECT_EQ(GetVariable(context, buffer, &length), 234u);
    EXPECT_EQ(length, 777u);
    // A failed get copies nothing back, so the name is still in the buffer.
    EXPECT_EQ(buffer[0], 'v');
}

/* Answers every request with success and a byte count of the buffer's size
 * plus *context (which may be negative). */
static uint32_t AnswerWithCount(void *context, uint32_t, uint8_t *, uint32_t size,
                                uint32_t *returned)
{
    *returned = (uint32_t)((int64_t)size + *static_cast<int32_t *>(context));
    // Only the count is written; the buffer keeps the request's bytes, which then serve as the
    // reply.
    return 0;
}

TEST_F(TransportTest, GetsCopyWhatTheReplyHoldsWithinTheRoom)
{
    using Get = uint32_t (*)(const InterfaceContext &, uint8_t *, uint32_t *);
    const Get command = [](const InterfaceContext &c, uint8_t *p, uint32_t *n) {
        return GetCommand(c, kCommandRssi, 0, p, n);
    };
    const Get variable = GetVariable;
    // With a room of 8, a command's reply may fill 28 + 8 = 36 bytes. A count of 40 is held to 8
    // bytes copied, 33 leaves 33 - 28 = 5, and 26 doesn't cover the header, so the get fails with
    // code 8 and the length stays 8. Variables do the same from a 16-byte header.
    struct Case {
        const char *what;
        Get get;
        uint32_t header;
        int32_t beyondRoom; /* the count returned, against header + room */
        uint32_t code;
        uint32_t length; /* reported; the room of 8 when nothing is copied */
    } cases[] = {
        {"command, longer than the room", command, 28, 4, 0, 8},
        {"variable, longer than the room", variable, 16, 4, 0, 8},
        {"command, shorter than the room", command, 28, -3, 0, 5},
        {"variable, shorter than the room", variable, 16, -3, 0, 5},
        {"command, shorter than its header", command, 28, -10, 8, 8},
        {"variable, shorter than its header", variable, 16, -10, 8, 8},
    };
    for (const Case &c : cases) {
        // The responder takes a pointer to non-const data, so it gets a copy of the row's value.
        int32_t beyond = c.beyondRoom;
        zymsim_set_responder(AnswerWithCount, &beyond);
        // Four bytes more than the room given, to catch a copy that runs past it.
        uint8_t buffer[12];
        std::memset(buffer, 0xEE, sizeof buffer);
        // Copies the NUL too, so that the variable get finds a complete name.
        std::memcpy(buffer, "ver", 4);
        uint32_t length = 8;
        EXPECT_EQ(c.get(context, buffer, &length), c.code) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
        EXPECT_TRUE(SameBytes(Bytes(4, 0xEE), buffer + 8, 4)) << c.what;
        // The simulator holds the address of beyond, so the responder is removed before that
        // variable goes out of scope.
        zymsim_set_responder(nullptr, nullptr);
    }
}

TEST_F(TransportTest, CommandLengthThatWouldWrapSendsNothing)
{
    uint8_t payload[4] = {};
    // Adding the 28-byte header would wrap to 7, a tiny request for a huge payload.
    uint32_t length = UINT32_MAX - 20;
    EXPECT_EQ(GetCommand(context, kCommandDeviceList, 1, payload, &length), 8u);
    EXPECT_EQ(Trace().size(), 0u);
    EXPECT_EQ(zymsim_wlan_allocations(), 0u);
}

TEST_F(TransportTest, SetsWithoutPayloadSendBareHeaders)
{
    ZymSimFault refused = Fault(31);
    zymsim_fail_command(kCommandDiscoveryCancel, &refused);
    // The payload is null, so the length of 50 is ignored and the request stays at 28 bytes.
    EXPECT_EQ(SetDriverCommand(&context, kCommandDiscoveryCancel, 7, nullptr, 50).kind,
              kResultWinError);
    DriverRequest bare;
    ASSERT_EQ(NewVariableRequest(&bare, 1, 0).kind, kResultOk);
    EXPECT_EQ(SendSetRequest(&context, &bare).kind, kResultWinError);
    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_TRUE(SameBytes(HexBytes("3E DA FE FF 00 00 00 00 DE CE AD AB 18 00 00 00"
                                   "12 01 05 0E 07 00 00 00 00 00 00 00"),
                          trace[0].request));
    // A variable set has a 12-byte header: its words come in another order than a get's, and there
    // is no size word.
    EXPECT_TRUE(SameBytes(HexBytes("3E DA FE FF DE CE AD AB 27 15 E4 FF"), trace[1].request));
}

TEST_F(TransportTest, VariableGetEnvelopeAndShortReply)
{
    uint8_t buffer[256];
    std::memset(buffer, 0xEE, sizeof buffer);
    std::memcpy(buffer, "p2p_dev", 8);
    uint32_t length = sizeof buffer;
    ASSERT_EQ(GetVariable(context, buffer, &length), 0u);
    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 1u);
    ASSERT_EQ(trace[0].request.size(), 272u);
    // The third word is 0x110 = 272, the whole request: a 16-byte header and the 256 bytes of the
    // buffer.
    EXPECT_TRUE(SameBytes(HexBytes("3F DA FE FF 26 15 E4 FF 10 01 00 00 DE CE AD AB"),
                          trace[0].request.data(), 16));
    /* A 4-byte reply is copied and reported; the rest of the buffer stays. */
    EXPECT_EQ(length, 4u);
    // The reply replaced "p2p_", so the name's fifth letter is the first byte left over.
    EXPECT_EQ(buffer[4], 'd');
    EXPECT_EQ(buffer[255], 0xEE);
}

// An error for the adapter to return and the kind of result it must become.
struct SetCase {
    uint32_t error;
    int32_t kind;
};

// Joins the simulated adapter's setup with a parameter, so each case starts from a fresh context.
class SetResultTest : public TransportTest, public ::testing::WithParamInterface<SetCase> {};

/* The code travels in the result; the last-error value is the export's to set. */
TEST_P(SetResultTest, SetsReturnInternalResults)
{
    const SetCase &c = GetParam();
    ZymSimFault fault = Fault(c.error);
    zymsim_fail_variable("event_msgs", ZYMSIM_DIR_SET, &fault);
    uint8_t mask[16] = {};
    // Cleared first, so that a set which touched the last-error value would show below.
    SetLastError(0);
    InternalResult result = WriteVariable(&context, "event_msgs", mask, sizeof mask);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.code, c.error);
    EXPECT_EQ(GetLastError(), 0u);
}

// Codes 122 and 234 both mean that more room is needed and share a kind; the other two stay plain
// errors.
INSTANTIATE_TEST_SUITE_P(Codes, SetResultTest,
                         ::testing::Values(SetCase{122, kResultMoreData},
                                           SetCase{234, kResultMoreData},
                                           SetCase{50, kResultWinError},
                                           SetCase{31, kResultWinError}));

TEST_F(TransportTest, AllocationFailureSendsNothing)
{
    zymsim_fail_wlan_alloc(1);
    InternalResult result = SetDriverCommand(&context, kCommandDiscoveryCancel, 0, nullptr, 0);
    EXPECT_EQ(result.kind, kResultWinError);
    EXPECT_EQ(result.code, 8u);
    uint32_t length = 4;
    uint8_t payload[4];
    // Armed again, since the set above used up the one failure.
    zymsim_fail_wlan_alloc(1);
    EXPECT_EQ(GetCommand(context, kCommandRssi, 0, payload, &length), 8u);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(Trace().size(), 0u);
}
