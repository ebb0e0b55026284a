/*
 * Reads single driver variables by name and decodes their replies. Plain word variables go through
 * ReadWord, while the BSS index of a link needs QueryBssVariable, which also sends the local
 * address. Each reader makes one request and keeps no state between calls.
 */
#include "core/bytes.h"
#include "driver/variables.h"
#include "transport/variables.h"

enum : uint32_t {
    kInterfaceReplySize = 20u /* "p2p_if": BSS configuration index, then 16 unused bytes */
};

static InternalResult ReadWord(const InterfaceContext *context, const char *name, uint32_t *value)
{
    uint8_t word[4];
    InternalResult result = QueryVariable(context, name, word, sizeof word);
    // A failed query leaves *value as it was, so callers must check the result before they use it.
    if (result.kind == kResultOk)
        *value = LoadLe32(word);
    return result;
}

InternalResult ReadVersionText(const InterfaceContext *context, uint8_t *text, uint32_t size)
{
    return QueryVariable(context, "ver", text, size);
}

InternalResult ReadDeviceBssIndex(const InterfaceContext *context, uint32_t *bssIndex)
{
    return ReadWord(context, "p2p_dev", bssIndex);
}

InternalResult ReadInterfaceBssIndex(const InterfaceContext *context,
                                     const uint8_t localInterfaceAddress[6], uint32_t *bssIndex)
{
    uint8_t link[kInterfaceReplySize];
    InternalResult result = QueryBssVariable(context, "p2p_if", localInterfaceAddress, 6, link,
                                             sizeof link);
    if (result.kind == kResultOk)
        *bssIndex = LoadLe32(link);
    return result;
}

InternalResult ReadAmpduMac(const InterfaceContext *context, uint32_t *value)
{
    return ReadWord(context, "ampdumac", value);
}
