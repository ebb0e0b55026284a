/* IE info replies written out byte by byte for canned service answers, and
 * the entries of a list read back. */
#ifndef IE_SUPPORT_H
#define IE_SUPPORT_H

#include "zymtest.h"

namespace ietest {

using zymtest::Bytes;
using zymtest::PutLe32;

/* One IE record: 14-byte header, data at offset 14, padded to 4 bytes. */
inline Bytes Record(uint8_t id, uint16_t mask, const Bytes &data)
{
    Bytes out;
    uint32_t length = (uint32_t)(14 + data.size() + 3) & ~3u;
    PutLe32(out, length);
    out.push_back((uint8_t)mask);
    out.push_back((uint8_t)(mask >> 8));
    out.push_back(id);
    out.push_back(0);
    PutLe32(out, (uint32_t)data.size());
    out.push_back(14);
    out.push_back(0);
    out.insert(out.end(), data.begin(), data.end());
    out.resize(length, 0);
    return out;
}

/* A record header with every field given, and `tail` bytes after it. */
inline Bytes RawRecord(uint32_t length, uint16_t mask, uint8_t id, uint32_t dataLength,
                       uint8_t dataOffset, size_t tail)
{
    Bytes out;
    PutLe32(out, length);
    out.push_back((uint8_t)mask);
    out.push_back((uint8_t)(mask >> 8));
    out.push_back(id);
    out.push_back(0);
    PutLe32(out, dataLength);
    out.push_back(dataOffset);
    out.push_back(0);
    out.resize(out.size() + tail, 0xEE);
    return out;
}

/* The reply data: 16-byte header with recordsLength at offset 8, then the
 * records.  recordsLength defaults to the records' size. */
inline Bytes Reply(const std::vector<Bytes> &records, int64_t recordsLength = -1)
{
    Bytes body;
    for (const Bytes &r : records)
        body.insert(body.end(), r.begin(), r.end());
    Bytes out = {0x01, 0x00, 0x00, 0x00, 0x5A, 0x5A, 0x5A, 0x5A};
    PutLe32(out, recordsLength < 0 ? (uint32_t)body.size() : (uint32_t)recordsLength);
    PutLe32(out, (uint32_t)records.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

/* An empty reply still needs a pointer: null would clear the canned reply. */
inline void SetReply(const Bytes &reply)
{
    static const uint8_t none = 0;
    zymsim_set_ie_reply(reply.empty() ? &none : reply.data(), (uint32_t)reply.size());
}

/* Service control exchanges (type 0) of the trace. */
inline std::vector<zymtest::Exchange> ServiceExchanges()
{
    std::vector<zymtest::Exchange> out;
    for (zymtest::Exchange &e : zymtest::Trace()) {
        if (e.type == 0)
            out.push_back(e);
    }
    return out;
}

/* An entry as read back, with its data bytes copied. */
struct Got {
    uint32_t elementId;
    uint32_t frameMask;
    Bytes data;
    bool operator==(const Got &o) const
    {
        return elementId == o.elementId && frameMask == o.frameMask && data == o.data;
    }
};

inline std::ostream &operator<<(std::ostream &os, const Got &g)
{
    return os << "{" << g.elementId << ", " << g.frameMask << ","
              << zymtest::HexDump(g.data.data(), g.data.size()) << "}";
}

inline ZymWlanIeEntry NewEntry()
{
    ZymWlanIeEntry entry = {};
    entry.size = sizeof entry;
    return entry;
}

/* A new list for `peer` over `filters` and `devices` (may be null); null,
 * with the failure reported, when creation fails. */
inline ZymWlanIeInfoList *CreateList(ZymWlanHandle *handle, const uint8_t *peer,
                                     const std::vector<ZymWlanIeFilter> &filters,
                                     ZymWlanDiscoveredDeviceList *devices)
{
    ZymWlanIeListParams params = {};
    params.size = sizeof params;
    params.filters = filters.data();
    params.filterCount = (uint32_t)filters.size();
    params.peerAddress = peer;
    params.deviceList = devices;
    ZymWlanIeInfoList *list = nullptr;
    EXPECT_EQ(ZymWlanCreateIeInfoList(handle, &params, &list), ZymWlanSuccess);
    return list;
}

/* Every entry from index 0 to the end, which must come as
 * ZymWlanBufferTooSmall within ZYMWLAN_MAX_IE_ENTRIES; reads each entry's
 * data bytes. */
inline std::vector<Got> AllEntries(ZymWlanIeInfoList *list)
{
    std::vector<Got> out;
    for (uint32_t i = 0; i <= ZYMWLAN_MAX_IE_ENTRIES; i++) {
        ZymWlanIeEntry entry = NewEntry();
        ZymWlanStatus status = ZymWlanGetIeInfoListEnum(list, &entry, i);
        if (status != ZymWlanSuccess) {
            EXPECT_EQ(status, ZymWlanBufferTooSmall);
            return out;
        }
        out.push_back(
            {entry.elementId, entry.frameMask, Bytes(entry.data, entry.data + entry.dataLength)});
    }
    ADD_FAILURE() << "enumeration did not end";
    return out;
}

}  // namespace ietest

#endif
