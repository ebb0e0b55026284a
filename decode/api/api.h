// Internal: the C library's view of its sources, shared by its entry points.
#ifndef ZYMDECODE_API_H
#define ZYMDECODE_API_H

#include <vector>

#include "../src/bytes.h"
#include "zymdecode.h"

namespace zymdecode {

// The attribute streams that facts are read from.
enum class Attributes {
    P2p,
    Wps,
    Wfd
};

// Receives each attribute stream of a set of sources, in source order.
class StreamVisitor {
  public:
    virtual void Visit(Attributes kind, const Span &stream) = 0;

  protected:
    ~StreamVisitor() = default;
};

// Whether the sources (and their count) are well-formed arguments.
bool ValidSources(const ZymDecodeSource *sources, uint32_t count);

// Gives every attribute stream of the sources to visitor: record blocks as
// they are, vendor element bodies of one kind joined per element stream and
// across all the single-element sources.  May throw std::bad_alloc.
void VisitStreams(const ZymDecodeSource *sources, uint32_t count, StreamVisitor &visitor);

}  // namespace zymdecode

#endif
