/* The installed decoding library: a probe request with a P2P element gives
 * the sender's device name as a fact and in the frame's summary line. */
#include <stdio.h>
#include <string.h>

#include "zymdecode.h"

int main(void)
{
    static const uint8_t frame[] = {
        0x40, 0x00, 0x00, 0x00,                               /* probe request, duration 0 */
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff,                   /* destination */
        0x02, 0x11, 0x22, 0x33, 0x44, 0x55,                   /* source */
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff,                   /* BSSID */
        0x00, 0x00,                                           /* sequence control */
        0x00, 0x00,                                           /* wildcard SSID */
        0xdd, 0x23, 0x50, 0x6f, 0x9a, 0x09,                   /* P2P element */
        0x0d, 0x1c, 0x00,                                     /* device info, 28 bytes */
        0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01, 0x88,       /* device address, config methods */
        0x00, 0x0a, 0x00, 0x50, 0xf2, 0x04, 0x00, 0x05, 0x00, /* device type, no secondary */
        0x10, 0x11, 0x00, 0x07, 'P',  'h',  'o',  'n',  'e',  '-', 'A'};
    ZymDecodeSource source = {sizeof source, ZymDecodeFrame, 0, frame, sizeof frame};
    ZymDecodePeerFacts facts;
    ZymDecodeTree *tree;
    char line[128];
    memset(&facts, 0, sizeof facts);
    facts.size = sizeof facts;
    if (ZymDecodeReadPeerFacts(&source, 1, &facts) != ZymDecodeSuccess ||
        ZymDecodeTreeCreate(&source, &tree) != ZymDecodeSuccess)
        return 1;
    ZymDecodeStatus status = ZymDecodeTreeSummary(tree, line, sizeof line, NULL);
    ZymDecodeTreeDestroy(tree);
    printf("%s; %s (%s)\n", line, facts.deviceName.text, facts.primaryType.name);
    return status == ZymDecodeSuccess && strcmp(line, "probe request, \"Phone-A\"") == 0 &&
                   strcmp(facts.deviceName.text, "Phone-A") == 0 &&
                   strcmp(facts.primaryType.name, "Telephone: smartphone dual mode") == 0
               ? 0
               : 1;
}
