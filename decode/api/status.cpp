// Names of statuses and bits.
#include "zymdecode.h"

#include "../src/names.h"

// The status value is the index into the table, so the names must stay in the order of the status
// values. Five entries cover 0 to 4, and other values give the fallback text, never a null.
extern "C" const char *ZYMDECODE_CALL ZymDecodeStatusName(ZymDecodeStatus status)
{
    static const char *const names[] = {"ZymDecodeSuccess", "ZymDecodeInvalidParameter",
                                        "ZymDecodeBufferTooSmall", "ZymDecodeNotFound",
                                        "ZymDecodeOutOfMemory"};
    return status < sizeof names / sizeof *names ? names[status] : "unknown status";
}

// Indexed by FieldStatus as ZymDecodeTreeGetField stores it: 0 is "ok", 4 is "malformed". Unlike
// ZymDecodeStatusName, this returns null past the table.
extern "C" const char *ZYMDECODE_CALL ZymDecodeFieldStatusName(uint32_t status)
{
    static const char *const names[] = {"ok", "truncated", "overlong", "unknown", "malformed"};
    return status < sizeof names / sizeof *names ? names[status] : nullptr;
}

extern "C" const char *ZYMDECODE_CALL ZymDecodeBitName(uint32_t table, uint32_t bit)
{
    // Table numbers start at 1, hence table - 1 below: 1 picks the configuration methods.
    const zymdecode::BitTable *tables[] = {&zymdecode::kConfigMethodBits,
                                           &zymdecode::kDeviceCapabilityBits,
                                           &zymdecode::kGroupCapabilityBits};
    if (table < 1 || table > 3)
        return nullptr;
    const zymdecode::BitTable &t = *tables[table - 1];
    return bit < t.count ? t.names[bit] : nullptr;
}
