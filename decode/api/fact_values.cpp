/*
 * Fills single facts of a record from raw attribute bytes, each fact being a value with a state
 * that tells how much of it was there. The setters for numbers, addresses, texts and channels
 * first ask Takes, so a complete value once stored is not replaced by a later one. ReadDeviceTail
 * builds on them: it walks a device description from config methods to device name and marks the
 * part that the bytes end inside of as truncated.
 */
#include "fact_values.h"

#include <cstring>

#include "../src/decoders.h"
#include "../src/names.h"
#include "../src/tlv.h"

namespace zymdecode {

bool Takes(uint32_t current, uint32_t next)
{
    return current == ZymDecodeAbsent ||
           (current != ZymDecodeComplete && next == ZymDecodeComplete);
}

// Truncated and overlong facts still carry what was read; only a malformed one has its value
// zeroed.
static bool HasValue(uint32_t state)
{
    return state != ZymDecodeMalformed;
}

void SetNumber(ZymDecodeNumber &fact, uint32_t state, uint32_t value)
{
    if (!Takes(fact.state, state))
        return;
    fact.state = state;
    fact.value = HasValue(state) ? value : 0;
}

void SetAddress(ZymDecodeAddress &fact, uint32_t state, const Span &s, size_t at)
{
    if (!Takes(fact.state, state))
        return;
    Span a = s.Sub(at, 6);
    // An item can be complete by its own length and still end inside the address. Part of an
    // address is not stored: with 4 bytes left the fact gets its state and six zero bytes.
    if (a.size < 6 && state == ZymDecodeComplete)
        state = ZymDecodeMalformed;
    fact = ZymDecodeAddress{};
    fact.state = state;
    if (a.size == 6 && HasValue(state))
        std::memcpy(fact.address, a.data, 6);
}

void SetText(ZymDecodeText &fact, uint32_t state, const Span &s, size_t max)
{
    if (!Takes(fact.state, state))
        return;
    // With max 32, a complete text of 40 bytes becomes overlong and keeps at most its first 32. A
    // text that is already truncated stays truncated, though it is shortened in the same way.
    if (s.size > max && state == ZymDecodeComplete)
        state = ZymDecodeOverlong;
    Span kept = HasValue(state) ? s.Sub(0, max < ZYMDECODE_TEXT_RAW ? max : ZYMDECODE_TEXT_RAW)
                                : Span{};
    fact.state = state;
    fact.flags = 0;
    fact.rawLength = uint32_t(kept.size);
    if (kept.size)
        std::memcpy(fact.raw, kept.data, kept.size);
    size_t out = 0;
    char escape[5];
    for (size_t i = 0; i < kept.size;) {
        size_t run = 0;
        while (i + run < kept.size && PlainText(kept.data[i + run]))
            run++;
        if (run) {
            std::memcpy(fact.text + out, kept.data + i, run);
            out += run;
            i += run;
            continue;
        }
        TextPiece piece = NextTextPiece(kept, i, escape);
        std::memcpy(fact.text + out, piece.text, piece.size);  // at most 4 per byte: it fits
        out += piece.size;
        i += piece.used;
        if (piece.escaped)
            fact.flags |= ZYMDECODE_TEXT_ESCAPED;
    }
    fact.text[out] = '\0';
}

static char *Append(char *at, const char *end, const char *text)
{
    while (*text && at < end)
        *at++ = *text++;
    return at;
}

// Reads eight bytes from `at` (category 2, OUI 4, subcategory 2) without checking, so the caller
// must make sure that s holds them.
void SetDeviceType(ZymDecodeDeviceType &type, const Span &s, size_t at)
{
    type.category = s.Be16(at);
    std::memcpy(type.oui, s.data + at + 2, 4);
    type.subcategory = s.Be16(at + 6);
    DeviceTypeNames names = NameDeviceType(type.category, s.Be32(at + 2), type.subcategory);
    // `end` leaves one byte for the NUL; a name that does not fit is cut there.
    char *out = type.name, *end = type.name + sizeof type.name - 1;
    if (names.category)
        out = Append(out, end, names.category);
    if (names.sub)
        out = Append(Append(out, end, ": "), end, names.sub);
    *out = '\0';
}

void SetChannel(ZymDecodeChannel &fact, uint32_t state, const Span &s)
{
    if (!Takes(fact.state, state))
        return;
    fact = ZymDecodeChannel{};
    fact.state = state;
    // A short body leaves its state on a zeroed fact, with no part of the channel filled in.
    if (s.size < 5)
        return;
    std::memcpy(fact.country, s.data, 3);
    fact.operatingClass = s.U8(3);
    fact.channel = s.U8(4);
}

// The longest device name: WPS Device Name's limit.
static size_t NameMax()
{
    return Row<kWpsFormat, 0x1011>().max;
}

static void SetPrimaryType(const DeviceFacts &out, uint32_t state, const Span &s, size_t at)
{
    if (!Takes(*out.primaryTypeState, state))
        return;
    *out.primaryTypeState = state;
    SetDeviceType(*out.primaryType, s, at);
}

static void SetSecondaryTypes(const DeviceFacts &out, uint32_t state, const Span &s, size_t at,
                              size_t count)
{
    if (!out.secondaryTypeState || !Takes(*out.secondaryTypeState, state))
        return;
    // The caller has checked that s reaches `at`, or the subtraction would wrap. With count 3 and
    // 20 bytes left, two whole types are present.
    size_t present = (s.size - at) / 8 < count ? (s.size - at) / 8 : count;
    size_t kept = present < ZYMDECODE_MAX_SECONDARY_TYPES ? present : ZYMDECODE_MAX_SECONDARY_TYPES;
    // The caller passes truncated when bytes are missing, so a complete list that keeps fewer than
    // count was cut by the array's capacity.
    if (kept < count && state == ZymDecodeComplete)
        state = ZymDecodeOverlong;
    *out.secondaryTypeState = state;
    *out.secondaryTypeCount = uint32_t(kept);
    for (size_t i = 0; i < kept; i++)
        SetDeviceType(out.secondaryTypes[i], s, at + 8 * i);
}

void ReadDeviceTail(const DeviceFacts &out, uint32_t state, const Span &s, size_t at)
{
    const uint32_t past = ZymDecodeTruncated;  // what the bytes end inside of
    if (s.size < at + 2)
        return SetNumber(*out.configMethods, past, 0);
    SetNumber(*out.configMethods, state, s.Be16(at));
    if (s.size < at + 10) {
        if (Takes(*out.primaryTypeState, past))
            *out.primaryTypeState = past;
        return;
    }
    SetPrimaryType(out, state, s, at + 2);
    if (s.size < at + kDeviceFixed)
        return SetText(*out.deviceName, past, Span{}, 0);
    size_t count = s.U8(at + 10);
    at += kDeviceFixed;
    if (count)
        SetSecondaryTypes(out, s.size - at < 8 * count ? past : state, s, at, count);
    // For a cut list this passes the end of s, so the next check marks the name truncated instead
    // of reading it.
    at += 8 * count;
    if (s.size < at + kNameHeader)
        return SetText(*out.deviceName, past, Span{}, 0);
    size_t length = s.Be16(at + 2);
    Span name = s.Sub(at + kNameHeader, length);
    SetText(*out.deviceName, name.size < length ? past : state, name, NameMax());
}

}  // namespace zymdecode
