/* The 802.11 frame inside a captured packet, by the packet's link type. */
#ifndef ZYMWLAN_WLAN_FRAME_H
#define ZYMWLAN_WLAN_FRAME_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "capture/capture_reader.h"
#include "capture/frame_check.h"
#include "capture/radiotap.h"

namespace capture {

const uint32_t kLinkTypeRadiotap = 127;

struct WlanFrame {
    const uint8_t *data = nullptr; /* MAC header first, no FCS */
    size_t size = 0;
    size_t originalSize = 0;
    bool hasRadiotap = false;
    Radiotap radiotap;
    bool hasFcs = false; /* the packet holds the frame's FCS whole: `fcs` checks it */
    FrameCheck fcs;
};

/* True for the link types whose packets hold 802.11 frames. */
bool IsWlanLinkType(uint32_t linkType);
/* "link type 1 (Ethernet) holds no 802.11 frames; ..." */
std::string LinkTypeRefusal(uint32_t linkType);
/* Why the packets of `packet`'s interface are not read: its link type, or
 * for 802.11 frames without a radio header an FCS length (if_fcslen) other
 * than none or 4 bytes; "" when they are. */
std::string PacketRefusal(const Packet &packet);
/* The frame of a packet that PacketRefusal accepts, its FCS taken off the
 * end where the radiotap header or, without one, the interface says it is
 * there; false
 * with `error` set when its radiotap header is damaged. */
bool FrameOfPacket(const Packet &packet, WlanFrame &out, std::string &error);

}  // namespace capture

#endif
