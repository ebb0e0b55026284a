/*
 * Gathers peer addresses in g_addresses, each once and in the order first seen, from the driver's
 * list and from what callers pass to RememberPeers.
 */
#include "session/known_peers.h"

#include <algorithm>
#include <mutex>

#include "session/session.h"
#include "terminal/report.h"
#include "text/text.h"

namespace cli {

static std::mutex g_mutex;
static std::vector<std::string> g_addresses;
static bool g_listRead = false;

void RememberPeers(const std::vector<DeviceRow> &devices)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const DeviceRow &row : devices) {
        std::string address = FormatAddress(row.address);
        if (std::find(g_addresses.begin(), g_addresses.end(), address) == g_addresses.end())
            g_addresses.push_back(address);
    }
}

static void ReadDriverList(const Options &options)
{
    QuietReports quiet;
    Session session;
    ZymWlanDiscoveredDeviceList *list = nullptr;
    if (session.Open(options) != kExitOk ||
        ZymWlanCreateDiscoveredDeviceList(session.handle(), 0, &list) != ZymWlanSuccess)
        return;
    ZymWlanStatus status;
    // The status is not looked at: rows read before a failure are still worth keeping.
    RememberPeers(ReadDeviceList(list, status));
    ZymWlanDestroyDiscoveredDeviceList(list);
}

std::vector<std::string> KnownPeerAddresses(const Options &options)
{
    if (!g_listRead) {
        // Set before the read, so a failed one is not repeated. The read runs before the lock is
        // taken, because RememberPeers locks the same non-recursive mutex.
        g_listRead = true;
        ReadDriverList(options);
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_addresses;
}

}  // namespace cli
