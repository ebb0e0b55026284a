// Internal: the decoders of one kind of stream or item, as the others call them.
#ifndef ZYMDECODE_DECODERS_H
#define ZYMDECODE_DECODERS_H

#include "bytes.h"

namespace zymdecode {

// Streams: append one field per item of s to parent.
using Stream = void (*)(Item parent, const Span &s);
void DecodeElementStream(Item parent, const Span &s);
void DecodeP2pStream(Item parent, const Span &s);
void DecodeWpsStream(Item parent, const Span &s);
void DecodeWfdStream(Item parent, const Span &s);

// A top-level result: the fields of one stream over all of data.
Tree DecodeTopLevel(const uint8_t *data, size_t size, const char *key, const char *name,
                    Stream stream);

// Where the elements of a management frame begin; 0 when it carries none
// (or is cut before them).
size_t FrameElementsAt(const Span &s);

// A fixed field of n bytes of s at `at` shown by `format`, `at` moved past
// it; or what is left of it marked truncated, and the frame with it: false.
using Format = std::string (*)(const Span &s, size_t at);
bool Fixed(Item frame, const Span &s, size_t &at, size_t n, const char *key, const char *name,
           Format format);
// Formats of fixed fields: a byte, a little-endian 16-bit number, one in TU.
std::string Byte(const Span &s, size_t at);
std::string U16(const Span &s, size_t at);
std::string TimeUnits(const Span &s, size_t at);

// The body of a GAS public action frame (`action` 10 to 13) from its dialog
// token on, with the ANQP elements of its query or response.
void GasFrame(Item frame, const Span &s, size_t at, unsigned action);

// The device description of P2P Device Info (after its address) and of each
// client of P2P Group Info (after kClientFixed bytes): config methods, primary
// device type and the count of secondary types (kDeviceFixed bytes), the
// secondary types, then the name as a WPS attribute (kNameHeader bytes of
// type and length before it).
constexpr size_t kDeviceFixed = 11;
constexpr size_t kNameHeader = 4;
// A client's device and interface addresses and device capability.
constexpr size_t kClientFixed = 13;

// Item bodies.
void P2pDeviceInfo(Item item, const Span &body);
void P2pGroupInfo(Item item, const Span &body);
void VendorElement(Item item, const Span &body);

// A kind of vendor element, by its OUI and type.  The bodies of those that
// are attribute streams may continue from one element to the next.
struct TlvFormat;
struct VendorKind {
    uint32_t ouiType;  // OUI and type, as a big-endian number
    const char *key;
    const char *name;
    Stream stream;                // null: shown as its bytes
    const TlvFormat *attributes;  // the format of a stream of attributes, or null
};
// The kind of a vendor element's body (from the OUI on), or null.
const VendorKind *VendorKindOf(const Span &body);
// Bytes of a vendor element's body before its attributes: OUI and type.
constexpr size_t kVendorHeader = 4;

}  // namespace zymdecode

#endif
