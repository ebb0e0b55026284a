/* The driver model through WlanIhvControl: envelopes, variables, size
 * probes and request faults. */
#include <cstring>

#include "sim_fixture.h"

using namespace simtest;
using zymtest::Fault;
using zymtest::Le32;

/* The driver answers "ver" with the text and its NUL. */
static const char kVersion[] = "zym-p2p 7.35.180.11";

TEST_F(WlanTest, VariableGetAnswersInPlaceAndIsTraced)
{
    // The reply space is filled with 0xEE so that bytes the driver did not write can be told from
    // the answer.
    Bytes request = VariableGet("ver", 64, 0xEE);
    Bytes sent = request;
    DWORD returned = 0;
    ASSERT_EQ(Exchange(request, &returned), 0u);
    // sizeof counts the NUL: 19 characters and 1 make 20, so 36 bytes are returned and the byte at
    // 36 is the first one left alone.
    size_t length = sizeof kVersion;
    EXPECT_EQ(returned, 16 + length);
    EXPECT_EQ(std::string(request.begin() + 16, request.begin() + 16 + length),
              std::string(kVersion, sizeof kVersion));
    /* Past the reply the request's own bytes remain. */
    EXPECT_EQ(request[16 + length], 0xEE);
    // The 16-byte header comes back as it was sent; only the space after it is written.
    EXPECT_TRUE(zymtest::SameBytes(Bytes(sent.begin(), sent.begin() + 16), request.data(), 16));

    std::vector<zymtest::Exchange> trace = zymtest::Trace();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].type, 1u);
    EXPECT_EQ(trace[0].bytesReturned, returned);
    EXPECT_TRUE(zymtest::SameBytes(sent, trace[0].request));
    EXPECT_TRUE(zymtest::SameBytes(request, trace[0].reply));
}

TEST_F(WlanTest, TooSmallAGetLeavesTheNeededLengthInTheMarkersPlace)
{
    // Four bytes cannot hold the 20 of the answer, so the call fails with 122,
    // ERROR_INSUFFICIENT_BUFFER, and the word at 12 becomes 20.
    Bytes request = VariableGet("ver", 4);
    Bytes sent = request;
    // Starts at 99 so that a count the call never wrote cannot pass for the expected 0.
    DWORD returned = 99;
    EXPECT_EQ(Exchange(request, &returned), 122u);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(Le32(&request[12]), sizeof kVersion);
    // Makes the same change to the copy that was sent, so the comparison proves no other byte
    // moved.
    SetLe32(sent, 12, (uint32_t)sizeof kVersion);
    EXPECT_TRUE(zymtest::SameBytes(sent, request));
}

TEST_F(WlanTest, BsscfgFormCarriesIndexAndParameters)
{
    Bytes request = VariableGet("bsscfg:p2p_dev", 32);
    // The name is 14 characters and a NUL, so the index follows at 16 + 15 = 31, unaligned.
    SetLe32(request, 16 + 15, 7);
    DWORD returned = 0;
    ASSERT_EQ(Exchange(request, &returned), 0u);
    // A 16-byte header and one 4-byte word. The answer starts at 16, over the name that was sent
    // there.
    EXPECT_EQ(returned, 20u);
    EXPECT_EQ(Le32(&request[16]), 1u);
}

TEST_F(WlanTest, P2pDeviceAnswersOnlyWhenTheAdapterHasOne)
{
    Bytes request = VariableGet("p2p_dev", 4);
    ASSERT_EQ(Exchange(request), 0u);
    EXPECT_EQ(Le32(&request[16]), 1u);

    // The patch is merged over the default scenario, so the rest of the adapter stays as it was.
    // The same request then gives 50, ERROR_NOT_SUPPORTED.
    ASSERT_TRUE(zymtest::PatchScenario(R"({"adapter": {"p2pDevice": false}})"));
    request = VariableGet("p2p_dev", 4);
    EXPECT_EQ(Exchange(request), 50u);
}

TEST_F(WlanTest, EventMaskIsReadAndWrittenWhole)
{
    Bytes mask(16, 0);
    // Bit 6 of byte 11 is event 94 and bit 0 of byte 9 is event 72. Two unlike bytes would show a
    // mask that was shifted or reordered on the way.
    mask[11] = 0x40;
    mask[9] = 0x01;
    Bytes set = VariableSet("event_msgs", mask);
    ASSERT_EQ(Exchange(set), 0u);
    Bytes get = VariableGet("event_msgs", 16);
    ASSERT_EQ(Exchange(get), 0u);
    EXPECT_TRUE(zymtest::SameBytes(mask, get.data() + 16, 16));

    // One byte short and one byte long: the length must be exactly 16. The 0xFF filling would show
    // in the mask if part of a refused write were kept.
    for (size_t size : {15u, 17u}) {
        Bytes wrong = VariableSet("event_msgs", Bytes(size, 0xFF));
        EXPECT_EQ(Exchange(wrong), 87u) << size;
    }
    uint8_t now[16];
    // Read straight from the simulator, not through a get request.
    zymsim_get_event_mask(now);
    EXPECT_TRUE(zymtest::SameBytes(mask, now, 16));
}

TEST_F(WlanTest, UnknownNamesAndCodesAreNotSupported)
{
    Bytes variable = VariableGet("no_such_variable", 8);
    EXPECT_EQ(Exchange(variable), 50u);
    // "ver" exists but cannot be set, and that gives the same status as a name that does not
    // exist.
    Bytes readOnly = VariableSet("ver", Bytes{'x'});
    EXPECT_EQ(Exchange(readOnly), 50u);
    Bytes command = Command(kGet, 0x12345678u, 0, Bytes(4, 0));
    EXPECT_EQ(Exchange(command), 50u);
}

struct Malformed {
    const char *what;
    Bytes request;
    // Handed to Exchange to make the out size differ from the in size; 0 keeps them equal.
    int outDelta;
};

// The request is taken by value, so each case spoils one word of its own copy and the valid
// envelope can be used again.
static Malformed Changed(const char *what, Bytes request, size_t offset, uint32_t word)
{
    SetLe32(request, offset, word);
    return {what, request, 0};
}

TEST_F(WlanTest, MalformedEnvelopesAreInvalidParameters)
{
    Bytes get = VariableGet("ver", 16);
    Bytes set = VariableSet("event_msgs", Bytes(16, 0));
    Bytes command = Command(kSet, 0x0E050112u, 1);
    Bytes unterminated = VariableGet("ver", 4);
    // Overwrites the three letters and the NUL, so the name runs to the end of the request.
    std::memset(&unterminated[16], 'v', 4);
    // In a set the name starts at 12, so this keeps only "even", with no NUL.
    Bytes setUnterminated(set.begin(), set.begin() + 12 + 4);
    Bytes shortIndex = VariableGet("bsscfg:p2p_dev", 17);
    // Header 16, name with NUL 15, and 3 of the index's 4 bytes: 34 in all.
    shortIndex.resize(16 + 15 + 3);
    // The total length must match the new size, or the request would be refused for that word and
    // the index check would not be reached.
    SetLe32(shortIndex, 8, (uint32_t)shortIndex.size());

    const Malformed cases[] = {
        Changed("direction word", get, 0, 0x12345678u),
        Changed("variable get code", get, 4, 0xFFE41527u),
        Changed("total length", get, 8, (uint32_t)get.size() - 1),
        Changed("get marker", get, 12, 0),
        {"out size differs from in size", get, -1},
        {"get name without NUL", unterminated, 0},
        {"bsscfg form without its index", shortIndex, 0},
        Changed("variable set code", set, 8, 0xFFE41526u),
        {"set name without NUL", setUnterminated, 0},
        Changed("command zero word", command, 4, 1),
        Changed("command marker", command, 8, 0),
        Changed("command header word", command, 12, 28),
        Changed("command trailing zero word", command, 24, 1),
        {"command shorter than its header", Bytes(command.begin(), command.begin() + 24), 0},
        {"shorter than any header", Bytes(get.begin(), get.begin() + 8), 0},
    };
    for (const Malformed &c : cases) {
        // Exchange works in place, so it needs a copy that can be written.
        Bytes request = c.request;
        EXPECT_EQ(Exchange(request, nullptr, 1, c.outDelta), 87u) << c.what;
    }
}

TEST_F(WlanTest, WrongClientOrInterface)
{
    Bytes request = VariableGet("ver", 32);
    DWORD returned;
    HANDLE stranger = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7777));
    EXPECT_EQ(WlanIhvControl(stranger, &guid, wlan_ihv_control_type_driver, (DWORD)request.size(),
                             request.data(), (DWORD)request.size(), request.data(), &returned),
              6u);
    GUID other = guid;
    // Flips one bit in the GUID's last byte. The client is valid here, so it is the interface that
    // is refused, with 1168, ERROR_NOT_FOUND.
    other.Data4[7] ^= 1;
    EXPECT_EQ(WlanIhvControl(client, &other, wlan_ihv_control_type_driver, (DWORD)request.size(),
                             request.data(), (DWORD)request.size(), request.data(), &returned),
              1168u);
}

TEST_F(WlanTest, FaultFiresOnceAfterItsSkips)
{
    // Error 31, no length, and one matching request let through first.
    ZymSimFault fault = Fault(31, ZYMSIM_FAIL_ERROR, 0, 1);
    zymsim_fail_variable("ver", ZYMSIM_DIR_GET, &fault);
    /* Another name and the other direction do not count against the skip. */
    Bytes other = VariableGet("p2p_dev", 4);
    EXPECT_EQ(Exchange(other), 0u);
    Bytes set = VariableSet("ver", Bytes{'x'});
    // This 50 is the driver's own answer to setting "ver"; the fault would have given 31.
    EXPECT_EQ(Exchange(set), 50u);

    // The first get uses up the skip, the second meets the fault, and the third finds it spent: 0,
    // 31, 0.
    DWORD results[3];
    for (DWORD &result : results) {
        Bytes request = VariableGet("ver", 64);
        result = Exchange(request);
    }
    EXPECT_EQ(results[0], 0u);
    EXPECT_EQ(results[1], 31u);
    EXPECT_EQ(results[2], 0u);
    EXPECT_EQ(zymsim_faults_fired(), 1u);
}

TEST_F(WlanTest, FaultModes)
{
    // The length goes into the word at 8, where a command has its marker, as a short variable get
    // has it at 12.
    ZymSimFault withLength = Fault(234, ZYMSIM_FAIL_ERROR_WITH_LENGTH, 300);
    zymsim_fail_command(0x0E050106u, &withLength);
    Bytes probe = Command(kGet, 0x0E050106u, 1);
    EXPECT_EQ(Exchange(probe), 234u);
    EXPECT_EQ(Le32(&probe[8]), 300u);

    // The call succeeds but returns only the 16 header bytes, and the reply space keeps what was
    // sent.
    ZymSimFault empty = Fault(0, ZYMSIM_FAIL_EMPTY_REPLY);
    zymsim_fail_variable("ver", ZYMSIM_DIR_ANY, &empty);
    Bytes get = VariableGet("ver", 64);
    Bytes sent = get;
    DWORD returned = 0;
    EXPECT_EQ(Exchange(get, &returned), 0u);
    EXPECT_EQ(returned, 16u);
    EXPECT_TRUE(zymtest::SameBytes(sent, get));

    ZymSimFault plain = Fault(50);
    zymsim_fail_variable("event_msgs", ZYMSIM_DIR_SET, &plain);
    Bytes read = VariableGet("event_msgs", 16);
    EXPECT_EQ(Exchange(read), 0u) << "a set fault does not fire on a get";
    Bytes write = VariableSet("event_msgs", Bytes(16, 0));
    EXPECT_EQ(Exchange(write), 50u);
    // One for each of the three faults. The get of "event_msgs" neither fired nor used up the set
    // fault.
    EXPECT_EQ(zymsim_faults_fired(), 3u);
}

// Stands in for the driver and counts its calls through `context`. It returns 0 only for type 1
// and 16 + 64 = 80 bytes, so wrongly passed arguments show up as a failed exchange.
static uint32_t AnswerVersionRequest(void *context, uint32_t type, uint8_t *buffer, uint32_t size,
                                     uint32_t *bytesReturned)
{
    ++*static_cast<int *>(context);
    buffer[16] = '!';
    *bytesReturned = 17;
    return type == 1 && size == 16 + 64 ? 0u : 87u;
}

TEST_F(WlanTest, ResponderAnswersInsteadOfTheDriverUntilReset)
{
    int calls = 0;
    zymsim_set_responder(AnswerVersionRequest, &calls);
    Bytes request = VariableGet("ver", 64);
    DWORD returned = 0;
    EXPECT_EQ(Exchange(request, &returned), 0u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(returned, 17u);
    EXPECT_EQ(request[16], '!');
    // An exchange the responder answers is not traced.
    EXPECT_EQ(zymsim_trace_count(), 0u);

    // The reset removes the responder but leaves the test's client usable: the next request
    // reaches the driver, returns 36 bytes and is traced, while `calls` stays at 1.
    zymsim_reset();
    request = VariableGet("ver", 64);
    EXPECT_EQ(Exchange(request, &returned), 0u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(returned, 16 + sizeof kVersion);
    EXPECT_EQ(zymsim_trace_count(), 1u);
}
