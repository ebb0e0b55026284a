/* Discovery completion data, whatever its bytes, in a completion event
 * (event 94, nested code 0x40030013) while a discovery is pending.  The
 * callback must run exactly once, with a list only when the data carry one,
 * and every entry must lie inside the data.  Input: a mode byte (bit 0 the
 * discovery was cancelled, bit 1 the event comes through the simulated
 * driver and its notification thread), then the completion data. */
#include "support.h"

#include "core/library.h"
#include "events/notification.h"

using namespace fuzz;

struct Expectation {
    const uint8_t *completion = nullptr; /* null: the data are a copy */
    std::vector<uint8_t> data;
    ZymWlanStatus status = ZymWlanSuccess;
    int calls = 0;
};

static Expectation g_expect;

static void ZYMWLAN_CALL OnDiscovery(void *context, const ZymWlanDiscoverCompletion *completion)
{
    FUZZ_CHECK(context == &g_expect);
    g_expect.calls++;
    FUZZ_CHECK(completion->status == g_expect.status);
    const uint8_t *records;
    size_t length;
    bool carried = CompletionRecords(g_expect.data.data(), g_expect.data.size(), &records, &length);
    FUZZ_CHECK((completion->deviceList != nullptr) == carried);
    if (!carried)
        return;
    const uint8_t *base = nullptr;
    if (g_expect.completion)
        base = g_expect.completion + (records - g_expect.data.data());
    CheckDeviceList(completion->deviceList, records, length, base, {});
}

/* Event 94 as the driver sends it: prefix, big-endian header, nested code
 * in host order, the completion data. */
static std::vector<uint8_t> CompletionNotification(const std::vector<uint8_t> &completion)
{
    std::vector<uint8_t> n(56, 0);
    uint32_t length = (uint32_t)completion.size() + 4;
    n[8 + 7] = 94;
    for (int i = 0; i < 4; i++)
        n[8 + 20 + i] = (uint8_t)(length >> (24 - 8 * i));
    const uint32_t nested = kNestedDiscoveryComplete;
    const uint8_t *code = (const uint8_t *)&nested;
    n.insert(n.end(), code, code + 4);
    n.insert(n.end(), completion.begin(), completion.end());
    return n;
}

static void Deliver(ZymWlanHandle *handle, const std::vector<uint8_t> &data)
{
    WLAN_NOTIFICATION_DATA notification;
    std::memset(&notification, 0, sizeof notification);
    notification.NotificationSource = WLAN_NOTIFICATION_SOURCE_IHV;
    notification.InterfaceGuid = handle->context->interfaceGuid;
    notification.dwDataSize = (DWORD)data.size();
    notification.pData = (PVOID)data.data();
    OnWlanNotification(&notification, handle->context);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    ZymWlanHandle *handle = Handle();
    Input in(bytes, size);
    uint8_t mode = in.Byte();
    g_expect.data = in.Rest();
    g_expect.calls = 0;

    ZymWlanDiscoverParams params = {sizeof params, nullptr, OnDiscovery, &g_expect, 0};
    FUZZ_CHECK(ZymWlanDiscoverDevices(handle, &params) == ZymWlanSuccess);
    g_expect.status = ZymWlanSuccess;
    if (mode & 1) {
        /* As after an accepted cancel, without the driver's own completion
         * that a cancel would set going. */
        LockLibrary();
        handle->discoveryState = kDiscoveryCancelling;
        UnlockLibrary();
        g_expect.status = ZymWlanCancelled;
    }
    if (mode & 2) {
        g_expect.completion = nullptr;
        static const uint8_t none = 0;
        const uint8_t *data = g_expect.data.empty() ? &none : g_expect.data.data();
        FUZZ_CHECK(zymsim_complete_discovery(data, (uint32_t)g_expect.data.size()) == 1);
        zymsim_drain();
    } else {
        std::vector<uint8_t> notification = CompletionNotification(g_expect.data);
        g_expect.completion = notification.data() + 60;
        Deliver(handle, notification);
    }
    FUZZ_CHECK(g_expect.calls == 1);
    FUZZ_CHECK(ZymWlanDiscoverDevicesCancel(handle) == ZymWlanInvalidState);
    zymsim_trace_clear();
    return 0;
}
