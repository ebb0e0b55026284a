// Byte builders for frames, elements and attribute streams in tests.
#ifndef ZYMDECODE_TEST_BUILDER_H
#define ZYMDECODE_TEST_BUILDER_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zymtest {

// Builds test input by appending to a byte vector: the appending methods return the object itself,
// so calls chain, while operator+ leaves its operands alone and makes a new one. The free
// functions nest from the inside out: attributes, TLVs or subelements go into vendor elements, and
// those go behind a frame header. The wrappers compute lengths from the body they are given, so a
// body must be complete before it is wrapped, and a deliberately wrong length has to be written by
// hand.
struct Bytes {
    std::vector<uint8_t> v;

    Bytes() = default;
    Bytes(std::initializer_list<uint8_t> bytes) : v(bytes) {}
    Bytes &U8(unsigned x)
    {
        v.push_back(uint8_t(x));
        return *this;
    }
    Bytes &Le16(unsigned x)
    {
        return U8(x & 0xff).U8(x >> 8 & 0xff);
    }
    Bytes &Be16(unsigned x)
    {
        return U8(x >> 8 & 0xff).U8(x & 0xff);
    }
    Bytes &Le32(uint32_t x)
    {
        return Le16(x & 0xffff).Le16(x >> 16);
    }
    Bytes &Str(const std::string &s)
    {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    // b must be another object, since vector::insert can't take a range from the vector it grows.
    Bytes &Add(const Bytes &b)
    {
        v.insert(v.end(), b.v.begin(), b.v.end());
        return *this;
    }
    Bytes &Zeros(size_t n)
    {
        v.resize(v.size() + n);
        return *this;
    }
    Bytes operator+(const Bytes &b) const
    {
        Bytes r = *this;
        return r.Add(b);
    }
    const uint8_t *data() const
    {
        return v.data();
    }
    size_t size() const
    {
        return v.size();
    }
};

inline Bytes Mac(unsigned last)
{
    return {0x02, 0x11, 0x22, 0x33, 0x44, uint8_t(last)};
}

// id, one-byte length, body (the length byte is the body's size, mod 256).
inline Bytes Element(unsigned id, const Bytes &body)
{
    return Bytes().U8(id).U8(body.size()).Add(body);
}
// The four ouiType bytes count in the element's length: 10 bytes of body give a length byte of 14,
// and 251 is the most that fits.
inline Bytes Vendor(std::initializer_list<uint8_t> ouiType, const Bytes &body)
{
    return Element(221, Bytes(ouiType) + body);
}
inline Bytes P2pIe(const Bytes &attrs)
{
    return Vendor({0x50, 0x6f, 0x9a, 0x09}, attrs);
}
inline Bytes WfdIe(const Bytes &subs)
{
    return Vendor({0x50, 0x6f, 0x9a, 0x0a}, subs);
}
inline Bytes WpsIe(const Bytes &tlvs)
{
    return Vendor({0x00, 0x50, 0xf2, 0x04}, tlvs);
}

// P2P attribute lengths are little-endian, whereas WpsTlv and WfdSub write theirs big-endian: a
// two-byte body gives 02 00 here and 00 02 there.
inline Bytes P2pAttr(unsigned id, const Bytes &body)
{
    return Bytes().U8(id).Le16(body.size()).Add(body);
}
inline Bytes WpsTlv(unsigned type, const Bytes &body)
{
    return Bytes().Be16(type).Be16(body.size()).Add(body);
}
inline Bytes WfdSub(unsigned id, const Bytes &body)
{
    return Bytes().U8(id).Be16(body.size()).Add(body);
}

// Category 10 (telephone), WFA OUI, subcategory 5.
inline Bytes Phone()
{
    return {0x00, 0x0a, 0x00, 0x50, 0xf2, 0x04, 0x00, 0x05};
}
inline Bytes Tablet()
{
    return {0x00, 0x01, 0x00, 0x50, 0xf2, 0x04, 0x00, 0x09};
}

// Multi-byte numbers in here are big-endian, unlike the attribute length around them. The name
// closes the body as a TLV of type 0x1011. With "Phone-A" and no secondary types the size is 6 + 2
// + 8 + 1 + 4 + 7 = 28.
inline Bytes DeviceInfo(const std::string &name, unsigned methods = 0x0188,
                        const Bytes &type = Phone(), std::vector<Bytes> secondary = {})
{
    Bytes b = Mac(0xa1);
    b.Be16(methods).Add(type).U8(secondary.size());
    for (const Bytes &s : secondary)
        b.Add(s);
    return b.Be16(0x1011).Be16(name.size()).Str(name);
}

// MAC header of a management frame of this subtype, sequence 0x123, fragment 0.
inline Bytes Header(unsigned subtype)
{
    Bytes b;
    // The subtype goes above the type bits, which stay 0 for management: 5 gives 0x50. The
    // finished header is 24 bytes long.
    b.U8(subtype << 4).U8(0).Le16(0x013a);
    b.Add({0xff, 0xff, 0xff, 0xff, 0xff, 0xff}).Add(Mac(0xa1)).Add(Mac(0xa1));
    return b.Le16(0x123 << 4);
}
inline Bytes ProbeResponse(const Bytes &elements)
{
    Bytes b = Header(5);
    b.Add({1, 2, 3, 4, 5, 6, 7, 8}).Le16(100).Le16(0x0431);
    return b.Add(elements);
}
// A P2P public action frame of this subtype and dialog token.
inline Bytes P2pPublic(unsigned subtype, unsigned token, const Bytes &elements)
{
    return Header(13).Add({4, 9, 0x50, 0x6f, 0x9a, 0x09}).U8(subtype).U8(token).Add(elements);
}
inline Bytes P2pAction(unsigned subtype, unsigned token, const Bytes &elements)
{
    return Header(13).Add({127, 0x50, 0x6f, 0x9a, 0x09}).U8(subtype).U8(token).Add(elements);
}

}  // namespace zymtest

#endif
