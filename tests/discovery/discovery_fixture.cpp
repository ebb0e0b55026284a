/*
 * Starts discoveries for the tests, ends them on request through the simulator, and keeps a copy
 * of what each completion delivered. The callback adds to the shared `completions` under the mutex
 * and then signals; the helpers that end or await a discovery drain the simulator before they
 * return, so a test can read the results straight after them.
 */
#include "discovery_fixture.h"

#include <chrono>

using namespace zymtest;

// Stops at the first index that is refused. Everything is copied because the callers look at the
// devices after the callback has returned.
std::vector<FoundDevice> EnumerateAll(ZymWlanDiscoveredDeviceList *list)
{
    std::vector<FoundDevice> out;
    ZymWlanDiscoveredDevice entry = {};
    entry.size = sizeof entry;
    for (uint32_t i = 0; ZymWlanDiscoveredDeviceListEnum(list, &entry, i) == ZymWlanSuccess; i++) {
        FoundDevice d;
        d.address.assign(entry.deviceAddress, entry.deviceAddress + 6);
        d.deviceWord = entry.deviceWord;
        d.block1.assign(entry.block1, entry.block1 + entry.block1Length);
        d.block2.assign(entry.block2, entry.block2 + entry.block2Length);
        out.push_back(d);
    }
    return out;
}

void DiscoveryTest::SetUp()
{
    // The base class has to run first. Ten minutes outlasts any test here, so the discovery timer
    // does not fire by itself.
    HandleTest::SetUp();
    /* Completions come when a test asks for them. */
    ASSERT_TRUE(
        PatchScenario(R"({"adapter": {"discoveryDurationMs": 600000, "periodicFrames": false}})"));
    zymsim_trace_clear();
}

void ZYMWLAN_CALL DiscoveryTest::OnComplete(void *context,
                                            const ZymWlanDiscoverCompletion *completion)
{
    DiscoveryTest *self = static_cast<DiscoveryTest *>(context);
    // The hook and the copying run before the lock is taken, so a hook may use the mutex itself.
    if (self->inCallback)
        self->inCallback(completion);
    Completion c;
    c.hasList = completion->deviceList != nullptr;
    c.status = completion->status;
    if (completion->deviceList)
        c.devices = EnumerateAll(completion->deviceList);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->completions.push_back(c);
    self->completed.notify_all();
}

ZymWlanStatus DiscoveryTest::Discover(const uint8_t *peerAddress, uint32_t discoverValue)
{
    ZymWlanDiscoverParams params = {};
    params.size = sizeof params;
    params.peerAddress = peerAddress;
    params.discoveryCallback = &DiscoveryTest::OnComplete;
    params.discoveryContext = this;
    params.discoverValue = discoverValue;
    return ZymWlanDiscoverDevices(handle, &params);
}

void DiscoveryTest::Complete(const Bytes &data)
{
    EXPECT_EQ(
        zymsim_complete_discovery(data.empty() ? nullptr : data.data(), (uint32_t)data.size()), 1);
    zymsim_drain();
}

bool DiscoveryTest::WaitForCompletions(size_t n)
{
    std::unique_lock<std::mutex> lock(mutex);
    bool arrived = completed.wait_for(lock, std::chrono::seconds(5),
                                      [&] { return completions.size() >= n; });
    // The lock is released before draining, because a callback still on its way needs the mutex to
    // finish.
    lock.unlock();
    zymsim_drain();
    return arrived;
}

void DiscoveryTest::SendNested(uint32_t nested, const Bytes &data)
{
    Bytes eventData(4);
    std::memcpy(eventData.data(), &nested, 4);
    eventData.insert(eventData.end(), data.begin(), data.end());
    InjectNotification(EventNotification(94, eventData));
}

Bytes CompletionData(const Bytes &records, uint32_t count, uint32_t result)
{
    // Six little-endian words make the 24-byte header. Tests patch the records' offset at byte 16
    // and their length at byte 20.
    Bytes out;
    PutLe32(out, 0);
    PutLe32(out, result);
    PutLe32(out, count);
    PutLe32(out, 0);
    PutLe32(out, 24);
    PutLe32(out, (uint32_t)records.size());
    out.insert(out.end(), records.begin(), records.end());
    return out;
}
