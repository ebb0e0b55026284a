/* The service's IE info reply, whatever its bytes: creating a list over it
 * and enumerating every entry must stay inside the reply.  The first byte
 * chooses the filters; the rest is the reply. */
#include <cstdint>
#include <cstring>

#include "zymsim.h"
#include "zymwlanapi.h"

static ZymWlanHandle *OpenAdapter()
{
    static ZymWlanHandle *handle = nullptr;
    if (handle)
        return handle;
    zymsim_reset();
    ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr);
    const char *guid = zymsim_interface_guid();
    ZymWlanChar16 wide[64] = {};
    for (size_t i = 0; guid[i] && i < 63; i++)
        wide[i] = (ZymWlanChar16)guid[i];
    if (ZymWlanOpen(wide, &handle) != ZymWlanSuccess)
        __builtin_trap();
    return handle;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZymWlanHandle *handle = OpenAdapter();
    if (size == 0)
        return 0;
    ZymWlanIeFilter filters[3] = {{data[0], 0xFFFF}, {data[0], 0xFFFF}, {221, 0xFFFF}};
    static const uint8_t peer[6] = {0x02, 0, 0, 0, 0, 1};
    zymsim_set_ie_reply(data + 1, (uint32_t)(size - 1));
    ZymWlanIeListParams params = {};
    params.size = sizeof params;
    params.filters = filters;
    params.filterCount = 3;
    params.peerAddress = peer;
    ZymWlanIeInfoList *list = nullptr;
    if (ZymWlanCreateIeInfoList(handle, &params, &list) != ZymWlanSuccess)
        return 0;
    volatile uint8_t sink = 0;
    ZymWlanIeEntry entry = {};
    entry.size = sizeof entry;
    for (uint32_t i = 0; ZymWlanGetIeInfoListEnum(list, &entry, i) == ZymWlanSuccess; i++) {
        for (uint32_t k = 0; k < entry.dataLength; k++)
            sink = sink + entry.data[k];
    }
    ZymWlanDestroyIeInfoList(list);
    zymsim_trace_clear();
    return 0;
}
