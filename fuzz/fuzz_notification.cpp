/* IHV notifications of any size, source and interface through
 * OnWlanNotification, with a frame callback registered and a discovery
 * pending.  The callbacks read every byte they are handed and check it
 * against an independent reading of the notification.  Input: a flags byte
 * (bit 0 another source, bit 1 another interface), a GUID byte, then the
 * notification data. */
#include "support.h"

#include "core/library.h"
#include "events/notification.h"

using namespace fuzz;

/* What the current notification should produce. */
struct Expectation {
    const uint8_t *data = nullptr; /* the notification data */
    size_t size = 0;
    bool frame = false;
    bool completion = false;
    // Set together with eventLength, and stale from an earlier notification when Expect returns
    // early, so read both only while frame or completion is true.
    const uint8_t *eventData = nullptr;
    uint32_t eventLength = 0;
    int frameCalls = 0;
    int completionCalls = 0;
    // Unlike the other fields it outlasts an input: Arrange sets it, OnDiscovery clears it, and
    // Expect reads it without resetting it.
    bool discoveryPending = false;
};

static Expectation g_expect;

static void ZYMWLAN_CALL OnFrame(void *context, const ZymWlanFrameRxInfo *info)
{
    FUZZ_CHECK(context == &g_expect);
    FUZZ_CHECK(g_expect.frame);
    g_expect.frameCalls++;
    FUZZ_CHECK(info->valid == 1 && info->frameKind == 16);
    FUZZ_CHECK(info->address == g_expect.data + 8 + 24);
    Touch(info->address, 6);
    // The frame starts 40 bytes into the event data: a length of 41 gives a frame of one byte,
    // while 40 or less must still bring the callback, with a null frame.
    if (g_expect.eventLength > 40) {
        FUZZ_CHECK(info->frame == g_expect.eventData + 40);
        FUZZ_CHECK(info->frameLength == g_expect.eventLength - 40);
    } else {
        FUZZ_CHECK(info->frame == nullptr && info->frameLength == 0);
    }
    FUZZ_CHECK(!info->frame ||
               Inside(info->frame, info->frameLength, g_expect.data, g_expect.size));
    Touch(info->frame, info->frameLength);
}

static void ZYMWLAN_CALL OnDiscovery(void *context, const ZymWlanDiscoverCompletion *completion)
{
    FUZZ_CHECK(context == &g_expect);
    FUZZ_CHECK(g_expect.completion);
    g_expect.completionCalls++;
    g_expect.discoveryPending = false;
    FUZZ_CHECK(completion->status == ZymWlanSuccess);
    const uint8_t *records;
    size_t length;
    // Skips the four bytes of nested code; Expect sets completion only for a length of at least 4,
    // so the subtraction cannot wrap.
    bool carried = CompletionRecords(g_expect.eventData + 4, g_expect.eventLength - 4, &records,
                                     &length);
    FUZZ_CHECK((completion->deviceList != nullptr) == carried);
    if (carried)
        CheckDeviceList(completion->deviceList, records, length, records, {});
    /* The lock is the callback's own: a new start sees the discovery still pending. */
    ZymWlanDiscoverParams params = {sizeof params, nullptr, OnDiscovery, &g_expect, 0};
    FUZZ_CHECK(ZymWlanDiscoverDevices(Handle(), &params) == ZymWlanInvalidState);
}

static void Arrange()
{
    static bool registered = false;
    ZymWlanHandle *handle = Handle();
    if (!registered) {
        FUZZ_CHECK(RegisterForFrameRxNotifications(handle, OnFrame, &g_expect) == ZymWlanSuccess);
        registered = true;
    }
    // An input that completes nothing leaves its discovery pending for the next one, and a second
    // start would be refused with ZymWlanInvalidState.
    if (!g_expect.discoveryPending) {
        ZymWlanDiscoverParams params = {sizeof params, nullptr, OnDiscovery, &g_expect, 0};
        FUZZ_CHECK(ZymWlanDiscoverDevices(handle, &params) == ZymWlanSuccess);
        g_expect.discoveryPending = true;
    }
    zymsim_trace_clear();
}

/* An independent reading of the notification: which callback it reaches. */
static void Expect(const std::vector<uint8_t> &data, bool delivered)
{
    g_expect.data = data.data();
    g_expect.size = data.size();
    g_expect.frame = g_expect.completion = false;
    g_expect.frameCalls = g_expect.completionCalls = 0;
    if (!delivered || data.size() < 56)
        return;
    uint32_t code = Be32(&data[8 + 4]);
    uint32_t length = Be32(&data[8 + 20]);
    // The subtraction cannot wrap, as shorter data have already returned. A 60-byte notification
    // may claim 4 bytes of event data but not 5; bytes beyond the claimed length are ignored.
    if (length > data.size() - 56)
        return;
    g_expect.eventData = &data[56];
    g_expect.eventLength = length;
    g_expect.frame = code == 72;
    // The length test comes first so that the nested code is read only when its four bytes are
    // there.
    g_expect.completion = code == 94 && length >= 4 && Le32(g_expect.eventData) == 0x40030013u &&
                          g_expect.discoveryPending;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    Arrange();
    Input in(bytes, size);
    uint8_t flags = in.Byte();
    uint8_t guidByte = in.Byte();
    std::vector<uint8_t> data = in.Rest();

    ZymWlanHandle *handle = Handle();
    WLAN_NOTIFICATION_DATA notification;
    std::memset(&notification, 0, sizeof notification);
    // The XOR value runs from 1 to 256 and is never zero, so the source differs from IHV whatever
    // guidByte is.
    notification.NotificationSource = (flags & 1)
                                          ? (DWORD)(WLAN_NOTIFICATION_SOURCE_IHV ^ (1u + guidByte))
                                          : WLAN_NOTIFICATION_SOURCE_IHV;
    notification.NotificationCode = guidByte;
    notification.InterfaceGuid = handle->context->interfaceGuid;
    // Changes one of the GUID's 16 bytes; forcing the low bit makes the change certain. With
    // guidByte 0x20, byte 0 is XORed with 0x21.
    if (flags & 2)
        ((uint8_t *)&notification.InterfaceGuid)[guidByte & 15] ^= (uint8_t)(guidByte | 1);
    notification.dwDataSize = (DWORD)data.size();
    notification.pData = data.empty() ? nullptr : data.data();

    // Has to follow Arrange, whose discoveryPending it reads, and precede the call, whose
    // callbacks read g_expect.
    Expect(data, !(flags & 3));
    OnWlanNotification(&notification, handle->context);
    // A callback that never ran cannot complain, so the counts are compared here; with no wait,
    // callbacks must run before OnWlanNotification returns.
    FUZZ_CHECK(g_expect.frameCalls == (g_expect.frame ? 1 : 0));
    FUZZ_CHECK(g_expect.completionCalls == (g_expect.completion ? 1 : 0));
    return 0;
}
