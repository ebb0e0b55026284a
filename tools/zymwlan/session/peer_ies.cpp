#include "session/peer_ies.h"

namespace cli {

namespace {

const uint32_t kDeviceRecordId = 1;
const uint32_t kVendorSpecificId = 221;

/* Which block of the device record the entry is, if any. */
int BlockOf(const IeEntry &e, const DeviceRow *row)
{
    if (!row || e.elementId != kDeviceRecordId)
        return 0;
    // The mask alone does not decide: the bytes must also equal the row's block, so an entry of id
    // 1 with other content stays 0 and is decoded as a plain element.
    if (e.frameMask == 1 && e.data == row->block1)
        return 1;
    if (e.frameMask == 2 && e.data == row->block2)
        return 2;
    return 0;
}

}  // namespace

std::vector<ZymWlanIeFilter> AllPeerIeFilters()
{
    std::vector<ZymWlanIeFilter> filters(ZYMWLAN_MAX_IE_FILTERS);
    filters[0] = {kDeviceRecordId, ZYMWLAN_ALL_FRAME_KINDS};
    ZymWlanFillIeFilters(&filters[1], ZYMWLAN_MAX_IE_FILTERS - 1, kVendorSpecificId);
    return filters;
}

ZymWlanStatus ReadPeerIes(ZymWlanHandle *handle, const uint8_t *peer,
                          const std::vector<ZymWlanIeFilter> &filters,
                          ZymWlanDiscoveredDeviceList *devices, const DeviceRow *row,
                          std::vector<IeEntry> &out)
{
    ZymWlanIeListParams params = {};
    params.size = sizeof params;
    params.filters = filters.data();
    params.filterCount = (uint32_t)filters.size();
    params.peerAddress = peer;
    params.deviceList = devices;
    ZymWlanIeInfoList *list = nullptr;
    ZymWlanStatus status = ZymWlanCreateIeInfoList(handle, &params, &list);
    if (status != ZymWlanSuccess)
        return status;
    for (uint32_t index = 0;; index++) {
        ZymWlanIeEntry entry = {};
        entry.size = sizeof entry;
        status = ZymWlanGetIeInfoListEnum(list, &entry, index);
        if (status != ZymWlanSuccess)
            break;
        // The bytes are copied here because the list that supplied them is destroyed before the
        // function returns.
        IeEntry e{entry.elementId, entry.frameMask,
                  std::vector<uint8_t>(entry.data, entry.data + entry.dataLength)};
        e.block = BlockOf(e, row);
        out.push_back(std::move(e));
    }
    ZymWlanDestroyIeInfoList(list);
    // The loop has no count to stop at, so this status is taken as the normal end of the list.
    // After any other failure the entries already appended stay in `out`.
    if (status == ZymWlanBufferTooSmall)
        return ZymWlanSuccess;
    return status;
}

ZymDecodeSource IeEntrySource(const IeEntry &e)
{
    uint32_t kind = e.block == 1   ? ZymDecodeP2pAttributes
                    : e.block == 2 ? ZymDecodeWpsAttributes
                                   : ZymDecodeElement;
    // An id goes with the element kind alone; attribute blocks carry 0.
    uint32_t id = kind == ZymDecodeElement ? e.elementId : 0;
    return {sizeof(ZymDecodeSource), kind, id, e.data.data(), (uint32_t)e.data.size()};
}

std::vector<ZymDecodeSource> RecordSources(const DeviceRow &row)
{
    return {{sizeof(ZymDecodeSource), ZymDecodeP2pAttributes, 0, row.block1.data(),
             (uint32_t)row.block1.size()},
            {sizeof(ZymDecodeSource), ZymDecodeWpsAttributes, 0, row.block2.data(),
             (uint32_t)row.block2.size()}};
}

ZymDecodeStatus ReadPeerFacts(ZymWlanHandle *handle, const DeviceRow &row,
                              ZymDecodePeerFacts &facts, ZymWlanStatus &iesStatus)
{
    std::vector<IeEntry> ies;
    iesStatus = ReadPeerIes(handle, row.address, AllPeerIeFilters(), nullptr, &row, ies);
    std::vector<ZymDecodeSource> sources = RecordSources(row);
    for (const IeEntry &e : ies) {
        if (!e.block)
            sources.push_back(IeEntrySource(e));
    }
    facts = ZymDecodePeerFacts();
    facts.size = sizeof facts;
    return ZymDecodeReadPeerFacts(sources.data(), (uint32_t)sources.size(), &facts);
}

std::string PeerName(ZymWlanHandle *handle, const DeviceRow &row)
{
    ZymDecodePeerFacts facts;
    ZymWlanStatus iesStatus;
    if (ReadPeerFacts(handle, row, facts, iesStatus) != ZymDecodeSuccess ||
        facts.deviceName.state != ZymDecodeComplete)
        return "";
    return facts.deviceName.text;
}

}  // namespace cli
