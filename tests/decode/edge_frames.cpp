/*
 * Builds a fixed set of IEEE 802.11 frames, well-formed and damaged, for comparing the decoder
 * with tshark. Small helpers make single attributes, elements and frame bodies; EdgeFrames joins
 * them into whole frames and gives each a name and, where the two tools are expected to disagree,
 * the reason. Damage is made in two ways: Cut and Split work on finished bytes, while other
 * entries write a length by hand that does not match what follows. The cuts count bytes from the
 * end of a frame, so the order and size of what the helpers append decide where a cut falls. The
 * GAS and service discovery builders stand outside the unnamed namespace, so other sources can
 * link to them.
 */
#include "edge_frames.h"

namespace zymtest {
namespace {

// Five bytes: a three-byte country field, the operating class and the channel. It is the body of
// attributes 6 and 17 here, so one change alters both.
Bytes Channel(unsigned opClass, unsigned channel)
{
    return Bytes().Str("XX").U8(4).U8(opClass).U8(channel);
}
Bytes Capability(unsigned dev, unsigned group)
{
    return P2pAttr(2, {uint8_t(dev), uint8_t(group)});
}
// The tie breaker takes the lowest bit and the intent the bits above it: Intent(7, 1) gives 15 and
// Intent(10, 0) gives 20. A tie above 1 would spill into the intent.
Bytes Intent(unsigned intent, unsigned tie)
{
    return P2pAttr(4, {uint8_t(intent << 1 | tie)});
}
Bytes Timeout()
{
    return P2pAttr(5, {10, 20});
}
Bytes ChannelList()
{
    // After the country field each entry is an operating class, a count and that many channels: 81
    // is followed by 3 and then 1, 6, 11. A channel added to an entry needs its count raised, or
    // the decoder reads the next class at the wrong place.
    return P2pAttr(11,
                   Bytes().Str("XX").U8(4).Add({81, 3, 1, 6, 11}).Add({115, 4, 36, 40, 44, 48}));
}
Bytes GroupId(const std::string &ssid)
{
    // The SSID has no length of its own: it is whatever follows the six address bytes up to the
    // end of the attribute.
    return P2pAttr(15, Mac(0xa1).Str(ssid));
}
Bytes Info(const std::string &name, unsigned methods = 0x0188)
{
    return P2pAttr(13, DeviceInfo(name, methods));
}

Bytes Uuid()
{
    return {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 1, 2, 3, 4, 5, 6, 7, 8};
}

// The vendor extension must stay last and the device name just before it, because two frames are
// cut by counting from the end. The extension takes 13 bytes, 4 of header and 9 of data, so
// dropping 16 bytes removes it and the last 3 of the name: Phone-A keeps only Phon. Dropping 3
// bytes removes just the final subelement, 03 01 01, and leaves the Version2 one before it whole.
Bytes WpsProbe(const std::string &name)
{
    return WpsIe(WpsTlv(0x104a, {0x10}) + WpsTlv(0x103a, {0}) +
                 WpsTlv(0x1008, Bytes().Be16(0x4388)) + WpsTlv(0x1047, Uuid()) +
                 WpsTlv(0x1054, Phone()) + WpsTlv(0x103c, {3}) + WpsTlv(0x1002, Bytes().Be16(0)) +
                 WpsTlv(0x1009, Bytes().Be16(0)) + WpsTlv(0x1012, Bytes().Be16(4)) +
                 WpsTlv(0x1021, Bytes().Str("Maker Inc")) + WpsTlv(0x1023, Bytes().Str("Model M")) +
                 WpsTlv(0x1024, Bytes().Str("M-100")) + WpsTlv(0x1011, Bytes().Str(name)) +
                 WpsTlv(0x1049, {0x00, 0x37, 0x2a, 0x00, 0x01, 0x20, 0x03, 0x01, 0x01}));
}

// Unlike in WpsProbe, the vendor extension holds a single subelement, Version2, and a serial
// number is present.
Bytes WpsResponse(const std::string &name)
{
    return WpsIe(WpsTlv(0x104a, {0x10}) + WpsTlv(0x1044, {2}) + WpsTlv(0x1041, {1}) +
                 WpsTlv(0x1012, Bytes().Be16(4)) + WpsTlv(0x1053, Bytes().Be16(0x0080)) +
                 WpsTlv(0x103b, {3}) + WpsTlv(0x1047, Uuid()) +
                 WpsTlv(0x1021, Bytes().Str("Maker Inc")) + WpsTlv(0x1023, Bytes().Str("Model M")) +
                 WpsTlv(0x1024, Bytes().Str("M-100")) + WpsTlv(0x1042, Bytes().Str("SN-0001")) +
                 WpsTlv(0x1054, Tablet()) + WpsTlv(0x1011, Bytes().Str(name)) +
                 WpsTlv(0x1008, Bytes().Be16(0x0188)) +
                 WpsTlv(0x1049, {0x00, 0x37, 0x2a, 0x00, 0x01, 0x20}));
}

Bytes Wfd()
{
    // The coupled sink, subelement 6, comes last with 7 bytes of data, a status and an address.
    // Dropping 4 bytes from the end of a frame that ends here leaves the status and only 2 bytes
    // of the address.
    return WfdIe(WfdSub(0, {0x00, 0x11, 0x1c, 0x44, 0x00, 0x32}) + WfdSub(1, Mac(0xb0)) +
                 WfdSub(6, Bytes().U8(1).Add(Mac(0xb1))));
}

Bytes Ssid(const std::string &s)
{
    return Element(0, Bytes().Str(s));
}
Bytes Rates()
{
    // Two elements, not one: the rates, then element 3 with the channel, 6.
    return Element(1, {0x8c, 0x12, 0x98, 0x24, 0xb0, 0x48, 0x60, 0x6c}) + Element(3, {6});
}

// One client descriptor of the group info attribute. The second address is derived from the first,
// so Client(0xc1, ...) pairs Mac(0xc1) with Mac(0xd1), and clients need last values that do not
// make these meet.
Bytes Client(unsigned last, const std::string &name)
{
    Bytes d =
        Mac(last).Add(Mac(last + 0x10)).U8(0x25).Be16(0x0188).Add(Phone()).U8(1).Add(Tablet());
    // The name is a nested WPS attribute, with its type and length in big-endian order although
    // the P2P attribute around it uses little-endian lengths.
    d.Be16(0x1011).Be16(name.size()).Str(name);
    // The leading byte counts the descriptor without itself, and a reader needs it to find the
    // next client. Being one byte, it limits a descriptor to 255 bytes, so names must stay short.
    return Bytes().U8(d.size()).Add(d);
}

Bytes Beacon(const Bytes &elements)
{
    Bytes b = Header(8);
    // A beacon has 12 fixed bytes before its elements: an 8-byte timestamp, the beacon interval
    // and the capability field. Without them the decoder would read the first element at the wrong
    // offset.
    b.Add({0, 0, 0, 0, 0, 0, 0, 0}).Le16(100).Le16(0x0411);
    return b.Add(elements);
}

// The frame without its last `drop` bytes.
Bytes Cut(const Bytes &frame, size_t drop)
{
    // The length fields inside the frame stay as they were, so the element cut now claims more
    // bytes than are there, which is what these frames test. The drop must not exceed the frame's
    // size, since nothing checks it.
    Bytes out;
    out.v.assign(frame.v.begin(), frame.v.end() - drop);
    return out;
}

// Here at counts attribute bytes, headers included, and must not exceed their number. With 16
// after a capability, that attribute takes 5 bytes and the device info header 3, so the first
// element ends 8 bytes into the device info and the second carries the rest without a new
// attribute header.
Bytes Split(const Bytes &attrs, size_t at)
{
    Bytes first, second;
    first.v.assign(attrs.v.begin(), attrs.v.begin() + at);
    second.v.assign(attrs.v.begin() + at, attrs.v.end());
    return P2pIe(first) + P2pIe(second);
}

}  // namespace

// The fixed part goes between the dialog token, 7, and the advertisement protocol element. The
// initial request passes nothing there, the initial response two 16-bit fields, both zero. The
// query is preceded by its own length.
Bytes Gas(unsigned action, const Bytes &fixed, const Bytes &query)
{
    return Header(13)
        .U8(4)
        .U8(action)
        .U8(7)
        .Add(fixed)
        .Add({108, 2, 0x00, 0x00})
        .Le16(query.size())
        .Add(query);
}

Bytes SdElement(const Bytes &tlvs)
{
    // The length written below covers this whole body, so the 6 bytes before the TLVs count too:
    // the 19 bytes that SdQuery passes give a length of 25.
    Bytes body = Bytes({0x50, 0x6f, 0x9a, 0x09}).Le16(1).Add(tlvs);
    return Bytes().Le16(56797).Le16(body.size()).Add(body);
}

// A Bonjour query (_ipp._tcp then a pointer, type PTR, version 1) and a
// UPnP response (version 0x10, a USN).
Bytes SdQuery()
{
    Bytes data = Bytes().U8(4).Str("_ipp").U8(4).Str("_tcp").Add({0xc0, 0x0c}).Be16(12).U8(1);
    // The two bytes put before the data count in the TLV's length: 15 bytes of data make a length
    // of 17. The 3 recurs in SdResponse, so the two match as question and answer.
    Bytes tlv = Bytes().U8(1).U8(3).Add(data);
    return SdElement(Bytes().Le16(tlv.size()).Add(tlv));
}

Bytes SdResponse()
{
    // A response has one byte more than a query ahead of its data, the zero after the 3. With the
    // version byte and the 30 characters of the USN the TLV is 34 bytes long.
    Bytes tlv = Bytes().U8(2).U8(3).U8(0).U8(0x10).Str("uuid:6859dede::upnp:rootdevice");
    return SdElement(Bytes().Le16(tlv.size()).Add(tlv));
}

std::vector<EdgeFrame> EdgeFrames()
{
    // One descriptor of 13 bytes follows the two leading bytes. The same attribute serves the
    // group owner's beacon, the notice of absence and both presence frames, so a change here
    // alters four frames.
    Bytes noa = P2pAttr(12, Bytes()
                                .U8(1)
                                .U8(0x8a)
                                .U8(255)
                                .Add({0x10, 0x27, 0, 0})
                                .Add({0xa0, 0x86, 1, 0})
                                .Add({1, 0, 0, 0}));
    // The device info must stay the last attribute, so that dropping 20 bytes from the end cuts
    // into it. A third frame counts from the front instead and keeps 24 + 43 = 67 bytes, so the
    // attributes ahead must keep their order and sizes as well.
    Bytes negotiation = P2pPublic(0, 3,
                                  P2pIe(Capability(0x25, 0) + Intent(7, 1) + Timeout() +
                                        P2pAttr(6, Channel(81, 6)) +
                                        P2pAttr(8, Bytes().Le16(100).Le16(500)) +
                                        P2pAttr(9, Mac(0xe1)) + ChannelList() + Info("Phone-A")));
    // Nothing may follow the WPS element here, unlike in the full probe request below, or the cuts
    // would fall into what comes after it.
    Bytes wpsProbe = Header(4) + Ssid("DIRECT-") + WpsProbe("Phone-A");
    Bytes wfdProbe = Header(4) + Ssid("DIRECT-") + Wfd();
    // Each entry gives a name, the bytes, the expected difference or null for none, and for the
    // first one an original size. The first two hold the same bytes: only that size makes the
    // first a frame cut by the capture. Lengths that do not fit are meant: the truncated element
    // claims 40 bytes and has 7, and the split device name announces 7, with 3 in one element and
    // 4 in the next. In the sequence control fields the number is shifted past the 4 fragment
    // bits, so 291 << 4 | 3 is fragment 3 of number 291.
    return {
        {"P2P element cut by the snap length inside its device info", Cut(negotiation, 20),
         "tshark marks a frame that the snap length cuts as limited during capture, not "
         "malformed; the decoder marks the attribute cut truncated either way",
         negotiation.size()},
        {"P2P element whose length runs past the frame", Cut(negotiation, 20), nullptr},
        {"P2P element cut inside an attribute header",
         Cut(negotiation, negotiation.size() - 24 - 43), nullptr},
        {"WPS element cut inside its device name", Cut(wpsProbe, 16), nullptr},
        {"WPS element cut inside its vendor extension", Cut(wpsProbe, 3),
         "tshark shows nothing of a WPS vendor extension that the frame cuts short; the decoder "
         "keeps its whole subelements (Version2)"},
        {"Wi-Fi Display element cut inside its coupled sink", Cut(wfdProbe, 4), nullptr},
        {"probe request",
         Header(4) + Ssid("DIRECT-") + Rates() + WpsProbe("Phone-A") +
             P2pIe(Capability(0x25, 0) + P2pAttr(6, Channel(81, 6)) +
                   P2pAttr(8, Bytes().Le16(100).Le16(500)) + Info("Phone-A")) +
             Wfd(),
         nullptr},
        {"probe response",
         ProbeResponse(Ssid("DIRECT-ab") + Rates() + WpsResponse("Phone-A") +
                       P2pIe(Capability(0x25, 0x00) + P2pAttr(3, Mac(0xa1)) + Info("Phone-A")) +
                       Wfd()),
         nullptr},
        {"beacon of a group owner",
         Beacon(Ssid("DIRECT-xy-Tabl") + Rates() +
                P2pIe(Capability(0x25, 0x2b) + P2pAttr(3, Mac(0xa1)) + noa +
                      P2pAttr(14, Client(0xc1, "Client-1") + Client(0xc2, "Client-2")))),
         nullptr},
        {"beacon of a group owner in group formation",
         Beacon(Ssid("DIRECT-xy-Tabl") + P2pIe(Capability(0x25, 0x41) + P2pAttr(3, Mac(0xa1)))),
         "tshark 4.0 reads IP Address Allocation from bit 6 of the group capability (Group "
         "Formation's); "
         "it is bit 7"},
        {"go negotiation request",
         P2pPublic(0, 1,
                   P2pIe(Capability(0x25, 0x08) + Intent(7, 1) + Timeout() +
                         P2pAttr(6, Channel(81, 1)) + P2pAttr(8, Bytes().Le16(100).Le16(500)) +
                         P2pAttr(9, Mac(0xe1)) + ChannelList() + Info("Phone-A") +
                         P2pAttr(17, Channel(81, 6))) +
                       Wfd()),
         nullptr},
        {"go negotiation response",
         P2pPublic(1, 1,
                   P2pIe(P2pAttr(0, {0}) + Capability(0x25, 0x08) + Intent(10, 0) + Timeout() +
                         P2pAttr(17, Channel(81, 6)) + P2pAttr(9, Mac(0xe2)) + ChannelList() +
                         Info("Tabl") + GroupId("DIRECT-xy-Tabl"))),
         nullptr},
        {"go negotiation confirmation",
         P2pPublic(2, 1,
                   P2pIe(P2pAttr(0, {0}) + Capability(0x25, 0x08) + P2pAttr(17, Channel(81, 6)) +
                         ChannelList() + GroupId("DIRECT-xy-Tabl"))),
         nullptr},
        {"invitation request",
         P2pPublic(3, 2,
                   P2pIe(Timeout() + P2pAttr(18, {1}) + P2pAttr(17, Channel(81, 11)) +
                         P2pAttr(7, Mac(0xf1)) + ChannelList() + GroupId("DIRECT-pq") +
                         Info("Phone-A"))),
         nullptr},
        {"invitation response", P2pPublic(4, 2, P2pIe(P2pAttr(0, {8}) + Timeout())), nullptr},
        {"device discoverability request",
         P2pPublic(5, 3, P2pIe(P2pAttr(3, Mac(0xc1)) + GroupId("DIRECT-xy"))), nullptr},
        {"device discoverability response", P2pPublic(6, 3, P2pIe(P2pAttr(0, {0}))), nullptr},
        {"provision discovery request",
         P2pPublic(7, 4,
                   P2pIe(Capability(0x25, 0) + Info("Phone-A")) +
                       WpsIe(WpsTlv(0x1008, Bytes().Be16(0x0008)))),
         nullptr},
        {"provision discovery response",
         P2pPublic(8, 4, WpsIe(WpsTlv(0x1008, Bytes().Be16(0x0008)))), nullptr},
        {"notice of absence", P2pAction(0, 0, P2pIe(noa)), nullptr},
        {"presence request", P2pAction(1, 5, P2pIe(noa)), nullptr},
        {"presence response", P2pAction(2, 5, P2pIe(P2pAttr(0, {0}) + noa)), nullptr},
        {"go discoverability request", P2pAction(3, 0, Bytes()), nullptr},
        {"deauthentication with manageability",
         Header(12).Le16(3) + P2pIe(P2pAttr(1, {1}) + P2pAttr(10, {0x03}) +
                                    P2pAttr(16, Mac(0xa1).U8(1).Add(Mac(0xe1)))),
         nullptr},
        {"device info split across two P2P elements",
         P2pPublic(7, 9, Split(Capability(0x25, 0) + Info("Phone-A"), 16)),
         "tshark does not join an attribute split across P2P elements: it reports the frame "
         "malformed "
         "and shows none of the device info"},
        {"WPS device name split across two WPS elements",
         ProbeResponse(Ssid("DIRECT-ab") +
                       WpsIe(WpsTlv(0x104a, {0x10}) + Bytes().Be16(0x1011).Be16(7).Str("Pho")) +
                       WpsIe(Bytes().Str("ne-A"))),
         "tshark does not join WPS attributes split across WPS elements: it reports the frame "
         "malformed "
         "and shows no device name"},
        {"device name with a control character", P2pPublic(7, 13, P2pIe(Info("Ph\x1bone"))),
         nullptr},
        {"truncated attribute",
         P2pPublic(7, 10, P2pIe(Capability(0x25, 0) + Bytes().U8(13).Le16(40).Add(Mac(0xa1)))),
         nullptr},
        {"overlong capability",
         P2pPublic(7, 11, P2pIe(P2pAttr(2, {0x25, 0x00, 0xee}) + Info("Phone-A"))), nullptr},
        {"unknown attribute", P2pPublic(7, 12, P2pIe(P2pAttr(200, {1, 2, 3}) + Info("Phone-A"))),
         nullptr},
        {"truncated element",
         ProbeResponse(Ssid("DIRECT-ab") + Bytes({221, 40, 0x50, 0x6f, 0x9a, 0x09, 2, 2, 0})),
         nullptr},
        {"Wi-Fi Display extended capability and session information",
         ProbeResponse(Ssid("DIRECT-ab") + WfdIe(WfdSub(0, {0x00, 0x10, 0x1c, 0x44, 0x00, 0x32}) +
                                                 WfdSub(7, {0x00, 0x21}) +
                                                 WfdSub(9, Bytes()
                                                               .U8(23)
                                                               .Add(Mac(0xd1))
                                                               .Add(Mac(0xb0))
                                                               .Add({0x00, 0x11})
                                                               .Be16(300)
                                                               .U8(1)
                                                               .Add(Mac(0xb1))))),
         nullptr},
        {"gas initial request for bonjour", Gas(10, Bytes(), SdQuery()), nullptr},
        {"gas initial response with upnp", Gas(11, Bytes().Le16(0).Le16(0), SdResponse()), nullptr},
        {"gas comeback request", Header(13).Add({4, 12, 7}), nullptr},
        {"ack", Bytes({0xd4, 0x00}).Le16(0).Add(Mac(1)), nullptr},
        {"rts", Bytes({0xb4, 0x00}).Le16(44).Add(Mac(1)).Add(Mac(2)), nullptr},
        {"cts", Bytes({0xc4, 0x00}).Le16(30).Add(Mac(1)), nullptr},
        {"ps-poll", Bytes({0xa4, 0x00}).Le16(0xc001).Add(Mac(1)).Add(Mac(2)), nullptr},
        {"cf-end", Bytes({0xe4, 0x00}).Le16(0).Add(Mac(1)).Add(Mac(2)),
         "tshark gives the second address as the BSS Id alone; the standard names it BSSID (TA), "
         "and it is the transmitter's address too"},
        {"block ack request",
         Bytes({0x84, 0x00}).Le16(0).Add(Mac(1)).Add(Mac(2)).Le16(0x5004).Le16(291 << 4), nullptr},
        {"block ack",
         Bytes({0x94, 0x00}).Le16(0).Add(Mac(1)).Add(Mac(2)).Le16(0x5005).Le16(291 << 4).Zeros(8),
         nullptr},
        {"data from the ds",
         Bytes({0x08, 0x02})
             .Le16(44)
             .Add(Mac(1))
             .Add(Mac(2))
             .Add(Mac(3))
             .Le16(291 << 4 | 3)
             .Add({0xaa, 0xaa, 0x03, 0, 0, 0, 0x88, 0xb5, 1, 2}),
         nullptr},
        {"qos data to the ds",
         Bytes({0x88, 0x01})
             .Le16(44)
             .Add(Mac(1))
             .Add(Mac(2))
             .Add(Mac(3))
             .Le16(7 << 4)
             .Le16(6)
             .Add({0xaa, 0xaa, 0x03, 0, 0, 0, 0x88, 0xb5, 1, 2}),
         nullptr},
        {"data between two ds",
         Bytes({0x08, 0x03})
             .Le16(0)
             .Add(Mac(1))
             .Add(Mac(2))
             .Add(Mac(3))
             .Le16(8 << 4)
             .Add(Mac(4))
             .Add({0xaa, 0xaa, 0x03, 0, 0, 0, 0x88, 0xb5, 1, 2}),
         nullptr},
        {"null", Bytes({0x48, 0x11}).Le16(0).Add(Mac(1)).Add(Mac(2)).Add(Mac(1)).Le16(9 << 4),
         nullptr},
        {"qos null",
         Bytes({0xc8, 0x01}).Le16(0).Add(Mac(1)).Add(Mac(2)).Add(Mac(1)).Le16(10 << 4).Le16(0),
         nullptr},
    };
}

}  // namespace zymtest
