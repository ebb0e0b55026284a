/* Discovered devices as the discover and peers commands print them. */
#include <cstdio>
#include <iostream>

#include "cli.h"

namespace cli {

std::vector<DeviceRow> ReadDeviceList(ZymWlanDiscoveredDeviceList *list, ZymWlanStatus &status)
{
    std::vector<DeviceRow> rows;
    status = ZymWlanSuccess;
    if (!list)
        return rows;
    ZymWlanDiscoveredDevice entry = {};
    entry.size = sizeof entry;
    for (uint32_t index = 0;; index++) {
        ZymWlanStatus s = ZymWlanDiscoveredDeviceListEnum(list, &entry, index);
        if (s == ZymWlanBufferTooSmall)
            break;
        if (s != ZymWlanSuccess) {
            status = s;
            break;
        }
        DeviceRow row;
        std::copy(entry.deviceAddress, entry.deviceAddress + 6, row.address);
        row.deviceWord = entry.deviceWord;
        row.block1.assign(entry.block1, entry.block1 + entry.block1Length);
        row.block2.assign(entry.block2, entry.block2 + entry.block2Length);
        rows.push_back(row);
    }
    return rows;
}

std::string DevicesJson(const std::vector<DeviceRow> &devices)
{
    std::string out = "[";
    for (size_t i = 0; i < devices.size(); i++) {
        const DeviceRow &d = devices[i];
        char word[16];
        std::snprintf(word, sizeof word, "%u", d.deviceWord);
        out += i ? ", " : "";
        out += "{\"address\": " + JsonString(FormatAddress(d.address)) + ", \"deviceWord\": " + word +
               ", \"block1\": " + JsonString(Hex(d.block1.data(), d.block1.size())) +
               ", \"block2\": " + JsonString(Hex(d.block2.data(), d.block2.size())) + "}";
    }
    return out + "]";
}

void PrintDevices(const std::vector<DeviceRow> &devices, bool json)
{
    if (json) {
        std::cout << "{\"devices\": " << DevicesJson(devices) << "}\n";
        return;
    }
    if (devices.empty()) {
        std::cout << "no devices\n";
        return;
    }
    std::printf("%-17s  %-10s  %7s  %7s\n", "DEVICE ADDRESS", "WORD", "BLOCK 1", "BLOCK 2");
    for (const DeviceRow &d : devices) {
        std::printf("%-17s  0x%08x  %7zu  %7zu\n", FormatAddress(d.address).c_str(), d.deviceWord,
                    d.block1.size(), d.block2.size());
    }
    std::fflush(stdout);
}

}  // namespace cli
