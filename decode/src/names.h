// Internal: the names of values shared by P2P and WPS.
#ifndef ZYMDECODE_NAMES_H
#define ZYMDECODE_NAMES_H

#include <string>

#include "bytes.h"

namespace zymdecode {

// Names of bits, indexed by bit number; null for a bit without one.
struct BitTable {
    const char *const *names;
    size_t count;
};
extern const BitTable kConfigMethodBits, kDeviceCapabilityBits, kGroupCapabilityBits;

std::string ConfigMethods(uint16_t methods);
std::string DeviceCapability(uint8_t bits);
std::string GroupCapability(uint8_t bits);
// The 8-byte device type at s[at]: "10-0050F204-5 (Telephone: smartphone dual mode)".
std::string DeviceType(const Span &s, size_t at);
// The names of a device type's category and subcategory, or nulls.
struct DeviceTypeNames {
    const char *category;
    const char *sub;
};
DeviceTypeNames NameDeviceType(uint16_t category, uint32_t oui, uint16_t sub);

}  // namespace zymdecode

#endif
