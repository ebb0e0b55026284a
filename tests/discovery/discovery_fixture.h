/* A handle, a discovery callback that copies what it is handed, and the
 * builders of completion data. */
#ifndef DISCOVERY_FIXTURE_H
#define DISCOVERY_FIXTURE_H

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "zymtest.h"

struct FoundDevice {
    zymtest::Bytes address;
    uint32_t deviceWord = 0;
    zymtest::Bytes block1;
    zymtest::Bytes block2;
};

/* Every entry of a list, in index order, copied. */
std::vector<FoundDevice> EnumerateAll(ZymWlanDiscoveredDeviceList *list);

struct Completion {
    bool hasList = false;
    ZymWlanStatus status = 0xFFFFFFFFu;
    std::vector<FoundDevice> devices;
};

class DiscoveryTest : public zymtest::HandleTest {
  protected:
    void SetUp() override;

    /* Starts a discovery whose completions land in `completions`. */
    ZymWlanStatus Discover(const uint8_t *peerAddress = nullptr, uint32_t discoverValue = 0);
    /* Completes the driver's discovery now (data: the completion data, or
     * the driver's own when empty) and waits until it has been handled. */
    void Complete(const zymtest::Bytes &data = zymtest::Bytes());
    /* Waits (a few seconds at most) until n completions have arrived. */
    bool WaitForCompletions(size_t n);
    /* Sends event 94 carrying `nested` (host order) and then `data`. */
    void SendNested(uint32_t nested, const zymtest::Bytes &data);

    static void ZYMWLAN_CALL OnComplete(void *context, const ZymWlanDiscoverCompletion *completion);

    /* Read after zymsim_drain(), or with `mutex` held while a completion
     * may still come from a timer of the driver. */
    std::vector<Completion> completions;
    std::mutex mutex;
    std::condition_variable completed;
    /* Runs inside the callback, before its list is copied. */
    std::function<void(const ZymWlanDiscoverCompletion *)> inCallback;
};

/* Completion data: the 24-byte header, then `records` at offset 24. */
zymtest::Bytes CompletionData(const zymtest::Bytes &records, uint32_t count, uint32_t result = 0);

#endif
