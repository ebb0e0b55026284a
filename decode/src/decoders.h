// Internal: the decoders of one kind of stream or item, as the others call them.
#ifndef ZYMDECODE_DECODERS_H
#define ZYMDECODE_DECODERS_H

#include "bytes.h"

namespace zymdecode {

// Streams: append one field per item of s to parent.
void DecodeElementStream(Field &parent, const Span &s);
void DecodeP2pStream(Field &parent, const Span &s);
void DecodeWpsStream(Field &parent, const Span &s);
void DecodeWfdStream(Field &parent, const Span &s);

// A top-level result: the fields of one stream over all of data.
Field DecodeTopLevel(const uint8_t *data, size_t size, const char *key, const char *name,
                     void (*stream)(Field &parent, const Span &s));

// Where the elements of a management frame begin; 0 when it carries none
// (or is cut before them).
size_t FrameElementsAt(const Span &s);

// Item bodies.
void P2pDeviceInfo(Field &item, const Span &body);
void P2pGroupInfo(Field &item, const Span &body);
void VendorElement(Field &item, const Span &body);

// The vendor elements whose bodies continue from one to the next.
struct JoinedKind {
    const char *key;
    void (*stream)(Field &parent, const Span &s);
};
extern const JoinedKind kJoinedKinds[3];
// Bytes of a vendor element's body before its attributes: OUI and type.
constexpr size_t kVendorHeader = 4;

}  // namespace zymdecode

#endif
