/* Discovered devices, copied out of a device list. */
#ifndef ZYMWLAN_DEVICE_LIST_H
#define ZYMWLAN_DEVICE_LIST_H

#include <cstdint>
#include <vector>

#include "zymwlanapi.h"

namespace cli {

struct DeviceRow {
    uint8_t address[6];
    uint32_t deviceWord;
    std::vector<uint8_t> block1;
    std::vector<uint8_t> block2;
};
/* Every entry of the list, in index order; a failing enumeration other than
 * the end is reported through `status`. */
std::vector<DeviceRow> ReadDeviceList(ZymWlanDiscoveredDeviceList *list, ZymWlanStatus &status);

}  // namespace cli

#endif
