#include "zymtest.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

namespace zymtest {

String16 Utf16(const std::string &text)
{
    String16 out;
    // Unsigned, so a byte of 0x80 or more is not sign-extended: 0xE9 becomes 0x00E9. Each byte
    // makes one unit; UTF-8 is not decoded.
    for (unsigned char c : text)
        out.push_back((ZymWlanChar16)c);
    return out;
}

String16 AdapterGuid()
{
    return Utf16(zymsim_interface_guid());
}

Bytes HexBytes(const std::string &hex)
{
    Bytes out;
    // The first digit of a pair while it waits for the second; -1 when none is waiting.
    int high = -1;
    for (char c : hex) {
        // Anything but a hex digit is skipped, so spaces, colons and a GUID's braces and dashes
        // may stand between digits. A single digit left at the end is dropped.
        if (!std::isxdigit((unsigned char)c))
            continue;
        int v = std::isdigit((unsigned char)c) ? c - '0'
                                               : (std::tolower((unsigned char)c) - 'a' + 10);
        if (high < 0) {
            high = v;
        } else {
            out.push_back((uint8_t)(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

std::string HexDump(const uint8_t *data, size_t size)
{
    std::string out;
    char cell[24];
    for (size_t i = 0; i < size; i++) {
        if (i % 16 == 0) {
            // Newline, up to 16 digits, colon and NUL need 19 bytes, within the 24 of `cell`.
            std::snprintf(cell, sizeof cell, "\n%04zx:", i);
            out += cell;
        }
        std::snprintf(cell, sizeof cell, " %02x", data[i]);
        out += cell;
    }
    return out;
}

::testing::AssertionResult SameBytes(const Bytes &expected, const uint8_t *actual, size_t size)
{
    // Size 0 is settled before memcmp, because an empty vector's data() may be null.
    if (expected.size() == size && (size == 0 || std::memcmp(expected.data(), actual, size) == 0))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << expected.size()
           << " bytes:" << HexDump(expected.data(), expected.size()) << "\nactual " << size
           << " bytes:" << HexDump(actual, size);
}

::testing::AssertionResult SameBytes(const Bytes &expected, const Bytes &actual)
{
    return SameBytes(expected, actual.data(), actual.size());
}

std::vector<Exchange> Trace()
{
    std::vector<Exchange> out;
    ZymSimExchange raw;
    for (uint32_t i = 0; zymsim_trace_get(i, &raw) == 0; i++) {
        Exchange e;
        e.type = raw.type;
        e.result = raw.result;
        e.bytesReturned = raw.bytesReturned;
        // Copied, so an Exchange stays usable after the trace is cleared. The reply is the whole
        // out buffer, not just the bytes returned, so tests can check what lies past the answer.
        e.request.assign(raw.request, raw.request + raw.inSize);
        e.reply.assign(raw.reply, raw.reply + raw.outSize);
        out.push_back(e);
    }
    return out;
}

uint32_t Le32(const uint8_t *p)
{
    // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would overflow
    // at 24.
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* Where the request bytes of a driver variable get (16) or set (12) start;
 * 0 for other requests. */
static size_t VariableOffset(const uint8_t *request, size_t size)
{
    if (size >= 16 && Le32(request) == 0xFFFEDA3Fu && Le32(request + 4) == 0xFFE41526u)
        return 16;
    if (size >= 12 && Le32(request) == 0xFFFEDA3Eu && Le32(request + 4) == 0xABADCEDEu)
        return 12;
    return 0;
}

/* The variable name of a driver variable request, or "" for other requests. */
static std::string VariableName(const Bytes &request)
{
    size_t offset = VariableOffset(request.data(), request.size());
    if (offset == 0)
        return "";
    std::string name;
    for (size_t i = offset; i < request.size() && request[i]; i++)
        name.push_back((char)request[i]);
    if (name.rfind("bsscfg:", 0) == 0)
        name = name.substr(7);
    return name;
}

ShortReplyDriver::ShortReplyDriver(const Bytes &reply) : reply_(reply)
{
    zymsim_set_responder(Answer, this);
}

ShortReplyDriver::~ShortReplyDriver()
{
    zymsim_set_responder(nullptr, nullptr);
}

uint32_t ShortReplyDriver::Answer(void *context, uint32_t type, uint8_t *buffer, uint32_t size,
                                  uint32_t *bytesReturned)
{
    ShortReplyDriver *driver = static_cast<ShortReplyDriver *>(context);
    *bytesReturned = 0;
    if (type != 1 || VariableOffset(buffer, size) != 16)
        return 0;
    uint8_t *body = buffer + 16;
    size_t room = size - 16;
    driver->lastRequest.assign(body, body + room);
    for (size_t i = 0; i < room; i++)
        body[i] = i < driver->reply_.size() ? driver->reply_[i] : kPastReply;
    *bytesReturned = (uint32_t)(16 + driver->reply_.size());
    return 0;
}

std::vector<Exchange> VariableExchanges(const std::string &name)
{
    std::vector<Exchange> out;
    for (Exchange &e : Trace()) {
        // An empty `name` would match type 1 requests that are not variable requests, since
        // VariableName returns "" for them.
        if (e.type == 1 && VariableName(e.request) == name)
            out.push_back(e);
    }
    return out;
}

std::vector<Exchange> CommandExchanges(uint32_t commandCode)
{
    std::vector<Exchange> out;
    for (Exchange &e : Trace()) {
        // A command has a 28-byte header with a zero word at 4, the marker at 8 and the code at
        // 16. The direction word at 0 is not looked at, so gets and sets are both returned.
        if (e.type == 1 && e.request.size() >= 28 && Le32(&e.request[4]) == 0 &&
            Le32(&e.request[8]) == 0xABADCEDEu && Le32(&e.request[16]) == commandCode)
            out.push_back(e);
    }
    return out;
}

ZymSimFault Fault(uint32_t error, uint32_t mode, uint32_t length, uint32_t skip)
{
    ZymSimFault f;
    f.mode = mode;
    f.error = error;
    f.length = length;
    f.skip = skip;
    return f;
}

::testing::AssertionResult PatchScenario(const std::string &patch)
{
    // Starts from the default scenario each time, so patches do not add up: a second call drops
    // what the first changed. In a merge patch, null removes a key and an array is replaced whole.
    nlohmann::json scenario = nlohmann::json::parse(zymsim_default_scenario());
    scenario.merge_patch(nlohmann::json::parse(patch));
    if (zymsim_load_scenario(scenario.dump().c_str()) != 0)
        return ::testing::AssertionFailure() << zymsim_last_error();
    return ::testing::AssertionSuccess();
}

std::string PendingRules()
{
    // The first call only asks for the length. One byte more leaves room for the NUL, and the
    // second call's result trims the text.
    std::string text(zymsim_describe_rules(nullptr, 0) + 1, '\0');
    text.resize(zymsim_describe_rules(&text[0], (uint32_t)text.size()));
    return text;
}

void SimTest::SetUp()
{
    zymsim_reset();
    // Clients and critical sections may already exist when a test starts, so TearDown compares
    // with these counts and not with zero.
    clientsAtSetUp_ = zymsim_wlan_clients_open();
    criticalSectionsAtSetUp_ = zymsim_critical_sections();
}

void SimTest::TearDown()
{
    // Deliveries still queued must finish before the counts are read.
    zymsim_drain();
    EXPECT_EQ(zymsim_heap_outstanding(), 0u) << "heap blocks left outstanding";
    EXPECT_EQ(zymsim_wlan_outstanding(), 0u) << "WLAN buffers left outstanding";
    EXPECT_EQ(zymsim_devinfo_outstanding(), 0u) << "device information lists left outstanding";
    EXPECT_EQ(zymsim_wlan_clients_open(), clientsAtSetUp_) << "WLAN client handles left open";
    /* The library's lock is made at the first ZymWlanInitialize and kept. */
    uint32_t libraryLock = criticalSectionsAtSetUp_ == 0 ? 1 : 0;
    // A test that starts at 0 may end at 1, the library's lock; one that starts at 1 may not end
    // at 2.
    EXPECT_LE(zymsim_critical_sections(), criticalSectionsAtSetUp_ + libraryLock)
        << "critical sections left initialised";
    if (HasFailure() && zymsim_rules_pending())
        std::printf("rules still pending:\n%s", PendingRules().c_str());
}

void HandleTest::SetUp()
{
    SimTest::SetUp();
    ASSERT_EQ(ZymWlanInitialize(1, nullptr), ZymWlanSuccess);
    String16 guid = AdapterGuid();
    ASSERT_EQ(ZymWlanOpen(guid.c_str(), &handle), ZymWlanSuccess);
    // Drops what opening the handle sent, so a test's trace starts with its own first request.
    zymsim_trace_clear();
}

void HandleTest::TearDown()
{
    // A test may have deinitialised the library; this brings it back for the close below. The
    // result is ignored.
    ZymWlanInitialize(1, nullptr);
    if (handle) {
        EXPECT_EQ(ZymWlanClose(handle), ZymWlanSuccess);
    }
    handle = nullptr;
    ZymWlanDeinitialize();
    SimTest::TearDown();
}

}  // namespace zymtest

namespace zymtest {

void PutLe32(Bytes &out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(value >> (8 * i)));
}

// Overwrites in place without a range check: offset + 4 must not exceed the size.
void SetLe32(Bytes &bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[offset + i] = (uint8_t)(value >> (8 * i));
}

// For the event header, whose words are big-endian, unlike the others built here.
static void PutBe32(Bytes &out, uint32_t value)
{
    for (int i = 3; i >= 0; i--)
        out.push_back((uint8_t)(value >> (8 * i)));
}

Bytes EventNotification(uint32_t eventCode, const Bytes &data, uint32_t dataLength)
{
    // The header is 12 + 8 + 4 + 6 + 18 = 48 bytes, so the data starts at 56. `dataLength` is
    // written as given and may differ from the data's real size.
    Bytes out(8, 0xEE); /* prefix: never read */
    PutBe32(out, 0);
    PutBe32(out, eventCode);
    PutBe32(out, 0);
    out.insert(out.end(), 8, 0);
    PutBe32(out, dataLength);
    static const uint8_t kAddress[6] = {0x02, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
    out.insert(out.end(), kAddress, kAddress + 6);
    out.insert(out.end(), 18, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes EventNotification(uint32_t eventCode, const Bytes &data, const uint8_t *address)
{
    Bytes out = EventNotification(eventCode, data, (uint32_t)data.size());
    // Replaces the default address, 24 bytes into the header; null keeps it.
    if (address)
        std::memcpy(&out[8 + 24], address, 6);
    return out;
}

Bytes AdapterGuidBytes()
{
    /* {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: three little-endian fields,
     * then eight bytes in order. */
    Bytes digits = HexBytes(zymsim_interface_guid());
    Bytes out;
    if (digits.size() != 16)
        return out;
    // The first three fields are reversed: 00112233-4455-6677 gives 33 22 11 00 55 44 77 66.
    out = {digits[3], digits[2], digits[1], digits[0], digits[5], digits[4], digits[7], digits[6]};
    out.insert(out.end(), digits.begin() + 8, digits.end());
    return out;
}

void InjectNotification(const Bytes &data, uint32_t source, const uint8_t *guid)
{
    zymsim_inject_notification(source, 0, guid, data.data(), (uint32_t)data.size());
    // By the return the delivery has been drained, so the caller can look at its effect at once.
    zymsim_drain();
}

Bytes DeviceRecord(const Bytes &address, uint32_t deviceWord, const Bytes &block1,
                   const Bytes &block2)
{
    Bytes out(96, 0);
    // A short address leaves the remaining bytes zero; a long one is cut at 6.
    std::memcpy(&out[16], address.data(), address.size() < 6 ? address.size() : 6);
    SetLe32(out, 36, deviceWord);
    // An offset and a length for each block, counted from the record's start. With 10 bytes in
    // block 1 these are 96 and 10, and block 2 starts at 106.
    SetLe32(out, 76, 96);
    SetLe32(out, 80, (uint32_t)block1.size());
    SetLe32(out, 84, 96 + (uint32_t)block1.size());
    SetLe32(out, 88, (uint32_t)block2.size());
    out.insert(out.end(), block1.begin(), block1.end());
    out.insert(out.end(), block2.begin(), block2.end());
    return out;
}

/* A block as the simulator holds it: given in hex or built from the peer's
 * description. */
static Bytes PeerBlock(const Bytes &address, uint32_t block)
{
    // The null buffer asks for the size only. Zero or a negative answer gives an empty block, with
    // no second call.
    int32_t length = zymsim_get_peer_block(address.data(), block, nullptr, 0);
    Bytes out(length > 0 ? (size_t)length : 0);
    if (length > 0)
        zymsim_get_peer_block(address.data(), block, out.data(), (uint32_t)out.size());
    return out;
}

std::vector<ScenarioPeer> ScenarioPeers()
{
    std::vector<ScenarioPeer> out;
    nlohmann::json scenario = nlohmann::json::parse(zymsim_default_scenario());
    // Only `deviceAddress` is required: at() throws without it, while the other keys have
    // defaults. The list comes from the default scenario, but PeerBlock asks the simulator, so the
    // two agree only while that scenario's peers are loaded.
    for (const nlohmann::json &p : scenario.at("peers")) {
        ScenarioPeer peer;
        peer.address = HexBytes(p.at("deviceAddress").get<std::string>());
        peer.deviceWord = p.value("deviceWord", 0u);
        peer.block1 = PeerBlock(peer.address, 1);
        peer.block2 = PeerBlock(peer.address, 2);
        peer.inRange = p.value("inRange", true);
        peer.frameCount = p.contains("frames") ? p.at("frames").size() : 0;
        out.push_back(peer);
    }
    return out;
}

}  // namespace zymtest
