// GAS public action frames and the ANQP elements they carry, with the
// vendor-specific ANQP element of P2P service discovery.
#include "decoders.h"

namespace zymdecode {
namespace {

// The ANQP info id of vendor-specific elements.
constexpr uint16_t kAnqpVendorSpecific = 56797;

std::string FragmentId(const Span &s, size_t at)
{
    uint8_t id = s.U8(at);
    return Dec(id & 0x7f) + (id & 0x80 ? " (more fragments)" : "");
}
std::string ProtocolType(const Span &s, size_t at)
{
    static const char *const types[] = {"all service protocol types", "bonjour", "upnp",
                                        "ws-discovery", "wi-fi display"};
    uint8_t type = s.U8(at);
    return type == 255 ? "255 (vendor specific)" : Enum(type, types);
}
std::string ServiceStatus(const Span &s, size_t at)
{
    static const char *const names[] = {"success", "service protocol type not available",
                                        "requested information not available", "bad request"};
    return Enum(s.U8(at), names);
}
std::string InfoId(const Span &s, size_t at)
{
    uint16_t id = s.Le16(at);
    if (id == 256)
        return "256 (query list)";
    return id == kAnqpVendorSpecific ? Dec(id) + " (vendor specific)" : Dec(id);
}

// The Advertisement Protocol element; false when cut.  `anqp` tells whether
// its first protocol is ANQP (id 0).
bool AdvertisementProtocol(Item frame, const Span &s, size_t &at, bool &anqp)
{
    if (s.size - at < 2 || s.size - at < 2u + s.U8(at + 1)) {
        Cut(frame, s, at, "advertisement_protocol", "Advertisement Protocol");
        return false;
    }
    size_t length = s.U8(at + 1);
    Item element = Node(frame, s, at, 2 + length, "advertisement_protocol",
                        "Advertisement Protocol");
    anqp = s.U8(at) == 108 && length >= 2 && s.U8(at + 3) == 0;
    if (s.U8(at) != 108 || length < 2) {
        element->status = FieldStatus::Malformed;
        SetRaw(element, s.Sub(at, 2 + length));
    } else {
        Leaf(element, s, at + 3, 1, "advertisement_protocol_id", "Advertisement Protocol ID",
             anqp ? "0 (anqp)" : Dec(s.U8(at + 3)));
    }
    at += 2 + length;
    return true;
}

// Bonjour: a DNS name (labels, or a pointer that ends it), type, version.
void Bonjour(Item data, const Span &d)
{
    std::string name;
    size_t at = 0;
    while (at < d.size && d.U8(at) != 0 && (d.U8(at) & 0xc0) != 0xc0) {
        size_t length = d.U8(at);
        if (d.size - at - 1 < length)
            return Cut(data, d, at, "bonjour_name", "DNS Name");
        name += (name.empty() ? "" : ".") + Text(d.Sub(at + 1, length));
        at += 1 + length;
    }
    size_t end = at < d.size && d.U8(at) != 0 ? at + 2 : at + 1;  // the pointer or the 0
    if (end > d.size)
        return Cut(data, d, 0, "bonjour_name", "DNS Name");
    if (end == at + 2)
        name += (name.empty() ? "" : ".") + std::string("(pointer ") + Dec((d.Be16(at) & 0x3fff)) +
                ")";
    Leaf(data, d, 0, end, "bonjour_name", "DNS Name", name);
    if (!Fixed(data, d, end, 2, "bonjour_type", "DNS Type",
               [](const Span &b, size_t i) { return Dec(b.Be16(i)); }) ||
        !Fixed(data, d, end, 1, "bonjour_version", "Bonjour Version", Byte))
        return;
    if (end < d.size)
        Leaf(data, d, end, d.size - end, "bonjour_rdata", "RDATA", HexBytes(d.From(end)));
}

// UPnP: version, then text (a search target, or a list of USNs).
void Upnp(Item data, const Span &d)
{
    Leaf(data, d, 0, 1, "upnp_version", "UPnP Version", Dec(d.U8(0)));
    TextLeaf(data, d, 1, d.size - 1, "upnp_text", "UPnP Text");
}

// One service request or response TLV: length, protocol type, transaction
// id, for a response its status, then the data.
void ServiceTlv(Item tlv, const Span &t, bool response)
{
    size_t head = response ? 3 : 2;
    if (!Need(tlv, t, head))
        return SetRaw(tlv, t);
    Leaf(tlv, t, 0, 1, "service_protocol_type", "Service Protocol Type", ProtocolType(t, 0));
    Leaf(tlv, t, 1, 1, "service_transaction_id", "Service Transaction ID", Dec(t.U8(1)));
    if (response)
        Leaf(tlv, t, 2, 1, "service_status", "Status Code", ServiceStatus(t, 2));
    Span d = t.From(head);
    if (d.size == 0)
        return;
    const char *key = response ? "response_data" : "query_data";
    const char *name = response ? "Response Data" : "Query Data";
    uint8_t type = t.U8(0);
    if (type != 1 && (type != 2 || d.size < 1))
        return (void)Leaf(tlv, t, head, d.size, key, name, HexBytes(d));
    Item data = Node(tlv, t, head, d.size, key, name);
    SetRaw(data, d);
    if (type == 1)
        Bonjour(data, d);
    else
        Upnp(data, d);
}

// The P2P service discovery body of a vendor-specific ANQP element, from the
// service update indicator on.
void ServiceDiscovery(Item element, const Span &b, bool response)
{
    size_t at = 0;
    if (!Fixed(element, b, at, 2, "service_update_indicator", "Service Update Indicator", U16))
        return;
    while (at < b.size) {
        if (b.size - at < 2)
            return Cut(element, b, at, "service_tlv", "Service TLV");
        size_t length = b.Le16(at);
        if (b.size - at - 2 < length)
            return Cut(element, b, at, "service_tlv", "Service TLV");
        Item tlv = Node(element, b, at, 2 + length,
                        response ? "service_response" : "service_request",
                        response ? "Service Response TLV" : "Service Request TLV");
        Leaf(tlv, b, at, 2, "service_length", "Length", Dec(length));
        ServiceTlv(tlv, b.Sub(at + 2, length), response);
        if (tlv->status != FieldStatus::Ok)
            element->status = FieldStatus::Malformed;
        at += 2 + length;
    }
}

// ANQP elements: info id and length (little-endian), body.
void AnqpElements(Item parent, const Span &q, bool response)
{
    for (size_t at = 0; at < q.size;) {
        if (q.size - at < 4 || q.size - at - 4 < q.Le16(at + 2))
            return Cut(parent, q, at, "anqp_element", "ANQP Element");
        size_t length = q.Le16(at + 2);
        Item element = Node(parent, q, at, 4 + length, "anqp_element", "ANQP Element");
        Leaf(element, q, at, 2, "anqp_info_id", "Info ID", InfoId(q, at));
        Leaf(element, q, at + 2, 2, "anqp_length", "Length", Dec(length));
        Span body = q.Sub(at + 4, length);
        if (q.Le16(at) == kAnqpVendorSpecific && body.size >= 4 && body.Be32(0) == 0x506f9a09) {
            Leaf(element, body, 0, 3, "oui", "OUI", Oui(body, 0));
            Leaf(element, body, 3, 1, "oui_subtype", "OUI Subtype", "9 (p2p)");
            ServiceDiscovery(element, body.From(4), response);
        } else if (body.size) {
            Leaf(element, body, 0, body.size, "anqp_info", "Information", HexBytes(body));
        }
        if (element->status != FieldStatus::Ok)
            parent->status = FieldStatus::Malformed;
        at += 4 + length;
    }
}

// The query or response: its length, then its bytes (ANQP elements when the
// advertisement protocol is ANQP and the bytes are whole, not a fragment).
void Query(Item frame, const Span &s, size_t at, bool response, bool anqp)
{
    const char *key = response ? "query_response" : "query_request";
    const char *name = response ? "Query Response" : "Query Request";
    if (!Fixed(frame, s, at, 2, response ? "query_response_length" : "query_request_length",
               response ? "Query Response Length" : "Query Request Length", U16))
        return;
    size_t length = s.Le16(at - 2);
    if (s.size - at < length)
        return Cut(frame, s, at, key, name);
    if (length == 0)
        return;
    Item query = Node(frame, s, at, length, key, name);
    if (anqp)
        AnqpElements(query, s.Sub(at, length), response);
    else
        SetValue(query, HexBytes(s.Sub(at, length)));
    if (query->status != FieldStatus::Ok)
        SetRaw(query, s.Sub(at, length));
    if (at + length < s.size)
        Leaf(frame, s, at + length, s.size, "action_body", "Action Body",
             HexBytes(s.From(at + length)));
}

}  // namespace

void GasFrame(Item frame, const Span &s, size_t at, unsigned action)
{
    bool response = action == 11 || action == 13;
    if (!Fixed(frame, s, at, 1, "dialog_token", "Dialog Token", Byte) || action == 12)
        return;
    if (response && !Fixed(frame, s, at, 2, "status_code", "Status Code", U16))
        return;
    bool whole = true;
    if (action == 13) {
        if (!Fixed(frame, s, at, 1, "gas_fragment_id", "GAS Query Response Fragment ID",
                   FragmentId))
            return;
        whole = s.U8(at - 1) == 0;
    }
    if (response && !Fixed(frame, s, at, 2, "gas_comeback_delay", "GAS Comeback Delay", TimeUnits))
        return;
    bool anqp = false;
    if (!AdvertisementProtocol(frame, s, at, anqp))
        return;
    Query(frame, s, at, response, anqp && whole);
}

}  // namespace zymdecode
