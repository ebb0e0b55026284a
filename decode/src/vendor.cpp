// Vendor-specific elements, by OUI and type.
#include "decoders.h"

namespace zymdecode {

const JoinedKind kJoinedKinds[3] = {
    {"ie_p2p", DecodeP2pStream}, {"ie_wps", DecodeWpsStream}, {"ie_wfd", DecodeWfdStream}};

namespace {

struct VendorDef {
    uint32_t ouiType;  // OUI and type, as a big-endian number
    const char *key;
    const char *name;
    void (*stream)(Field &parent, const Span &s);
};

const VendorDef kVendors[] = {
    {0x506f9a09, "ie_p2p", "P2P", DecodeP2pStream},
    {0x506f9a0a, "ie_wfd", "Wi-Fi Display", DecodeWfdStream},
    {0x0050f204, "ie_wps", "WPS", DecodeWpsStream},
    {0x0050f201, "ie_wpa", "WPA", nullptr},
    {0x0050f202, "ie_wmm", "WMM/WME", nullptr},
};

}  // namespace

void VendorElement(Field &item, const Span &b)
{
    uint32_t ouiType = b.size >= kVendorHeader ? b.Be32(0) : 0;
    for (const VendorDef &v : kVendors) {
        if (v.ouiType != ouiType)
            continue;
        item.key = v.key;
        item.name = v.name;
        if (v.stream)
            return v.stream(item, b.From(kVendorHeader));
        item.value = HexBytes(b.From(kVendorHeader));
        return;
    }
    item.children.push_back(Leaf(b, 0, 3, "oui", "OUI", Oui(b, 0)));
    if (b.size > 3)
        item.children.push_back(
            Leaf(b, 3, b.size, "vendor_data", "Vendor Data", HexBytes(b.From(3))));
}

}  // namespace zymdecode
