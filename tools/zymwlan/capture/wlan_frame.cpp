#include "capture/wlan_frame.h"

#include "capture/pcap.h"

namespace capture {

bool IsWlanLinkType(uint32_t linkType)
{
    return linkType == kPcapLinkTypeIeee80211 || linkType == kLinkTypeRadiotap;
}

std::string LinkTypeRefusal(uint32_t linkType)
{
    const char *name = LinkTypeName(linkType);
    return "link type " + std::to_string(linkType) + (name ? std::string(" (") + name + ")" : "") +
           " holds no 802.11 frames that zymwlan reads; it reads link types 105 (IEEE 802.11) "
           "and 127 (802.11 with radiotap header)";
}

bool FrameOfPacket(const Packet &packet, WlanFrame &out, std::string &error)
{
    out = WlanFrame();
    out.data = packet.data;
    out.size = packet.size;
    out.originalSize = packet.originalSize;
    if (packet.linkType != kLinkTypeRadiotap)
        return true;
    if (!ParseRadiotap(packet.data, packet.size, out.radiotap, error))
        return false;
    size_t header = out.radiotap.length;
    size_t fcs = out.radiotap.fcsAtEnd ? kFcsBytes : 0;
    out.hasRadiotap = true;
    out.data += header;
    out.size -= header;
    out.originalSize -= header;
    /* The FCS ends the frame on the wire; what the packet kept of it goes,
     * checked when it is all there. */
    if (fcs && out.originalSize >= fcs) {
        out.originalSize -= fcs;
        out.hasFcs = out.size >= out.originalSize + fcs;
        if (out.hasFcs)
            out.fcs = CheckFrame(out.data, out.originalSize);
        if (out.size > out.originalSize)
            out.size = out.originalSize;
    }
    return true;
}

}  // namespace capture
