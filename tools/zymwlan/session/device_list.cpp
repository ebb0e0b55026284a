/* Discovered devices, copied out of a device list. */
#include "session/device_list.h"

#include <algorithm>

namespace cli {

std::vector<DeviceRow> ReadDeviceList(ZymWlanDiscoveredDeviceList *list, ZymWlanStatus &status)
{
    std::vector<DeviceRow> rows;
    status = ZymWlanSuccess;
    // No list counts as an empty one, with success.
    if (!list)
        return rows;
    ZymWlanDiscoveredDevice entry = {};
    entry.size = sizeof entry;
    for (uint32_t index = 0;; index++) {
        ZymWlanStatus s = ZymWlanDiscoveredDeviceListEnum(list, &entry, index);
        // The index has passed the last entry: the normal end, so `status` stays ZymWlanSuccess.
        if (s == ZymWlanBufferTooSmall)
            break;
        // Rows read before the failure are still returned.
        if (s != ZymWlanSuccess) {
            status = s;
            break;
        }
        DeviceRow row;
        // The bytes are copied, so rows stay valid after the list is destroyed, as ReadDriverList
        // in known_peers.cpp relies on.
        std::copy(entry.deviceAddress, entry.deviceAddress + 6, row.address);
        row.deviceWord = entry.deviceWord;
        row.block1.assign(entry.block1, entry.block1 + entry.block1Length);
        row.block2.assign(entry.block2, entry.block2 + entry.block2Length);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace cli
