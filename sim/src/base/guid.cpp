/*
 * Converts GUIDs between the braced 38-character text and the GUID structure. Parsing checks the
 * length, braces and hyphens first, so that the fixed offsets handed to HexField afterwards lie
 * within the string. Either letter case parses, while formatting gives upper case.
 */
#include "base/guid.h"

#include <cstdio>

#include "base/byte_string.h"

namespace zymsim {

/* Reads `digits` hex digits at text[pos]. */
static bool HexField(const std::string &text, size_t pos, size_t digits, uint32_t &value)
{
    value = 0;
    for (size_t i = pos; i < pos + digits; i++) {
        int digit = HexDigit(text[i]);
        if (digit < 0)
            return false;
        // Eight digits fill the 32 bits exactly; a longer field would lose its leading digits.
        value = value << 4 | (uint32_t)digit;
    }
    return true;
}

bool ParseGuid(const std::string &text, GUID &out)
{
    /* {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} */
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return false;
    GUID guid;
    uint32_t value;
    if (!HexField(text, 1, 8, value))
        return false;
    guid.Data1 = value;
    if (!HexField(text, 10, 4, value))
        return false;
    guid.Data2 = (uint16_t)value;
    if (!HexField(text, 15, 4, value))
        return false;
    guid.Data3 = (uint16_t)value;
    // The offsets step over the hyphen at 24; the last pair is at 35 and 36, just before the
    // closing brace.
    static const size_t data4Pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (size_t i = 0; i < 8; i++) {
        if (!HexField(text, data4Pos[i], 2, value))
            return false;
        guid.Data4[i] = (uint8_t)value;
    }
    out = guid;
    return true;
}

std::string FormatGuid(const GUID &g)
{
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  (unsigned)g.Data1, (unsigned)g.Data2, (unsigned)g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

}  // namespace zymsim
