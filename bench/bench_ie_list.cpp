/* Peer IE lists.  Creation against its two service exchanges alone, and the
 * walk over the reply in rising index order against a bare loop over the
 * same records: both walks should cost the same per record, whatever the
 * reply's length. */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/library.h"
#include "transport/service_request.h"
#include "zymsim.h"

namespace {

const uint8_t kPeer[6] = {0x02, 0, 0, 0, 0, 1};
const uint32_t kRecordSize = 24;

ZymWlanHandle *Adapter()
{
    static ZymWlanHandle *handle = nullptr;
    if (!handle) {
        zymsim_reset();
        ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr);
        std::string guid = zymsim_interface_guid();
        std::vector<ZymWlanChar16> wide(guid.begin(), guid.end());
        wide.push_back(0);
        ZymWlanOpen(wide.data(), &handle);
    }
    return handle;
}

/* A reply of `records` vendor-specific records (frame bit 1, 8 data bytes). */
std::vector<uint8_t> Reply(uint32_t records)
{
    std::vector<uint8_t> reply(16 + kRecordSize * records, 0);
    StoreLe32(&reply[8], kRecordSize * records);
    for (uint32_t r = 0; r < records; r++) {
        uint8_t *record = &reply[16 + kRecordSize * r];
        record[0] = kRecordSize;
        record[4] = 1;
        record[6] = 221;
        record[8] = 8;
        record[12] = 14;
    }
    return reply;
}

ZymWlanIeInfoList *CreateList(const std::vector<ZymWlanIeFilter> &filters)
{
    ZymWlanIeListParams params = {};
    params.size = sizeof params;
    params.filters = filters.data();
    params.filterCount = (uint32_t)filters.size();
    params.peerAddress = kPeer;
    ZymWlanIeInfoList *list = nullptr;
    ZymWlanCreateIeInfoList(Adapter(), &params, &list);
    return list;
}

void BM_IeListCreate(benchmark::State &state)
{
    std::vector<uint8_t> reply = Reply((uint32_t)state.range(0));
    zymsim_set_ie_reply(reply.data(), (uint32_t)reply.size());
    std::vector<ZymWlanIeFilter> filters(16, ZymWlanIeFilter{221, 0xFFFF});
    for (auto _ : state) {
        ZymWlanIeInfoList *list = CreateList(filters);
        benchmark::DoNotOptimize(list);
        ZymWlanDestroyIeInfoList(list);
        zymsim_trace_clear();
    }
}
BENCHMARK(BM_IeListCreate)->Arg(1)->Arg(64);

/* The probe and the fetch alone, into a buffer that is kept. */
void BM_IeListCreateBaseline(benchmark::State &state)
{
    std::vector<uint8_t> reply = Reply((uint32_t)state.range(0));
    zymsim_set_ie_reply(reply.data(), (uint32_t)reply.size());
    const InterfaceContext *context = Adapter()->context;
    uint8_t query[kIeQuerySize];
    BuildIeQuery(query, kPeer);
    std::vector<uint8_t> buffer(reply.size());
    for (auto _ : state) {
        uint32_t length = 0;
        SendServiceRequest(context, query, nullptr, 0, &length);
        SendServiceRequest(context, query, buffer.data(), length, &length);
        benchmark::DoNotOptimize(buffer.data());
        zymsim_trace_clear();
    }
}
BENCHMARK(BM_IeListCreateBaseline)->Arg(1)->Arg(64);

/* All entries by rising index: 16 filters take the first 16 records, and
 * the walk passes over the rest to the end. */
void BM_IeListEnumerate(benchmark::State &state)
{
    uint32_t records = (uint32_t)state.range(0);
    std::vector<uint8_t> reply = Reply(records);
    zymsim_set_ie_reply(reply.data(), (uint32_t)reply.size());
    ZymWlanIeInfoList *list = CreateList(std::vector<ZymWlanIeFilter>(16, ZymWlanIeFilter{221, 1}));
    zymsim_trace_clear();
    ZymWlanIeEntry entry = {};
    entry.size = sizeof entry;
    for (auto _ : state) {
        for (uint32_t i = 0; ZymWlanGetIeInfoListEnum(list, &entry, i) == ZymWlanSuccess; i++)
            benchmark::DoNotOptimize(entry.data);
    }
    state.SetItemsProcessed((int64_t)state.iterations() * records);
    ZymWlanDestroyIeInfoList(list);
}
BENCHMARK(BM_IeListEnumerate)->Arg(16)->Arg(256)->Arg(4096);

/* The least a walk does: read each record's length and step over it. */
void BM_IeListEnumerateBaseline(benchmark::State &state)
{
    uint32_t records = (uint32_t)state.range(0);
    std::vector<uint8_t> reply = Reply(records);
    for (auto _ : state) {
        const uint8_t *record = &reply[16];
        uint32_t remaining = LoadLe32(&reply[8]);
        while (remaining >= 14) {
            uint32_t length = LoadLe32(record);
            benchmark::DoNotOptimize(record[6]);
            record += length;
            remaining -= length;
        }
    }
    state.SetItemsProcessed((int64_t)state.iterations() * records);
}
BENCHMARK(BM_IeListEnumerateBaseline)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
