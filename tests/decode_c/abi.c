/* The records of zymdecode.h have the documented layout on x86 and x64. */
#include <stddef.h>

#include "zymdecode.h"

/* Fixes the binary layout of the library's public records at compile time, so that a moved field
   or a changed size stops the build. AT checks one field's offset and SIZE a whole record; both
   choose between their two numbers by pointer size, 4 bytes taking the first and any other the
   second. A small C function at the end then uses the records as a caller would. */
#define AT(type, field, x86, x64) \
    _Static_assert(offsetof(type, field) == (sizeof(void *) == 4 ? (x86) : (x64)), #type "." #field)
#define SIZE(type, x86, x64) \
    _Static_assert(sizeof(type) == (sizeof(void *) == 4 ? (x86) : (x64)), "sizeof " #type)

/* On x64 the pointer must start on a multiple of 8, so data moves from 12 to 16, and the 28 bytes
   used are padded to 32. */
SIZE(ZymDecodeSource, 20, 32);
AT(ZymDecodeSource, kind, 4, 4);
AT(ZymDecodeSource, elementId, 8, 8);
AT(ZymDecodeSource, data, 12, 16);
AT(ZymDecodeSource, length, 16, 24);

/* Without pointers the layout is the same on both: raw has 64 bytes from 12 to 76, and text the
   remaining 260. */
SIZE(ZymDecodeText, 336, 336);
AT(ZymDecodeText, flags, 4, 4);
AT(ZymDecodeText, rawLength, 8, 8);
AT(ZymDecodeText, raw, 12, 12);
AT(ZymDecodeText, text, 76, 76);
SIZE(ZymDecodeNumber, 8, 8);
SIZE(ZymDecodeAddress, 12, 12);
AT(ZymDecodeAddress, address, 4, 4);
SIZE(ZymDecodeDeviceType, 72, 72);
AT(ZymDecodeDeviceType, subcategory, 2, 2);
AT(ZymDecodeDeviceType, oui, 4, 4);
AT(ZymDecodeDeviceType, name, 8, 8);
SIZE(ZymDecodeChannel, 12, 12);
AT(ZymDecodeChannel, country, 4, 4);
AT(ZymDecodeChannel, operatingClass, 7, 7);
AT(ZymDecodeChannel, channel, 8, 8);

/* Embedded records make these offsets depend on the sizes above: deviceName at 16 plus 336 gives
   configMethods at 352. The secondary types span 1020 - 444 = 576 bytes, room for 8 entries of 72. */
SIZE(ZymDecodePeerFacts, 2820, 2820);
AT(ZymDecodePeerFacts, deviceAddress, 4, 4);
AT(ZymDecodePeerFacts, deviceName, 16, 16);
AT(ZymDecodePeerFacts, configMethods, 352, 352);
AT(ZymDecodePeerFacts, primaryTypeState, 360, 360);
AT(ZymDecodePeerFacts, primaryType, 364, 364);
AT(ZymDecodePeerFacts, secondaryTypeState, 436, 436);
AT(ZymDecodePeerFacts, secondaryTypeCount, 440, 440);
AT(ZymDecodePeerFacts, secondaryTypes, 444, 444);
AT(ZymDecodePeerFacts, deviceCapability, 1020, 1020);
AT(ZymDecodePeerFacts, groupCapability, 1028, 1028);
AT(ZymDecodePeerFacts, intent, 1036, 1036);
AT(ZymDecodePeerFacts, tieBreaker, 1044, 1044);
AT(ZymDecodePeerFacts, groupOwnerAddress, 1052, 1052);
AT(ZymDecodePeerFacts, groupSsid, 1064, 1064);
AT(ZymDecodePeerFacts, clientCount, 1400, 1400);
AT(ZymDecodePeerFacts, listenChannel, 1408, 1408);
AT(ZymDecodePeerFacts, operatingChannel, 1420, 1420);
AT(ZymDecodePeerFacts, manufacturer, 1432, 1432);
AT(ZymDecodePeerFacts, modelName, 1768, 1768);
AT(ZymDecodePeerFacts, modelNumber, 2104, 2104);
AT(ZymDecodePeerFacts, serialNumber, 2440, 2440);
AT(ZymDecodePeerFacts, uuidState, 2776, 2776);
AT(ZymDecodePeerFacts, uuid, 2780, 2780);
AT(ZymDecodePeerFacts, displayInfo, 2796, 2796);
AT(ZymDecodePeerFacts, displayControlPort, 2804, 2804);
AT(ZymDecodePeerFacts, displayThroughput, 2812, 2812);

SIZE(ZymDecodeGroupClient, 460, 460);
AT(ZymDecodeGroupClient, state, 4, 4);
AT(ZymDecodeGroupClient, deviceAddress, 8, 8);
AT(ZymDecodeGroupClient, interfaceAddress, 20, 20);
AT(ZymDecodeGroupClient, deviceCapability, 32, 32);
AT(ZymDecodeGroupClient, configMethods, 40, 40);
AT(ZymDecodeGroupClient, primaryTypeState, 48, 48);
AT(ZymDecodeGroupClient, primaryType, 52, 52);
AT(ZymDecodeGroupClient, deviceName, 124, 124);

/* Four pointers add 16 bytes on x64 and the gap before key adds 4, which turns 44 into 64. */
SIZE(ZymDecodeField, 44, 64);
AT(ZymDecodeField, key, 4, 8);
AT(ZymDecodeField, name, 8, 16);
AT(ZymDecodeField, value, 12, 24);
AT(ZymDecodeField, offset, 16, 32);
AT(ZymDecodeField, length, 20, 36);
AT(ZymDecodeField, raw, 24, 40);
AT(ZymDecodeField, rawLength, 28, 48);
AT(ZymDecodeField, status, 32, 52);
AT(ZymDecodeField, depth, 36, 56);
AT(ZymDecodeField, parent, 40, 60);
SIZE(ZymDecodeSummaryParts, 20, 20);
AT(ZymDecodeSummaryParts, deviceName, 16, 16);

/* A C caller's view: records initialised the C way, every function reachable. */
int zymdecode_abi_c(void)
{
    /* The first member carries the record's size; C sets the remaining members to zero. */
    ZymDecodePeerFacts facts = {sizeof facts};
    ZymDecodeSource source = {sizeof source, ZymDecodeP2pAttributes, 0, NULL, 0};
    return (int)ZymDecodeReadPeerFacts(&source, 1, &facts) + (int)facts.deviceName.state;
}
