// The installed frame decoder: a probe request with a P2P element decodes to
// its subtype and the sender's device name.
#include <cstdio>
#include <cstring>

#include "zymdecode.h"

int main()
{
    const unsigned char frame[] = {
        0x40, 0x00, 0x00, 0x00,                          // probe request, duration 0
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff,              // destination
        0x02, 0x11, 0x22, 0x33, 0x44, 0x55,              // source
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff,              // BSSID
        0x00, 0x00,                                      // sequence control
        0x00, 0x00,                                      // wildcard SSID
        0xdd, 0x23, 0x50, 0x6f, 0x9a, 0x09,              // P2P element
        0x0d, 0x1c, 0x00,                                // device info, 28 bytes
        0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01, 0x88,  // device address, config methods
        0x00, 0x0a, 0x00, 0x50, 0xf2, 0x04, 0x00, 0x05, 0x00,  // device type, no secondary
        0x10, 0x11, 0x00, 0x07, 'P', 'h', 'o', 'n', 'e', '-', 'A'};
    zymdecode::Field tree = zymdecode::DecodeFrame(frame, sizeof frame);
    std::string line = zymdecode::FrameSummary(tree);
    std::printf("%s\n", line.c_str());
    return line == "probe request, \"Phone-A\"" ? 0 : 1;
}
