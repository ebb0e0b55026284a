// From sources to attribute streams: frames to their elements, vendor
// element bodies of one kind joined.
#include "api.h"

#include "../src/decoders.h"
#include "../src/tlv.h"

namespace zymdecode {

bool ValidSources(const ZymDecodeSource *sources, uint32_t count)
{
    if (count && !sources)
        return false;
    for (uint32_t i = 0; i < count; i++) {
        const ZymDecodeSource &s = sources[i];
        if (s.size != sizeof s || s.kind < ZymDecodeFrame || s.kind > ZymDecodeWpsAttributes)
            return false;
        if (s.length && !s.data)
            return false;
    }
    return true;
}

namespace {

// The bodies of one kind's elements, in order; copied only when there are
// two or more.
class Joined {
  public:
    void Add(const Span &body)
    {
        if (pieces_++ == 0) {
            first_ = body;
            return;
        }
        if (pieces_ == 2)
            bytes_.assign(first_.data, first_.data + first_.size);
        bytes_.insert(bytes_.end(), body.data, body.data + body.size);
    }
    void Flush(Attributes kind, StreamVisitor &visitor)
    {
        if (pieces_ == 1)
            visitor.Visit(kind, first_);
        if (pieces_ > 1)
            visitor.Visit(kind, Span{bytes_.data(), bytes_.size(), 0});
        pieces_ = 0;
        bytes_.clear();
    }

  private:
    size_t pieces_ = 0;
    Span first_;
    std::vector<uint8_t> bytes_;
};

// The attribute streams facts are read from, by their format.
struct StreamKind {
    const TlvFormat *format;
    Attributes kind;
};
const StreamKind kStreamKinds[] = {
    {&kP2pFormat, Attributes::P2p}, {&kWpsFormat, Attributes::Wps}, {&kWfdFormat, Attributes::Wfd}};
constexpr size_t kKinds = sizeof kStreamKinds / sizeof *kStreamKinds;

class Joiner {
  public:
    // One element body (for id 221 from the OUI on); a body cut short joins as it is.
    void Element(unsigned id, const Span &body)
    {
        const VendorKind *vendor = id == 221 ? VendorKindOf(body) : nullptr;
        if (Joined *joined = vendor ? Of(vendor->attributes) : nullptr)
            joined->Add(body.From(kVendorHeader));
    }
    void Stream(const Span &s)
    {
        ForEachTlvItem(s, kElementHeader, [this](const TlvItem &e) { Element(e.id, e.body); });
    }
    void Flush(StreamVisitor &visitor)
    {
        for (size_t i = 0; i < kKinds; i++)
            joined_[i].Flush(kStreamKinds[i].kind, visitor);
    }

  private:
    // The bodies joined for a format, or null when facts are not read from it.
    Joined *Of(const TlvFormat *format)
    {
        for (size_t i = 0; i < kKinds; i++)
            if (kStreamKinds[i].format == format)
                return &joined_[i];
        return nullptr;
    }

    Joined joined_[kKinds];
};

Span SourceSpan(const ZymDecodeSource &s)
{
    return Span{s.data, s.length, 0};
}

// One frame's or element stream's elements, vendor bodies joined by kind.
void VisitElements(const Span &s, StreamVisitor &visitor)
{
    Joiner stream;
    stream.Stream(s);
    stream.Flush(visitor);
}

// The ZymDecodeElement sources among these, as one stream.
void VisitSingles(const ZymDecodeSource *sources, uint32_t count, StreamVisitor &visitor)
{
    Joiner singles;
    for (uint32_t i = 0; i < count; i++)
        if (sources[i].kind == ZymDecodeElement)
            singles.Element(sources[i].elementId, SourceSpan(sources[i]));
    singles.Flush(visitor);
}

}  // namespace

void VisitStreams(const ZymDecodeSource *sources, uint32_t count, StreamVisitor &visitor)
{
    bool singlesDone = false;  // the ZymDecodeElement sources: one stream, at the first
    for (uint32_t i = 0; i < count; i++) {
        const ZymDecodeSource &src = sources[i];
        Span s = SourceSpan(src);
        switch (src.kind) {
        case ZymDecodeP2pAttributes:
            visitor.Visit(Attributes::P2p, s);
            break;
        case ZymDecodeWpsAttributes:
            visitor.Visit(Attributes::Wps, s);
            break;
        case ZymDecodeElements:
            VisitElements(s, visitor);
            break;
        case ZymDecodeFrame:
            if (size_t at = FrameElementsAt(s))
                VisitElements(s.From(at), visitor);
            break;
        case ZymDecodeElement:
            if (!singlesDone)
                VisitSingles(sources + i, count - i, visitor);
            singlesDone = true;
            break;
        }
    }
}

}  // namespace zymdecode
