/*
 * Links against a packaged import library of ZYMDECODE.dll (no C runtime:
 * the entry point is probe) and calls every export through it with arguments
 * that the library refuses or answers without input.  Exit status 0, or the
 * ordinal of the first export that did not answer as expected.
 */
#include "zymdecode.h"

#define EXPECT(ordinal, condition) \
    if (!(condition))              \
    return ordinal

int probe(void)
{
    const char *name = ZymDecodeStatusName(ZymDecodeBufferTooSmall);
    const char *bit = ZymDecodeBitName(ZymDecodeConfigMethodBits, 7);
    const char *ok = ZymDecodeFieldStatusName(ZymDecodeFieldOk);
    uint32_t index = 0;

    EXPECT(1, name && name[9] == 'B');
    EXPECT(2, ZymDecodeReadPeerFacts(NULL, 0, NULL) == ZymDecodeInvalidParameter);
    EXPECT(3, ZymDecodeReadGroupClient(NULL, 0, 0, NULL) == ZymDecodeInvalidParameter);
    EXPECT(4, bit && bit[0] == 'p');
    EXPECT(5, ok && ok[0] == 'o');
    EXPECT(6, ZymDecodeTreeCreate(NULL, NULL) == ZymDecodeInvalidParameter);
    EXPECT(7, ZymDecodeTreeDestroy(NULL) == ZymDecodeSuccess);
    EXPECT(8, ZymDecodeTreeFieldCount(NULL, &index) == ZymDecodeInvalidParameter);
    EXPECT(9, ZymDecodeTreeGetField(NULL, 0, NULL) == ZymDecodeInvalidParameter);
    EXPECT(10, ZymDecodeTreeFind(NULL, "device_name", 0, &index) == ZymDecodeInvalidParameter);
    EXPECT(11, ZymDecodeTreeSummary(NULL, NULL, 0, NULL) == ZymDecodeInvalidParameter);
    EXPECT(12, ZymDecodeTreeGetText(NULL, 0, NULL, NULL) == ZymDecodeInvalidParameter);
    EXPECT(13, ZymDecodeTreeGetSummaryParts(NULL, NULL) == ZymDecodeInvalidParameter);
    EXPECT(14, ZymDecodeTextDisplay(NULL, NULL, 0, NULL) == ZymDecodeInvalidParameter);
    return 0;
}
