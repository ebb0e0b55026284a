/* The three request envelopes, decoded strictly. */
#include <cstring>

#include "driver/driver.h"

namespace zymsim {

/* name NUL, then in the bsscfg form the 32-bit index, then the data. */
static bool DecodeVariableName(const uint8_t *bytes, size_t length, DriverRequest &out)
{
    // The search is bounded by length, so a name with no NUL, or no bytes at all, is rejected
    // instead of being read past the end.
    const uint8_t *nul = static_cast<const uint8_t *>(std::memchr(bytes, 0, length));
    if (!nul)
        return false;
    std::string name(bytes, nul);
    const uint8_t *rest = nul + 1;
    size_t restLength = length - (size_t)(rest - bytes);
    static const char kPrefix[] = "bsscfg:";
    if (name.compare(0, sizeof kPrefix - 1, kPrefix) == 0) {
        // The index must be complete, though nothing need follow it: after "bsscfg:x" and its NUL,
        // four bytes give an index and empty data.
        if (restLength < 4)
            return false;
        out.bsscfg = true;
        out.bssIndex = LoadLe32(rest);
        rest += 4;
        restLength -= 4;
        name.erase(0, sizeof kPrefix - 1);
    }
    out.name = name;
    // This points into the caller's request bytes, which must outlive out.
    out.data = rest;
    out.dataLength = (uint32_t)restLength;
    return true;
}

/* {direction, 0, marker, 24, code, parameter, 0} payload */
static bool DecodeCommand(const Bytes &in, bool isSet, DriverRequest &out)
{
    // The size test comes first because the caller guarantees 12 bytes, while these reads reach
    // byte 27.
    if (in.size() < kCommandHeaderSize || LoadLe32(&in[8]) != kRequestMarker ||
        LoadLe32(&in[12]) != kCommandHeaderWord || LoadLe32(&in[24]) != 0)
        return false;
    out.kind = RequestKind::Command;
    out.isSet = isSet;
    out.headerSize = kCommandHeaderSize;
    out.markerOffset = 8;
    out.commandCode = LoadLe32(&in[16]);
    out.parameter = LoadLe32(&in[20]);
    out.data = in.data() + kCommandHeaderSize;
    out.dataLength = (uint32_t)(in.size() - kCommandHeaderSize);
    return true;
}

/* {get, get code, total length, marker} name NUL parameters */
static bool DecodeVariableGet(const Bytes &in, DriverRequest &out)
{
    // The length word counts the header too: "ver" with its NUL makes 16 + 4 = 20.
    if (in.size() < kVariableGetHeaderSize || LoadLe32(&in[8]) != in.size() ||
        LoadLe32(&in[12]) != kRequestMarker)
        return false;
    out.kind = RequestKind::Variable;
    out.isSet = false;
    out.headerSize = kVariableGetHeaderSize;
    out.markerOffset = 12;
    return DecodeVariableName(in.data() + kVariableGetHeaderSize,
                              in.size() - kVariableGetHeaderSize, out);
}

/* {set, marker, set code} name NUL value */
static bool DecodeVariableSet(const Bytes &in, DriverRequest &out)
{
    // Reading bytes 8 to 11 is within bounds because DecodeDriverRequest has already required 12.
    if (LoadLe32(&in[8]) != kVariableSetCode)
        return false;
    out.kind = RequestKind::Variable;
    out.isSet = true;
    out.headerSize = kVariableSetHeaderSize;
    out.markerOffset = 4;
    return DecodeVariableName(in.data() + kVariableSetHeaderSize,
                              in.size() - kVariableSetHeaderSize, out);
}

bool DecodeDriverRequest(const Bytes &in, uint32_t outSize, DriverRequest &out)
{
    // Equal sizes also keep PlaceReply's outSize - headerSize from wrapping below zero, since each
    // envelope is at least as long as its header.
    if (in.size() != outSize || in.size() < kVariableSetHeaderSize)
        return false;
    uint32_t direction = LoadLe32(&in[0]);
    uint32_t second = LoadLe32(&in[4]);
    // The first two words select the envelope. After a false return, out may be partly filled and
    // must not be used.
    if (direction == kDirectionGet && second == kVariableGetCode)
        return DecodeVariableGet(in, out);
    if (direction == kDirectionSet && second == kRequestMarker)
        return DecodeVariableSet(in, out);
    if ((direction == kDirectionGet || direction == kDirectionSet) && second == 0)
        return DecodeCommand(in, direction == kDirectionSet, out);
    return false;
}

}  // namespace zymsim
