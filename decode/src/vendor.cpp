// Vendor-specific elements, by OUI and type.
#include "decoders.h"
#include "tlv.h"

namespace zymdecode {
namespace {

// The number is the OUI in the upper three bytes and the type in the lowest: 50 6f 9a 09 reads as
// 0x506f9a09. A row with a null stream decoder gets its name, but its body is shown as hex.
const VendorKind kVendors[] = {
    {0x506f9a09, "ie_p2p", "P2P", DecodeP2pStream, &kP2pFormat},
    {0x506f9a0a, "ie_wfd", "Wi-Fi Display", DecodeWfdStream, &kWfdFormat},
    {0x0050f204, "ie_wps", "WPS", DecodeWpsStream, &kWpsFormat},
    {0x0050f201, "ie_wpa", "WPA", nullptr, nullptr},
    {0x0050f202, "ie_wmm", "WMM/WME", nullptr, nullptr},
};

}  // namespace

const VendorKind *VendorKindOf(const Span &b)
{
    // A body too short for the header is looked up as 0, which no row has, so it ends in null like
    // an unknown vendor.
    uint32_t ouiType = b.size >= kVendorHeader ? b.Be32(0) : 0;
    for (const VendorKind &v : kVendors)
        if (v.ouiType == ouiType)
            return &v;
    return nullptr;
}

void VendorElement(Item item, const Span &b)
{
    if (const VendorKind *v = VendorKindOf(b)) {
        item->key = v->key;
        item->name = v->name;
        if (v->stream)
            return v->stream(item, b.From(kVendorHeader));
        SetValue(item, HexBytes(b.From(kVendorHeader)));
        return;
    }
    Leaf(item, b, 0, 3, "oui", "OUI", Oui(b, 0));
    if (b.size > 3)
        Leaf(item, b, 3, b.size, "vendor_data", "Vendor Data", HexBytes(b.From(3)));
}

}  // namespace zymdecode
