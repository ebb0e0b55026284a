/*
 * Turns the facts read about a peer into the strings shown for it. TextOf formats each fact that
 * has a value and leaves the others "", which stands for unknown. A known bit field of zero still
 * gives "0x0000" or "0x00", so it stays distinct from an unknown one.
 */
#include "view/peer_facts.h"

#include <cstdio>

namespace cli {

namespace {

/* "0x0188 (display, push button, ...)": the value, then the names of its
 * set bits from `table` (a bit whose name is "" is left out). */
std::string BitsText(uint32_t value, int digits, uint32_t table)
{
    char hex[16];
    // `digits` is a least width: 0x188 with 4 gives "0x0188", and a larger value is not cut.
    std::snprintf(hex, sizeof hex, "0x%0*x", digits, value);
    std::string names;
    for (uint32_t bit = 0; bit < 32; bit++) {
        const char *name = ZymDecodeBitName(table, bit);
        // A set bit has three cases: a null name shows as "bit N", an empty one is skipped, any
        // other is listed. 0x0188 has bits 3, 7 and 8 set, so at most three names follow.
        if (!(value >> bit & 1) || (name && !*name))
            continue;
        names += names.empty() ? "" : ", ";
        names += name ? name : "bit " + std::to_string(bit);
    }
    return names.empty() ? hex : std::string(hex) + " (" + names + ")";
}

/* "10-0050F204-5 (Telephone: smartphone dual mode)". */
std::string DeviceTypeText(const ZymDecodeDeviceType &type)
{
    char text[48];
    std::snprintf(text, sizeof text, "%u-%02X%02X%02X%02X-%u", type.category, type.oui[0],
                  type.oui[1], type.oui[2], type.oui[3], type.subcategory);
    return *type.name ? std::string(text) + " (" + type.name + ")" : text;
}

std::string NumberText(const ZymDecodeNumber &fact, int digits, uint32_t table)
{
    return ZymDecodeFactHasValue(fact.state) ? BitsText(fact.value, digits, table) : "";
}

}  // namespace

PeerText TextOf(const ZymDecodePeerFacts &facts)
{
    PeerText text;
    if (ZymDecodeFactHasValue(facts.deviceName.state)) {
        text.deviceName = facts.deviceName.text;
        // Copied by length, so a zero byte inside the name does not end it.
        text.deviceNameBytes.assign(reinterpret_cast<const char *>(facts.deviceName.raw),
                                    facts.deviceName.rawLength);
        char shown[ZYMDECODE_DISPLAY_SIZE];
        // If the conversion fails, deviceNameDisplay stays "" while the other two forms of the
        // name are kept.
        if (ZymDecodeTextDisplay(&facts.deviceName, shown, sizeof shown, nullptr) ==
            ZymDecodeSuccess)
            text.deviceNameDisplay = shown;
    }
    if (ZymDecodeFactHasValue(facts.primaryTypeState))
        text.primaryDeviceType = DeviceTypeText(facts.primaryType);
    text.configMethods = NumberText(facts.configMethods, 4, ZymDecodeConfigMethodBits);
    text.deviceCapability = NumberText(facts.deviceCapability, 2, ZymDecodeDeviceCapabilityBits);
    text.groupCapability = NumberText(facts.groupCapability, 2, ZymDecodeGroupCapabilityBits);
    return text;
}

}  // namespace cli
