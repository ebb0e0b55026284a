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

std::string PacketRefusal(const Packet &packet)
{
    if (!IsWlanLinkType(packet.linkType))
        return LinkTypeRefusal(packet.linkType);
    if (packet.linkType == kPcapLinkTypeIeee80211 && packet.fcsLength > 0 &&
        packet.fcsLength != (int)kFcsBytes)
        return "its packets end in an FCS of " + std::to_string(packet.fcsLength) +
               " bytes (if_fcslen), where an 802.11 frame's is " + std::to_string(kFcsBytes);
    return std::string();
}

namespace {

/* The FCS ends the frame on the wire; what the packet kept of it goes,
 * checked when it is all there. */
void TakeFcs(WlanFrame &out)
{
    if (out.originalSize < kFcsBytes)
        return;
    out.originalSize -= kFcsBytes;
    out.hasFcs = out.size >= out.originalSize + kFcsBytes;
    if (out.hasFcs)
        out.fcs = CheckFrame(out.data, out.originalSize);
    if (out.size > out.originalSize)
        out.size = out.originalSize;
}

}  // namespace

bool FrameOfPacket(const Packet &packet, WlanFrame &out, std::string &error)
{
    out = WlanFrame();
    out.data = packet.data;
    out.size = packet.size;
    out.originalSize = packet.originalSize;
    /* Behind a radiotap header its flags tell, as tshark reads them. */
    bool fcs = packet.fcsLength == (int)kFcsBytes;
    if (packet.linkType == kLinkTypeRadiotap) {
        if (!ParseRadiotap(packet.data, packet.size, out.radiotap, error))
            return false;
        size_t header = out.radiotap.length;
        fcs = out.radiotap.fcsAtEnd;
        out.hasRadiotap = true;
        out.data += header;
        out.size -= header;
        out.originalSize -= header;
    }
    if (fcs)
        TakeFcs(out);
    return true;
}

}  // namespace capture
