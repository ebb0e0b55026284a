/* Discovered devices as the discover and peers commands print them. */
#ifndef ZYMWLAN_DEVICES_H
#define ZYMWLAN_DEVICES_H

#include <string>
#include <vector>

#include "session/device_list.h"

namespace cli {

/* A table (address, device word, block lengths), or a JSON array. */
void PrintDevices(const std::vector<DeviceRow> &devices, bool json);
std::string DevicesJson(const std::vector<DeviceRow> &devices);

}  // namespace cli

#endif
