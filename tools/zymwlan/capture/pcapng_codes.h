/* The pcapng block types and option codes that the reader and writer use. */
#ifndef ZYMWLAN_PCAPNG_CODES_H
#define ZYMWLAN_PCAPNG_CODES_H

#include <cstdint>

namespace capture {
namespace pcapng {

const uint32_t kSectionBlock = 0x0A0D0D0Au;
const uint32_t kByteOrderMagic = 0x1A2B3C4Du;
const uint32_t kInterfaceBlock = 1;
const uint32_t kObsoletePacketBlock = 2;
const uint32_t kSimplePacketBlock = 3;
const uint32_t kEnhancedPacketBlock = 6;

const uint16_t kOptEnd = 0;
const uint16_t kOptComment = 1;
const uint16_t kShbUserApplication = 4;
const uint16_t kIfName = 2;
const uint16_t kIfDescription = 3;
const uint16_t kIfTsResolution = 9;
const uint16_t kIfFcsLength = 13;
const uint16_t kIfTsOffset = 14;
const uint16_t kEpbFlags = 2;

}  // namespace pcapng
}  // namespace capture

#endif
