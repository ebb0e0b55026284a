// Peer facts straight from the attribute streams, without a tree of fields:
// the decoder's walker gives the items, its rows their sizes.
#include <cstring>
#include <new>

#include "../src/decoders.h"
#include "../src/tlv.h"
#include "fact_values.h"

namespace zymdecode {
namespace {

// The fact states as plain numbers.
constexpr uint32_t kComplete = ZymDecodeComplete, kTruncated = ZymDecodeTruncated,
                   kMalformed = ZymDecodeMalformed, kOverlong = ZymDecodeOverlong;

// Whether an item's declared length ran past the end of its stream.
bool Cut(const TlvItem &a)
{
    // The walker hands over only the bytes that exist, so a body shorter than its declared length
    // means that the stream ended inside the item.
    return a.body.size < a.length;
}

// The state of an item's fact by its row's sizes.
uint32_t StateOf(const TlvItem &a, const ItemDef &row)
{
    return StateOf(a.body, Cut(a), row.min, row.max);
}

DeviceFacts OwnDevice(ZymDecodePeerFacts &f)
{
    return {&f.configMethods,      &f.primaryTypeState, &f.primaryType, &f.secondaryTypeState,
            &f.secondaryTypeCount, f.secondaryTypes,    &f.deviceName};
}

// Marks the facts of a Device Info that is too short to read. No bytes are passed on, and facts
// that an earlier attribute already gave stay as they are, because Takes is asked for each.
void MarkDevice(const DeviceFacts &out, uint32_t state)
{
    SetNumber(*out.configMethods, state, 0);
    if (Takes(*out.primaryTypeState, state))
        *out.primaryTypeState = state;
    SetText(*out.deviceName, state, Span{}, 0);
}

// The clients of P2P Group Info: calls on(descriptor, state) for each, and
// returns how many there are and whether the last was cut.
template <typename On>
size_t ForEachClient(const Span &b, On on)
{
    // Each descriptor is a length byte and that many bytes. With a length of 30 and only 10 bytes
    // left, on() gets those 10 as truncated and the walk ends. A length of 0 still counts as a
    // client, a malformed one, and moves on by one byte, so the loop always ends.
    size_t count = 0;
    for (size_t at = 0; at < b.size; count++) {
        size_t length = b.U8(at);
        Span d = b.Sub(at + 1, length);
        on(d, d.size < length ? kTruncated
                              : StateOf(d, false, kClientFixed + kDeviceFixed + kNameHeader, kAny));
        at += 1 + d.size;
    }
    return count;
}

template <unsigned id>
const ItemDef &P2pRow()
{
    return Row<kP2pFormat, id>();
}
template <unsigned id>
const ItemDef &WpsRow()
{
    return Row<kWpsFormat, id>();
}

void P2pFact(ZymDecodePeerFacts &f, const TlvItem &a)
{
    const Span &b = a.body;
    switch (a.id) {
    case 2: {  // P2P Capability
        uint32_t state = StateOf(a, P2pRow<2>());
        SetNumber(f.deviceCapability, state, b.size >= 1 ? b.U8(0) : 0);
        // The two bytes are judged apart: a body declared as 2 bytes but cut after 1 gives a
        // truncated device capability with its value, and a malformed group capability of 0.
        SetNumber(f.groupCapability, b.size >= 2 ? state : kMalformed, b.size >= 2 ? b.U8(1) : 0);
        break;
    }
    case 4: {  // Group Owner Intent
        uint32_t state = StateOf(a, P2pRow<4>());
        // One byte carries both facts, the intent in the upper seven bits and the tie breaker in
        // the lowest: 0x1D gives intent 14 and tie breaker 1.
        SetNumber(f.intent, state, b.size ? b.U8(0) >> 1 : 0);
        SetNumber(f.tieBreaker, state, b.size ? b.U8(0) & 1 : 0);
        break;
    }
    case 6:
        SetChannel(f.listenChannel, StateOf(a, P2pRow<6>()), b);
        break;
    case 17:
        SetChannel(f.operatingChannel, StateOf(a, P2pRow<17>()), b);
        break;
    case 13: {  // P2P Device Info
        uint32_t state = StateOf(a, P2pRow<13>());
        if (state == kMalformed)
            return MarkDevice(OwnDevice(f), state);
        // A truncated Device Info still comes this far, and gives each part that its bytes reach.
        SetAddress(f.deviceAddress, state, b, 0);
        ReadDeviceTail(OwnDevice(f), state, b, 6);
        break;
    }
    case 14: {  // P2P Group Info: only counted, never the peer's own facts
        // The count is partial if the attribute itself was cut or a descriptor ran past its end.
        // Two whole descriptors and a cut third give 3, truncated; an empty body gives 0,
        // complete. A malformed descriptor counts without changing the state.
        bool cut = Cut(a);
        size_t count = ForEachClient(b, [&cut](const Span &, uint32_t state) {
            if (state == kTruncated)
                cut = true;
        });
        SetNumber(f.clientCount, cut ? kTruncated : kComplete, uint32_t(count));
        break;
    }
    case 15: {  // P2P Group ID
        const ItemDef &row = P2pRow<15>();
        uint32_t state = StateOf(a, row);
        // The row's sizes cover address and SSID together, so its minimum is where the SSID starts
        // and the rest of its maximum is the SSID's own limit.
        const size_t address = row.min;  // the owner's address, then the SSID
        SetAddress(f.groupOwnerAddress, state, b, 0);
        if (b.size >= address)
            SetText(f.groupSsid, state, b.From(address), row.max - address);
        else
            SetText(f.groupSsid, state == kTruncated ? state : kMalformed, Span{}, 0);
        break;
    }
    }
}

// SetText, not the state, says when a text is longer than its row's maximum.
void WpsText(ZymDecodeText &fact, const TlvItem &a, const ItemDef &row)
{
    SetText(fact, StateOf(a.body, Cut(a), row.min, kAny), a.body, row.max);
}

// Config methods, device name and primary type are also filled from P2P Device Info. Neither
// source has precedence: the first complete value in stream order stays.
void WpsFact(ZymDecodePeerFacts &f, const TlvItem &a)
{
    const Span &b = a.body;
    switch (a.id) {
    case 0x1008: {
        uint32_t state = StateOf(a, WpsRow<0x1008>());
        SetNumber(f.configMethods, state, b.size >= 2 ? b.Be16(0) : 0);
        break;
    }
    case 0x1011:
        WpsText(f.deviceName, a, WpsRow<0x1011>());
        break;
    case 0x1021:
        WpsText(f.manufacturer, a, WpsRow<0x1021>());
        break;
    case 0x1023:
        WpsText(f.modelName, a, WpsRow<0x1023>());
        break;
    case 0x1024:
        WpsText(f.modelNumber, a, WpsRow<0x1024>());
        break;
    case 0x1042:
        WpsText(f.serialNumber, a, WpsRow<0x1042>());
        break;
    case 0x1047:
    case 0x1048: {
        // Both ids fill the same UUID fact, each judged by its own row.
        const ItemDef &row = a.id == 0x1047 ? WpsRow<0x1047>() : WpsRow<0x1048>();
        uint32_t state = StateOf(a, row);
        if (!Takes(f.uuidState, state))
            break;
        f.uuidState = state;
        // A partial UUID may be replaced here. Zeroing first means that a body under 16 bytes
        // leaves a state with zeros, not the bytes of an earlier attribute.
        std::memset(f.uuid, 0, sizeof f.uuid);
        if (b.size >= 16)
            std::memcpy(f.uuid, b.data, 16);
        break;
    }
    case 0x1054: {
        uint32_t state = StateOf(a, WpsRow<0x1054>());
        if (!Takes(f.primaryTypeState, state))
            break;
        f.primaryTypeState = state;
        f.primaryType = ZymDecodeDeviceType{};
        // SetDeviceType reads eight bytes unchecked, so a shorter body leaves the cleared type
        // with only its state.
        if (b.size >= 8)
            SetDeviceType(f.primaryType, b, 0);
        break;
    }
    case 0x1055: {
        uint32_t state = StateOf(a, WpsRow<0x1055>());
        // The body is a plain list of 8-byte types. A complete one of 20 bytes is malformed and
        // gives no types, while one cut to 20 bytes stays truncated and gives the two whole ones.
        if (state == kComplete && b.size % 8)
            state = kMalformed;
        if (!Takes(f.secondaryTypeState, state))
            break;
        f.secondaryTypeState = state;
        f.secondaryTypeCount = 0;
        if (state == kMalformed)
            break;
        size_t count = b.size / 8;
        if (count > ZYMDECODE_MAX_SECONDARY_TYPES) {
            count = ZYMDECODE_MAX_SECONDARY_TYPES;
            // Only a complete list becomes overlong by exceeding the array; a truncated one keeps
            // that state, as the more telling of the two.
            if (state == kComplete)
                f.secondaryTypeState = kOverlong;
        }
        for (size_t i = 0; i < count; i++)
            SetDeviceType(f.secondaryTypes[i], b, 8 * i);
        f.secondaryTypeCount = uint32_t(count);
        break;
    }
    }
}

void WfdFact(ZymDecodePeerFacts &f, const TlvItem &a)
{
    if (a.id != 0)
        return;  // WFD Device Information
    const Span &b = a.body;
    const ItemDef &row = Row<kWfdFormat, 0>();
    uint32_t state = StateOf(a, row);
    // The three numbers stand or fall together: below the row's minimum all are malformed and
    // zero, even when the body was cut.
    bool whole = b.size >= row.min;
    SetNumber(f.displayInfo, whole ? state : kMalformed, whole ? b.Be16(0) : 0);
    SetNumber(f.displayControlPort, whole ? state : kMalformed, whole ? b.Be16(2) : 0);
    SetNumber(f.displayThroughput, whole ? state : kMalformed, whole ? b.Be16(4) : 0);
}

// Fills one record from all streams. Nothing is reset between visits, so Takes settles repeats
// across sources as well as within one stream. The header constant tells the walker how the items
// of each kind are laid out.
class FactsReader : public StreamVisitor {
  public:
    explicit FactsReader(ZymDecodePeerFacts &facts) : facts_(facts) {}
    void Visit(Attributes kind, const Span &s) override
    {
        ZymDecodePeerFacts &f = facts_;
        switch (kind) {
        case Attributes::P2p:
            ForEachTlvItem(s, kP2pHeader, [&f](const TlvItem &a) { P2pFact(f, a); });
            break;
        case Attributes::Wps:
            ForEachTlvItem(s, kWpsHeader, [&f](const TlvItem &a) { WpsFact(f, a); });
            break;
        case Attributes::Wfd:
            ForEachTlvItem(s, kWfdHeader, [&f](const TlvItem &a) { WfdFact(f, a); });
            break;
        }
    }

  private:
    ZymDecodePeerFacts &facts_;
};

// A descriptor too short for its layout still gives the parts it holds
// whole; the descriptor's own state says it is malformed.
void ReadClient(ZymDecodeGroupClient &c, const Span &d, uint32_t state)
{
    c.state = state;
    if (state == kMalformed && d.size < kClientFixed)
        return;
    // The malformed state stays on the descriptor alone. Its parts are read as complete, and
    // ReadDeviceTail marks the one that the bytes end inside of as truncated.
    uint32_t parts = state == kMalformed ? kComplete : state;
    SetAddress(c.deviceAddress, parts, d, 0);
    SetAddress(c.interfaceAddress, parts, d, 6);
    bool whole = d.size >= kClientFixed;
    // Only a truncated descriptor can be short of the fixed part here: malformed ones have
    // returned above, and a complete one holds at least that much.
    SetNumber(c.deviceCapability, whole ? parts : kTruncated, whole ? d.U8(12) : 0);
    if (!whole)
        return;
    // The null pointers make ReadDeviceTail skip over a client's secondary types without storing
    // them.
    DeviceFacts out = {&c.configMethods, &c.primaryTypeState, &c.primaryType, nullptr, nullptr,
                       nullptr,          &c.deviceName};
    ReadDeviceTail(out, parts, d, kClientFixed);
}

// Finds one client by its zero-based place among all descriptors. The count runs on across
// attributes and streams, whereas clientCount in the peer facts comes from a single attribute.
class ClientReader : public StreamVisitor {
  public:
    ClientReader(uint32_t index, ZymDecodeGroupClient &client) : left_(index), client_(client) {}
    void Visit(Attributes kind, const Span &s) override
    {
        if (kind != Attributes::P2p)
            return;
        ForEachTlvItem(s, kP2pHeader, [this](const TlvItem &a) {
            if (a.id != 14)
                return;
            ForEachClient(a.body, [this](const Span &d, uint32_t state) {
                // With index 2, two descriptors bring left_ from 2 to 0 and the third is read. The
                // walk does not stop there: left_ then wraps to the largest 64-bit value, so no
                // later descriptor matches.
                if (left_-- == 0) {
                    ReadClient(client_, d, state);
                    found_ = true;
                }
            });
        });
    }
    bool found() const
    {
        return found_;
    }

  private:
    uint64_t left_;
    ZymDecodeGroupClient &client_;
    bool found_ = false;
};

// Zeroes a record but its size field.
template <typename Record>
void Clear(Record &r)
{
    // Relies on size being the record's first member. Zeroed states must also mean absent, or
    // Takes would refuse the first partial value.
    std::memset(reinterpret_cast<uint8_t *>(&r) + sizeof r.size, 0, sizeof r - sizeof r.size);
}

// Runs a reader over the sources into a cleared record; cleared again when
// memory ran out.
template <typename Record>
ZymDecodeStatus Read(const ZymDecodeSource *sources, uint32_t count, Record &record,
                     StreamVisitor &reader)
{
    Clear(record);
    // The exception must not leave through the C entry points. Clearing again keeps the caller
    // from seeing facts of only some streams.
    try {
        VisitStreams(sources, count, reader);
    } catch (const std::bad_alloc &) {
        Clear(record);
        return ZymDecodeOutOfMemory;
    }
    return ZymDecodeSuccess;
}

}  // namespace
}  // namespace zymdecode

using namespace zymdecode;

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeReadPeerFacts(const ZymDecodeSource *sources,
                                                                 uint32_t count,
                                                                 ZymDecodePeerFacts *facts)
{
    // The size is checked before anything is written, since Clear zeroes the whole record as this
    // build knows it. The caller must set it beforehand; a refused record is left untouched.
    if (!facts || facts->size != sizeof *facts || !ValidSources(sources, count))
        return ZymDecodeInvalidParameter;
    FactsReader reader(*facts);
    return Read(sources, count, *facts, reader);
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeReadGroupClient(const ZymDecodeSource *sources,
                                                                   uint32_t count, uint32_t index,
                                                                   ZymDecodeGroupClient *client)
{
    if (!client || client->size != sizeof *client || !ValidSources(sources, count))
        return ZymDecodeInvalidParameter;
    ClientReader reader(index, *client);
    ZymDecodeStatus status = Read(sources, count, *client, reader);
    // When there is no such client, the record stays cleared but for its size. Running out of
    // memory is reported as itself, because the search was not finished.
    if (status == ZymDecodeSuccess && !reader.found())
        status = ZymDecodeNotFound;
    return status;
}
