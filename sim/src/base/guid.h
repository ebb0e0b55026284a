/* GUIDs in their braced text form, "{6B29FC40-CA47-1067-B31D-00DD010662DA}". */
#ifndef ZYMSIM_GUID_H
#define ZYMSIM_GUID_H

#include <cstring>
#include <string>

#include "base/byte_string.h"
#include "base/sim_platform.h"

namespace zymsim {

/* The braced form only, with exactly 8-4-4-4-12 hex digits. */
bool ParseGuid(const std::string &text, GUID &out);
std::string FormatGuid(const GUID &guid);

/* The 16 bytes of a GUID as it lies in memory. */
inline Bytes GuidBytes(const GUID &guid)
{
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&guid);
    return Bytes(p, p + sizeof guid);
}

inline bool SameGuid(const GUID &a, const GUID &b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

}  // namespace zymsim

#endif
