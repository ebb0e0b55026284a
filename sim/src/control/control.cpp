/* The control interface of zymsim.h: all test-owned state goes through here. */
#include <cstring>

#include "driver/driver.h"
#ifndef _WIN32
#include "kernel/kernel.h"
#endif
#include "wlan/ledger.h"
#include "wlan/responder.h"
#include "wlan/service.h"
#include "world.h"

using namespace zymsim;

#ifdef _WIN32
static const bool kHeapSimulated = false;
#else
static const bool kHeapSimulated = true;
#endif

/* ---- Scenario ----------------------------------------------------------- */

/* Why the last load failed; never destroyed. */
struct LoadError {
    // Guards text on its own, so a failure can be recorded without holding the world lock.
    std::mutex mutex;
    std::string text;
};

static LoadError &TheLoadError()
{
    static LoadError *error = new LoadError;
    return *error;
}

void zymsim::SetLastErrorText(const std::string &text)
{
    LoadError &error = TheLoadError();
    std::lock_guard<std::mutex> lock(error.mutex);
    // Just the latest failure is kept, and a later successful load does not clear it, so the text
    // is meaningful only after a call has returned -1.
    error.text = text;
}

// Puts the simulator back to the start scenario with empty rules, trace and call records. The
// responder and the notifications are cleared before the world lock is taken, and the ledgers are
// reset after it is released.
void zymsim_reset(void)
{
    ClearResponder();
    ClearNotifications();
    ResetNotificationsDelivered();
    {
        WorldLock world;
        world->rules.clear();
        world->rulesFired = 0;
        world->trace.clear();
        world->apiCalls.clear();
        // Device-info lists with an older generation drop out of zymsim_devinfo_outstanding
        // without having to be removed from the map.
        world->generation++;
        InstallScenario(*world, StartScenario());
    }
    HeapLedger().Reset();
    WlanLedger().Reset();
}

// The common end of both loaders. A failed load returns before the world is touched, so the
// scenario in force stays; a successful one replaces it under the lock.
static int InstallLoaded(bool loaded, const Scenario &scenario, const std::string &error)
{
    if (!loaded) {
        SetLastErrorText(error);
        return -1;
    }
    WorldLock world;
    InstallScenario(*world, scenario);
    return 0;
}

int zymsim_load_scenario(const char *json)
{
    Scenario scenario;
    std::string error;
    if (!json)
        return InstallLoaded(false, scenario, "no scenario text");
    bool loaded = ParseScenario(json, scenario, error);
    return InstallLoaded(loaded, scenario, error);
}

int zymsim_check_scenario(const char *json)
{
    Scenario scenario;
    // Preset for a null json, where the short-circuit below skips ParseScenario and nothing else
    // would fill in the text.
    std::string error = "no scenario text";
    if (json && ParseScenario(json, scenario, error))
        return 0;
    SetLastErrorText(error);
    return -1;
}

int zymsim_load_scenario_file(const char *path)
{
    Scenario scenario;
    std::string error;
    if (!path)
        return InstallLoaded(false, scenario, "cannot open (null)");
    bool loaded = LoadScenarioFile(path, scenario, error);
    return InstallLoaded(loaded, scenario, error);
}

// The pointer leads into the stored string, not to a copy: it holds until the next failure is
// recorded, and the caller must not free it.
const char *zymsim_last_error(void)
{
    LoadError &error = TheLoadError();
    std::lock_guard<std::mutex> lock(error.mutex);
    return error.text.c_str();
}

const char *zymsim_default_scenario(void)
{
    return DefaultScenarioJson();
}

const char *zymsim_interface_guid(void)
{
    WorldLock world;
    return world->interfaceGuidText.c_str();
}

/* ---- Allocation ---------------------------------------------------------- */

int zymsim_heap_is_simulated(void)
{
    return kHeapSimulated;
}

/* One armed failure at a time is reported: arming either clears both flags. */
static void ClearAllocationFired()
{
    HeapLedger().ClearFired();
    WlanLedger().ClearFired();
}

void zymsim_fail_heap_alloc(uint32_t nth)
{
    if (nth)
        ClearAllocationFired();
    HeapLedger().FailNth(nth);
}

void zymsim_fail_wlan_alloc(uint32_t nth)
{
    // Zero disarms without clearing the flags, so an earlier firing can still be read.
    if (nth)
        ClearAllocationFired();
    WlanLedger().FailNth(nth);
}

int zymsim_alloc_fault_fired(void)
{
    return HeapLedger().FailureFired() || WlanLedger().FailureFired();
}

uint32_t zymsim_heap_outstanding(void)
{
    return HeapLedger().Outstanding();
}

uint64_t zymsim_heap_allocations(void)
{
    return HeapLedger().Total();
}

uint32_t zymsim_wlan_outstanding(void)
{
    return WlanLedger().Outstanding();
}

uint64_t zymsim_wlan_allocations(void)
{
    return WlanLedger().Total();
}

uint32_t zymsim_devinfo_outstanding(void)
{
    WorldLock world;
    uint32_t count = 0;
    for (const auto &entry : world->deviceInfoLists) {
        // Only the current generation counts, so a list left open before zymsim_reset is not
        // blamed on the test that follows.
        if (entry.second->generation == world->generation)
            count++;
    }
    return count;
}

uint32_t zymsim_wlan_clients_open(void)
{
    return OpenClientCount();
}

uint32_t zymsim_wlan_client_version(void)
{
    return LastClientVersion();
}

uint32_t zymsim_critical_sections(void)
{
#ifdef _WIN32
    return 0;
#else
    return CriticalSectionsLive();
#endif
}

/* ---- Trace ---------------------------------------------------------------- */

uint32_t zymsim_trace_count(void)
{
    WorldLock world;
    return (uint32_t)world->trace.size();
}

int zymsim_trace_get(uint32_t index, ZymSimExchange *out)
{
    WorldLock world;
    // Valid indexes run from 0 to zymsim_trace_count() - 1: with three records, index 3 gives -1
    // and leaves out alone.
    if (!out || index >= world->trace.size())
        return -1;
    const TraceRecord &record = world->trace[index];
    out->type = record.type;
    out->result = record.result;
    out->inSize = (uint32_t)record.request.size();
    out->outSize = (uint32_t)record.reply.size();
    out->bytesReturned = record.bytesReturned;
    // Both pointers borrow the record's buffers and must not be used once zymsim_trace_clear or
    // zymsim_reset has removed the record.
    out->request = record.request.data();
    out->reply = record.reply.data();
    return 0;
}

void zymsim_trace_clear(void)
{
    WorldLock world;
    world->trace.clear();
}

/* ---- Notifications ------------------------------------------------------- */

void zymsim_inject_notification(uint32_t source, uint32_t code, const uint8_t *interfaceGuid,
                                const void *data, uint32_t size)
{
    Notification n;
    n.source = source;
    n.code = code;
    if (interfaceGuid) {
        // Takes the 16 bytes of a GUID as it lies in memory, not its text form.
        std::memcpy(&n.interfaceGuid, interfaceGuid, sizeof(GUID));
    } else {
        // Without a GUID the notification is given that of the scenario's adapter. The lock is
        // held just for this read and is released before queueing.
        WorldLock world;
        n.interfaceGuid = world->scenario.adapter.interfaceGuid;
    }
    // With null data the payload stays empty, whatever size says.
    if (data)
        n.data.assign(static_cast<const uint8_t *>(data),
                      static_cast<const uint8_t *>(data) + size);
    QueueNotification(std::move(n));
}

int zymsim_send_event(uint32_t eventCode, uint32_t status, const uint8_t *address, const void *data,
                      uint32_t length)
{
    // The lock is held over the whole send, since SendDriverEvent works on the world passed to it.
    WorldLock world;
    return SendDriverEvent(*world, eventCode, status, address, static_cast<const uint8_t *>(data),
                           length);
}

void zymsim_drain(void)
{
    DrainNotifications();
}

uint64_t zymsim_notifications_delivered(void)
{
    return NotificationsDelivered();
}

/* ---- Driver state --------------------------------------------------------- */

void zymsim_get_event_mask(uint8_t mask[16])
{
    WorldLock world;
    std::copy(world->driver.eventMask.begin(), world->driver.eventMask.end(), mask);
}

void zymsim_set_event_mask(const uint8_t mask[16])
{
    WorldLock world;
    std::copy(mask, mask + 16, world->driver.eventMask.begin());
}
