// Internal: the names of values shared by P2P and WPS.
#ifndef ZYMDECODE_NAMES_H
#define ZYMDECODE_NAMES_H

#include <string>

#include "bytes.h"

namespace zymdecode {

std::string ConfigMethods(uint16_t methods);
std::string DeviceCapability(uint8_t bits);
std::string GroupCapability(uint8_t bits);
// The 8-byte device type at s[at]: "10-0050F204-5 (Telephone: smartphone dual mode)".
std::string DeviceType(const Span &s, size_t at);

}  // namespace zymdecode

#endif
