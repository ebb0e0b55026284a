/* The service's IE info reply, whatever its bytes, with fuzzed filters and
 * an optional discovered device list: creating an IE list and enumerating it
 * in any order must hand out exactly the entries that an independent walk
 * finds, each inside the bytes it came from.  Input: a filter count (up to
 * 20), that many filters {element id byte, frame mask LE16}, a flags byte
 * (bit 0 a device list is given, bit 1 the peer is its first record's
 * address, bit 2 no filter array when the count is 0), the device records'
 * length (LE16) and bytes, then the IE reply. */
#include "support.h"

using namespace fuzz;

struct Entry {
    uint32_t elementId, frameMask;
    const uint8_t *data; /* in the reference bytes */
    uint32_t dataLength;
    bool deviceBlock; /* data points into the device list itself */
};

struct Model {
    std::vector<ZymWlanIeFilter> filters;
    const ZymWlanDiscoveredDevice *device = nullptr; /* the peer's record, if found */
    const uint8_t *records = nullptr;
    size_t recordsLength = 0;
};

static bool Match(std::vector<ZymWlanIeFilter> &working, uint32_t id, uint32_t mask,
                  const uint8_t *data, uint32_t length, bool deviceBlock, std::vector<Entry> &out)
{
    for (ZymWlanIeFilter &f : working) {
        if (f.elementId == id && (f.frameMask & mask)) {
            f.frameMask &= ~mask;
            out.push_back({id, mask, data, length, deviceBlock});
            return true;
        }
    }
    return false;
}

/* Every entry in the order a walk from the start produces them: the peer's
 * two blocks, then the records in reply order; a record that does not fit
 * ends the walk. */
static std::vector<Entry> Entries(const Model &m)
{
    std::vector<ZymWlanIeFilter> working = m.filters;
    std::vector<Entry> out;
    size_t pos = 0, remaining = m.recordsLength;
    for (;;) {
        if (m.device &&
            (Match(working, 1, 1, m.device->block1, m.device->block1Length, true, out) ||
             Match(working, 1, 2, m.device->block2, m.device->block2Length, true, out)))
            continue;
        bool produced = false;
        while (remaining >= 14 && !produced) {
            const uint8_t *r = m.records + pos;
            uint32_t length = Le32(r), dataLength = Le32(r + 8), dataOffset = r[12];
            if (length < 14 || length > remaining || dataLength > length ||
                dataOffset > length - dataLength) {
                remaining = 0;
                break;
            }
            pos += length;
            remaining -= length;
            produced = Match(working, r[6], (uint32_t)(r[4] | r[5] << 8), r + dataOffset,
                             dataLength, false, out);
        }
        if (!produced)
            return out;
    }
}

static void Ask(ZymWlanIeInfoList *list, const std::vector<Entry> &entries, uint32_t index)
{
    ZymWlanIeEntry entry;
    std::memset(&entry, 0x5A, sizeof entry);
    entry.size = sizeof entry;
    ZymWlanIeEntry before = entry;
    ZymWlanStatus status = ZymWlanGetIeInfoListEnum(list, &entry, index);
    if (index >= entries.size()) {
        FUZZ_CHECK(status == ZymWlanBufferTooSmall);
        FUZZ_CHECK(std::memcmp(&entry, &before, sizeof entry) == 0);
        return;
    }
    FUZZ_CHECK(status == ZymWlanSuccess);
    const Entry &e = entries[index];
    FUZZ_CHECK(entry.size == sizeof entry);
    FUZZ_CHECK(entry.elementId == e.elementId && entry.frameMask == e.frameMask);
    FUZZ_CHECK(entry.dataLength == e.dataLength);
    if (e.deviceBlock)
        FUZZ_CHECK(entry.data == e.data);
    FUZZ_CHECK(std::memcmp(entry.data, e.data, e.dataLength) == 0);
}

static void Enumerate(ZymWlanIeInfoList *list, const std::vector<Entry> &entries)
{
    uint32_t count = (uint32_t)entries.size();
    for (uint32_t i = 0; i <= count; i++)
        Ask(list, entries, i);
    for (uint32_t i = 0; i <= count && i < 16; i++) {
        Ask(list, entries, i);
        Ask(list, entries, i);
    }
    for (int i = (int)(count < 16 ? count : 16); i >= 0; i--)
        Ask(list, entries, (uint32_t)i);
    Ask(list, entries, count + 3);
    Ask(list, entries, UINT32_MAX);
    Ask(list, entries, 0);
}

/* The first record of the device list with the peer's address. */
static bool FindPeer(ZymWlanDiscoveredDeviceList *list, const uint8_t *peer,
                     ZymWlanDiscoveredDevice *device)
{
    device->size = sizeof *device;
    for (uint32_t i = 0; ZymWlanDiscoveredDeviceListEnum(list, device, i) == ZymWlanSuccess; i++) {
        if (std::memcmp(device->deviceAddress, peer, 6) == 0)
            return true;
    }
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    ZymWlanHandle *handle = Handle();
    Input in(bytes, size);
    uint32_t filterCount = in.Byte() % 21;
    std::vector<ZymWlanIeFilter> filters;
    for (uint32_t i = 0; i < filterCount; i++) {
        uint32_t id = in.Byte();
        filters.push_back({id, in.Le16()});
    }
    uint8_t flags = in.Byte();
    std::vector<uint8_t> deviceRecords = in.Take(in.Le16());
    std::vector<uint8_t> reply = in.Rest();

    ZymWlanDiscoveredDeviceList *deviceList = nullptr;
    if (flags & 1) {
        std::vector<uint8_t> listReply = DeviceListReply(deviceRecords);
        zymsim_set_device_list_reply(listReply.data(), (uint32_t)listReply.size());
        FUZZ_CHECK(ZymWlanCreateDiscoveredDeviceList(handle, 0, &deviceList) == ZymWlanSuccess);
        zymsim_set_device_list_reply(nullptr, 0);
    }
    std::vector<uint8_t> peer = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    if ((flags & 2) && deviceRecords.size() >= 22)
        peer.assign(deviceRecords.begin() + 16, deviceRecords.begin() + 22);

    static const uint8_t none = 0;
    zymsim_set_ie_reply(reply.empty() ? &none : reply.data(), (uint32_t)reply.size());
    ZymWlanIeListParams params = {};
    params.size = sizeof params;
    params.filters = filters.empty() && (flags & 4) ? nullptr : filters.data();
    params.filterCount = filterCount;
    params.peerAddress = peer.data();
    params.deviceList = deviceList;
    ZymWlanIeInfoList *list = (ZymWlanIeInfoList *)&list;
    ZymWlanStatus status = ZymWlanCreateIeInfoList(handle, &params, &list);
    zymsim_trace_clear();
    if (reply.empty()) {
        FUZZ_CHECK(status == ZymWlanInvalidState);
        FUZZ_CHECK(list == (ZymWlanIeInfoList *)&list);
    } else {
        FUZZ_CHECK(status == ZymWlanSuccess);
        Model model;
        model.filters.assign(filters.begin(),
                             filters.begin() + (filterCount < 16 ? filterCount : 16));
        ZymWlanDiscoveredDevice device;
        if (deviceList && FindPeer(deviceList, peer.data(), &device))
            model.device = &device;
        if (reply.size() >= 16) {
            model.records = reply.data() + 16;
            uint32_t length = Le32(reply.data() + 8);
            model.recordsLength = length < reply.size() - 16 ? length : reply.size() - 16;
        }
        Enumerate(list, Entries(model));
        FUZZ_CHECK(ZymWlanDestroyIeInfoList(list) == ZymWlanSuccess);
    }
    if (deviceList)
        FUZZ_CHECK(ZymWlanDestroyDiscoveredDeviceList(deviceList) == ZymWlanSuccess);
    return 0;
}
