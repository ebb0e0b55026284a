/* Shared test support: a fixture over the simulated adapter, UTF-16 GUID
 * strings, trace access and byte comparisons with a hex dump. */
#ifndef ZYMTEST_H
#define ZYMTEST_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zymsim.h"
#include "zymwlanapi.h"

/* Heap blocks outstanding, checked where the simulator owns the heap. */
#define EXPECT_HEAP_OUTSTANDING(n)                               \
    do {                                                         \
        if (zymsim_heap_is_simulated()) {                        \
            EXPECT_EQ(zymsim_heap_outstanding(), (uint32_t)(n)); \
        }                                                        \
    } while (0)

namespace zymtest {

using Bytes = std::vector<uint8_t>;
using String16 = std::basic_string<ZymWlanChar16>;

String16 Utf16(const std::string &text);
/* The adapter's interface GUID as the library takes it. */
String16 AdapterGuid();

Bytes HexBytes(const std::string &hex); /* "3f da fe ff" or "3fdafeff" */
std::string HexDump(const uint8_t *data, size_t size);
::testing::AssertionResult SameBytes(const Bytes &expected, const uint8_t *actual, size_t size);
::testing::AssertionResult SameBytes(const Bytes &expected, const Bytes &actual);

/* A recorded WlanIhvControl exchange with its bytes copied out. */
struct Exchange {
    uint32_t type = 0;
    uint32_t result = 0;
    uint32_t bytesReturned = 0;
    Bytes request;
    Bytes reply;
};
std::vector<Exchange> Trace();
/* Driver variable exchanges whose name (without "bsscfg:") is `name`. */
std::vector<Exchange> VariableExchanges(const std::string &name);
/* Driver command exchanges with this command code. */
std::vector<Exchange> CommandExchanges(uint32_t commandCode);

/* While it lives, a driver (through zymsim_set_responder) that answers every
 * variable get with `reply` at the start of the request bytes, writes
 * kPastReply over every byte after it, and returns a count that covers the
 * reply alone, even when that is more than the buffer.  Other requests
 * succeed with nothing returned.  lastRequest holds the request bytes of the
 * last get as they were sent. */
class ShortReplyDriver {
  public:
    static const uint8_t kPastReply = 0xA5;
    explicit ShortReplyDriver(const Bytes &reply);
    ~ShortReplyDriver();
    ShortReplyDriver(const ShortReplyDriver &) = delete;
    ShortReplyDriver &operator=(const ShortReplyDriver &) = delete;
    Bytes lastRequest;

  private:
    static uint32_t Answer(void *context, uint32_t type, uint8_t *buffer, uint32_t size,
                           uint32_t *bytesReturned);
    Bytes reply_;
};

ZymSimFault Fault(uint32_t error, uint32_t mode = ZYMSIM_FAIL_ERROR, uint32_t length = 0,
                  uint32_t skip = 0);

uint32_t Le32(const uint8_t *p);

/* Notification data of a driver event: 8-byte prefix, 48-byte header
 * (big-endian event code at 4 and data length at 20, address at 24), then
 * the data.  dataLength overrides the header's length word. */
Bytes EventNotification(uint32_t eventCode, const Bytes &data, const uint8_t *address = nullptr);
Bytes EventNotification(uint32_t eventCode, const Bytes &data, uint32_t dataLength);
/* Queues notification data (source 0x40, the adapter's interface unless
 * guid is given) and waits until it has been handled. */
void InjectNotification(const Bytes &data, uint32_t source = 0x40, const uint8_t *guid = nullptr);
/* The adapter's interface GUID as 16 bytes. */
Bytes AdapterGuidBytes();

/* Little-endian words appended to, or written into, a byte string. */
void PutLe32(Bytes &out, uint32_t value);
void SetLe32(Bytes &bytes, size_t offset, uint32_t value);

/* A device record as the driver lays it out: 96-byte header, then the
 * blocks; offsets and lengths of the blocks point at them. */
Bytes DeviceRecord(const Bytes &address, uint32_t deviceWord, const Bytes &block1,
                   const Bytes &block2);

/* A peer of the built-in scenario; its blocks are read from the simulator,
 * so the built-in scenario must be the one loaded. */
struct ScenarioPeer {
    Bytes address;
    uint32_t deviceWord = 0;
    Bytes block1;
    Bytes block2;
    bool inRange = false;
    size_t frameCount = 0;
};
std::vector<ScenarioPeer> ScenarioPeers();

/* Loads the built-in scenario with a JSON merge patch applied to it. */
::testing::AssertionResult PatchScenario(const std::string &patch);

/* The rules still pending, one line each ("" when none). */
std::string PendingRules();

/* Resets the simulator and checks at teardown that no heap block, WLAN
 * buffer or device information list is left outstanding, that as many WLAN
 * client handles are open as at setup and no more critical sections live
 * (the library's own lock, made once per process, aside).  A failed test
 * prints the rules still pending. */
class SimTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    uint32_t clientsAtSetUp_ = 0;
    uint32_t criticalSectionsAtSetUp_ = 0;
};

/* SimTest with the library initialised and a handle open on the adapter. */
class HandleTest : public SimTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    ZymWlanHandle *handle = nullptr;
};

}  // namespace zymtest

#endif
