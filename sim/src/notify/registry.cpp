/* Client handles and notification registrations. */
#include "notify/service_state.h"

namespace zymsim {

static uintptr_t Key(HANDLE client)
{
    // The handle is the map key itself in pointer form and is not dereferenced, so any value can
    // be looked up.
    return reinterpret_cast<uintptr_t>(client);
}

/* A client's callback may be running on the notification thread; wait for it
 * to return, unless this is that thread. */
static void WaitForCallback(ServiceState &s, std::unique_lock<std::mutex> &lock, uintptr_t key)
{
    // A callback that removes its own client would otherwise wait for itself to return.
    if (IsNotificationThread(s))
        return;
    // The mutex is released during the wait; Deliver clears inFlight and signals idle after each
    // callback.
    s.idle.wait(lock, [&] { return s.inFlight != key; });
}

HANDLE AddClient(uint32_t version)
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lastClientVersion = version;
    // Keys count up from 0x100 and are not handed out again after RemoveClient, so an old handle
    // does not come to mean a new client.
    uintptr_t key = s.nextClient++;
    s.clients[key] = Client();
    return reinterpret_cast<HANDLE>(key);
}

bool RemoveClient(HANDLE client)
{
    ServiceState &s = Service();
    std::unique_lock<std::mutex> lock(s.mutex);
    // Erased before the wait, so that Deliver cannot start another callback for this client; only
    // one already running is left to wait for.
    if (!s.clients.erase(Key(client)))
        return false;
    WaitForCallback(s, lock, Key(client));
    return true;
}

bool SetRegistration(HANDLE client, DWORD source, WLAN_NOTIFICATION_CALLBACK callback,
                     PVOID context, DWORD *previousSource)
{
    ServiceState &s = Service();
    std::unique_lock<std::mutex> lock(s.mutex);
    auto it = s.clients.find(Key(client));
    if (it == s.clients.end())
        return false;
    if (previousSource)
        *previousSource = it->second.source;
    it->second.source = source;
    // Source 0 means unregistered, so callback and context are dropped with it.
    it->second.callback = source ? callback : nullptr;
    it->second.context = source ? context : nullptr;
    // Once this returns on another thread, no callback is using the old context. A change to a
    // nonzero source does not wait.
    if (source == 0)
        WaitForCallback(s, lock, Key(client));
    return true;
}

bool IsOpenClient(HANDLE client)
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.clients.count(Key(client)) != 0;
}

uint32_t LastClientVersion()
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastClientVersion;
}

uint32_t OpenClientCount()
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    return (uint32_t)s.clients.size();
}

uint32_t RegisteredClientCount(DWORD source)
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    uint32_t count = 0;
    for (const auto &entry : s.clients) {
        // Every bit of source must be covered: a registration for 0x08 does not count for 0x18.
        // Deliver is content with one shared bit.
        if (entry.second.callback && (entry.second.source & source) == source)
            count++;
    }
    return count;
}

}  // namespace zymsim
