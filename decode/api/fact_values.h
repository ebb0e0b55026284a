// Internal: filling the facts records' values from bytes.
#ifndef ZYMDECODE_FACT_VALUES_H
#define ZYMDECODE_FACT_VALUES_H

#include "api.h"

namespace zymdecode {

// The state of an item's fact from its body: cut (its declared length ran
// past the input), shorter than min, longer than max, or complete.
inline uint32_t StateOf(const Span &body, bool cut, size_t min, size_t max)
{
    if (cut)
        return ZymDecodeTruncated;
    if (body.size < min)
        return ZymDecodeMalformed;
    if (body.size > max)
        return ZymDecodeOverlong;
    return ZymDecodeComplete;
}

// Whether a value in state `next` replaces a fact in state `current`: an
// absent fact takes any, a partial one only a complete one.
bool Takes(uint32_t current, uint32_t next);

// The setters take the value only when Takes() says so.  Values of a fact
// that is malformed are left zero.
void SetNumber(ZymDecodeNumber &fact, uint32_t state, uint32_t value);
void SetAddress(ZymDecodeAddress &fact, uint32_t state, const Span &s, size_t at);
// Up to max bytes of s: more make a complete text overlong.
void SetText(ZymDecodeText &fact, uint32_t state, const Span &s, size_t max);
void SetDeviceType(ZymDecodeDeviceType &type, const Span &s, size_t at);
void SetChannel(ZymDecodeChannel &fact, uint32_t state, const Span &s);

// The description of a device that P2P Device Info and each client of P2P
// Group Info carry, from config methods to device name.
struct DeviceFacts {
    ZymDecodeNumber *configMethods;
    uint32_t *primaryTypeState;
    ZymDecodeDeviceType *primaryType;
    uint32_t *secondaryTypeState;  // null: not kept
    uint32_t *secondaryTypeCount;
    ZymDecodeDeviceType *secondaryTypes;
    ZymDecodeText *deviceName;
};
// From s[at] on, in an item whose state is `state`.
void ReadDeviceTail(const DeviceFacts &out, uint32_t state, const Span &s, size_t at);

}  // namespace zymdecode

#endif
