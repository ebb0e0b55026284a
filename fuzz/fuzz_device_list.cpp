/* The driver's device list reply, whatever its bytes, through
 * ZymWlanCreateDiscoveredDeviceList, and the same records through a list
 * made in place as a discovery completion makes it.  Input: a count n, n
 * index bytes for the enumeration, a mode byte, then the reply: the bytes
 * as they stand (mode bit 0) or records to be put behind a well-formed
 * header. */
#include "support.h"

#include "discovery/device_list.h"

using namespace fuzz;

/* The records that the library should see in a reply of `reply.size()`
 * bytes: after the header, as many as its length word says but never more
 * than it holds. */
static std::vector<uint8_t> RecordsOf(const std::vector<uint8_t> &reply)
{
    if (reply.size() < 12)
        return {};
    uint32_t length = reply[4] | reply[5] << 8 | reply[6] << 16 | (uint32_t)reply[7] << 24;
    size_t held = reply.size() - 12;
    return std::vector<uint8_t>(reply.begin() + 12,
                                reply.begin() + 12 + (length < held ? length : held));
}

static void ThroughDriver(const std::vector<uint8_t> &reply, const std::vector<uint8_t> &order)
{
    static const uint8_t none = 0;
    zymsim_set_device_list_reply(reply.empty() ? &none : reply.data(), (uint32_t)reply.size());
    ZymWlanDiscoveredDeviceList *list = (ZymWlanDiscoveredDeviceList *)&list;
    ZymWlanStatus status = ZymWlanCreateDiscoveredDeviceList(Handle(), 0, &list);
    zymsim_set_device_list_reply(nullptr, 0);
    zymsim_trace_clear();
    if (reply.empty()) {
        /* The size probe is answered without a payload. */
        FUZZ_CHECK(status == ZymWlanOutOfMemory);
        FUZZ_CHECK(list == (ZymWlanDiscoveredDeviceList *)&list);
        return;
    }
    FUZZ_CHECK(status == ZymWlanSuccess);
    std::vector<uint8_t> records = RecordsOf(reply);
    CheckDeviceList(list, records.data(), records.size(), nullptr, order);
    FUZZ_CHECK(ZymWlanDestroyDiscoveredDeviceList(list) == ZymWlanSuccess);
}

static void InPlace(const std::vector<uint8_t> &records, const std::vector<uint8_t> &order)
{
    ZymWlanDiscoveredDeviceList *list = NewDeviceList(records.data(), (uint32_t)records.size());
    FUZZ_CHECK(list != nullptr);
    CheckDeviceList(list, records.data(), records.size(), records.data(), order);
    DestroyDeviceList(list);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Handle();
    Input in(data, size);
    uint8_t n = in.Byte();
    std::vector<uint8_t> order = in.Take(n < 32 ? n : 32);
    uint8_t mode = in.Byte();
    std::vector<uint8_t> rest = in.Rest();
    std::vector<uint8_t> reply = (mode & 1) ? rest : DeviceListReply(rest);
    ThroughDriver(reply, order);
    InPlace(RecordsOf(reply), order);
    return 0;
}
