/*
 * Supplies the fuzz targets with a shared handle, wrapped input and reference answers to hold the
 * library to. WalkDeviceRecords parses raw record bytes on its own, and CheckDeviceList puts
 * indexes to the library through AskDevice, which compares each answer with that walk.
 * CompletionRecords takes records out of one wrapper and DeviceListReply puts them into another.
 * Handle keeps its handle in a static, so later runs skip the set-up.
 */
#include "support.h"

#include <nlohmann/json.hpp>

namespace fuzz {

std::FILE *FileOf(const uint8_t *data, size_t size)
{
    std::FILE *file = std::tmpfile();
    if (file && size)
        std::fwrite(data, 1, size, file);
    // Writing leaves the position at the end, and C wants a repositioning between a write and a
    // read of the same stream.
    if (file)
        std::rewind(file);
    return file;
}

ZymWlanHandle *Handle()
{
    static ZymWlanHandle *handle = nullptr;
    if (handle)
        return handle;
    zymsim_reset();
    nlohmann::json scenario = nlohmann::json::parse(zymsim_default_scenario());
    // About 24.8 days in milliseconds, so no discovery times out by itself during a run.
    scenario["adapter"]["discoveryDurationMs"] = 0x7FFFFFFF;
    scenario["adapter"]["periodicFrames"] = false;
    FUZZ_CHECK(zymsim_load_scenario(scenario.dump().c_str()) == 0);
    FUZZ_CHECK(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr) == ZymWlanSuccess);
    std::basic_string<ZymWlanChar16> guid;
    for (const char *c = zymsim_interface_guid(); *c; c++)
        guid.push_back((ZymWlanChar16)*c);
    FUZZ_CHECK(ZymWlanOpen(guid.c_str(), &handle) == ZymWlanSuccess);
    return handle;
}

std::vector<DeviceRecord> WalkDeviceRecords(const uint8_t *records, size_t size)
{
    std::vector<DeviceRecord> out;
    size_t pos = 0;
    // pos never passes size, as a record is accepted only if it fits in what is left, so the
    // subtraction cannot wrap.
    while (size - pos >= 96) {
        const uint8_t *r = records + pos;
        DeviceRecord d;
        d.offset = pos;
        d.deviceWord = Le32(r + 36);
        d.block1Offset = Le32(r + 76);
        d.block1Length = Le32(r + 80);
        d.block2Offset = Le32(r + 84);
        d.block2Length = Le32(r + 88);
        // Summed in 64 bits: with block1Length 0xFFFFFFA0 and an empty block 2, a 32-bit sum would
        // be 0 and pass the size check. Block offsets count from the record's start and may
        // overlap its fixed part.
        uint64_t length = 96ull + d.block1Length + d.block2Length;
        if (length > size - pos || (uint64_t)d.block1Offset + d.block1Length > length ||
            (uint64_t)d.block2Offset + d.block2Length > length)
            break;
        d.length = (uint32_t)length;
        out.push_back(d);
        pos += length;
    }
    return out;
}

/* Index bytes of the input: small indexes mostly, the top 16 values the
 * largest indexes there are. */
static uint32_t IndexOf(uint8_t b)
{
    // 0xEF gives 239, 0xF0 gives UINT32_MAX - 15 and 0xFF gives UINT32_MAX.
    return b < 0xF0 ? b : UINT32_MAX - (0xFFu - b);
}

static void AskDevice(ZymWlanDiscoveredDeviceList *list, const uint8_t *records,
                      const std::vector<DeviceRecord> &walk, const uint8_t *base, uint32_t index)
{
    ZymWlanDiscoveredDevice entry;
    // The fill makes any write by a refused call show up against the copy in before.
    std::memset(&entry, 0xA5, sizeof entry);
    entry.size = sizeof entry;
    ZymWlanDiscoveredDevice before = entry;
    ZymWlanStatus status = ZymWlanDiscoveredDeviceListEnum(list, &entry, index);
    if (index >= walk.size()) {
        FUZZ_CHECK(status == ZymWlanBufferTooSmall);
        FUZZ_CHECK(std::memcmp(&entry, &before, sizeof entry) == 0);
        return;
    }
    FUZZ_CHECK(status == ZymWlanSuccess);
    const DeviceRecord &r = walk[index];
    FUZZ_CHECK(entry.size == sizeof entry);
    if (base)
        FUZZ_CHECK(entry.record == base + r.offset);
    /* Every byte of the record, its blocks included, as the driver sent it. */
    FUZZ_CHECK(std::memcmp(entry.record, records + r.offset, r.length) == 0);
    FUZZ_CHECK(entry.deviceAddress == entry.record + 16);
    FUZZ_CHECK(entry.deviceWord == r.deviceWord);
    // An empty block must still point at its offset in the record, not be null.
    FUZZ_CHECK(entry.block1 == entry.record + r.block1Offset);
    FUZZ_CHECK(entry.block1Length == r.block1Length);
    FUZZ_CHECK(entry.block2 == entry.record + r.block2Offset);
    FUZZ_CHECK(entry.block2Length == r.block2Length);
    Touch(entry.deviceAddress, 6);
    Touch(entry.block1, entry.block1Length);
    Touch(entry.block2, entry.block2Length);
}

void CheckDeviceList(ZymWlanDiscoveredDeviceList *list, const uint8_t *records, size_t size,
                     const uint8_t *base, const std::vector<uint8_t> &order)
{
    std::vector<DeviceRecord> walk = WalkDeviceRecords(records, size);
    uint32_t count = (uint32_t)walk.size();
    // The fuzzed order goes first, so that it meets the list before any forward pass has.
    for (uint8_t b : order)
        AskDevice(list, records, walk, base, IndexOf(b));
    for (uint32_t i = 0; i <= count; i++)
        AskDevice(list, records, walk, base, i);
    for (uint32_t i = 0; i <= count && i < 16; i++) {
        AskDevice(list, records, walk, base, i);
        AskDevice(list, records, walk, base, i);
    }
    // Signed, so that the loop can end below 0.
    for (int i = (int)(count < 16 ? count : 16); i >= 0; i--)
        AskDevice(list, records, walk, base, (uint32_t)i);
    AskDevice(list, records, walk, base, count + 5);
    AskDevice(list, records, walk, base, UINT32_MAX);
    // The first entry must still be found after refused indexes.
    AskDevice(list, records, walk, base, 0);
}

bool CompletionRecords(const uint8_t *completion, size_t size, const uint8_t **records,
                       size_t *length)
{
    if (size < 24 || Le32(completion + 4) != 0 || Le32(completion + 8) == 0)
        return false;
    // Counted from the completion's start; 64 bits keep 0xFFFFFFF0 + 0x20 from wrapping to 0x10.
    uint64_t offset = Le32(completion + 16);
    uint64_t bytes = Le32(completion + 20);
    if (offset + bytes > size)
        return false;
    *records = completion + offset;
    *length = (size_t)bytes;
    return true;
}

std::vector<uint8_t> DeviceListReply(const std::vector<uint8_t> &records)
{
    std::vector<uint8_t> reply(12, 0);
    uint32_t n = (uint32_t)records.size();
    // Little-endian: 300 bytes of records give 2C 01 00 00.
    for (int i = 0; i < 4; i++)
        reply[4 + i] = (uint8_t)(n >> (8 * i));
    reply.insert(reply.end(), records.begin(), records.end());
    return reply;
}

}  // namespace fuzz
