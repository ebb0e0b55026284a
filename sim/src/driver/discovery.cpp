/* Discovery and the device list: the start and cancel commands, the
 * completion event 94, and the device list command.
 *
 * Device record: 96-byte header (device address at 16, device word at 36,
 * block offsets and lengths at 76..91), then block 1 and block 2.
 * Completion data (after the nested code): 4 result, 8 count, 16 records
 * offset, 20 records length, then the records.
 * Device list reply: 4 records length, 8 count, 12 the records. */
#include <cstring>

#include "driver/driver.h"
#include "notify/notify.h"

namespace zymsim {

static const uint32_t kStartPayloadSize = 80;
static const uint32_t kPeerEntryOffset = 36;
static const uint32_t kCancelDelayMs = 5;

static Bytes DeviceRecord(const PeerSpec &peer)
{
    Bytes record(kDeviceRecordHeaderSize, 0);
    std::memcpy(&record[kDeviceRecordAddress], peer.deviceAddress.data(), 6);
    StoreLe32(&record[kDeviceRecordWord], peer.deviceWord);
    uint32_t length1 = (uint32_t)peer.block1.size();
    StoreLe32(&record[kDeviceRecordBlock1], kDeviceRecordHeaderSize);
    StoreLe32(&record[kDeviceRecordBlock1 + 4], length1);
    StoreLe32(&record[kDeviceRecordBlock2], kDeviceRecordHeaderSize + length1);
    StoreLe32(&record[kDeviceRecordBlock2 + 4], (uint32_t)peer.block2.size());
    record.insert(record.end(), peer.block1.begin(), peer.block1.end());
    record.insert(record.end(), peer.block2.begin(), peer.block2.end());
    return record;
}

/* The records of the peers in range, in scenario order; only `target`
 * when one is given. */
static Bytes PeerRecords(const Driver &driver, const Address *target, uint32_t &count)
{
    Bytes records;
    count = 0;
    for (const PeerSpec &peer : driver.surroundings.peers) {
        if (!peer.inRange || (target && peer.deviceAddress != *target))
            continue;
        Bytes record = DeviceRecord(peer);
        records.insert(records.end(), record.begin(), record.end());
        count++;
    }
    return records;
}

static Bytes CompletionData(const Driver &driver)
{
    const DiscoveryRun &run = driver.state.discovery;
    uint32_t count;
    Bytes records = PeerRecords(driver, run.targeted ? &run.target : nullptr, count);
    Bytes data;
    AppendLe32(data, 0);
    AppendLe32(data, 0); /* result */
    AppendLe32(data, count);
    AppendLe32(data, 0);
    AppendLe32(data, 24);
    AppendLe32(data, (uint32_t)records.size());
    data.insert(data.end(), records.begin(), records.end());
    return data;
}

bool CompleteDiscoveryRun(Driver &driver, const uint8_t *data, uint32_t length)
{
    DiscoveryRun &run = driver.state.discovery;
    if (!run.running)
        return false;
    if (run.timer)
        CancelTimer(run.timer);
    Bytes event;
    AppendLe32(event, kNestedDiscoveryComplete); /* host order: little-endian here */
    if (data)
        event.insert(event.end(), data, data + length);
    else {
        Bytes own = CompletionData(driver);
        event.insert(event.end(), own.begin(), own.end());
    }
    run = DiscoveryRun();
    return SendDriverEvent(driver, kEventNested, 0, nullptr, event.data(), (uint32_t)event.size());
}

static void ScheduleCompletion(Driver &driver, uint32_t delayMs)
{
    DiscoveryRun &run = driver.state.discovery;
    if (run.timer)
        CancelTimer(run.timer);
    uint64_t id = run.id;
    run.timer = Schedule(delayMs, [driver, id]() mutable {
        StateLock lock;
        if (driver.state.discovery.id != id)
            return;
        driver.state.discovery.timer = 0;
        CompleteDiscoveryRun(driver, nullptr, 0);
    });
}

static bool AllZero(const uint8_t *p, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        if (p[i])
            return false;
    }
    return true;
}

/* The start payload as the driver accepts it: the three constant words, and
 * either no peer entry or exactly one at offset 36, flagged 1. */
static bool DecodeStart(const DriverRequest &request, DiscoveryRun &run)
{
    const uint8_t *p = request.data;
    if (request.dataLength != kStartPayloadSize)
        return false;
    if (LoadLe32(p) != 0x00240180u || LoadLe32(p + 4) != 3 || LoadLe32(p + 8) != 3)
        return false;
    uint32_t offset = LoadLe32(p + 16);
    uint32_t entries = LoadLe32(p + kDiscoveryStartEntries);
    if (!AllZero(p + 24, 12) || !AllZero(p + 43, kStartPayloadSize - 43))
        return false;
    if (offset == 0 && entries == 0)
        return AllZero(p + kPeerEntryOffset, 7);
    if (offset != kPeerEntryOffset || entries != 1 || p[kPeerEntryOffset + 6] != 1)
        return false;
    run.targeted = true;
    std::memcpy(run.target.data(), p + kPeerEntryOffset, 6);
    return true;
}

uint32_t StartDiscoveryCommand(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    DiscoveryRun run;
    if (!request.isSet || request.parameter != driver.state.adapter.p2pDeviceIndex ||
        !DecodeStart(request, run))
        return ERROR_INVALID_PARAMETER;
    /* A new start replaces a search in progress. */
    if (driver.state.discovery.timer)
        CancelTimer(driver.state.discovery.timer);
    static uint64_t s_runs;
    run.running = true;
    run.id = ++s_runs;
    driver.state.discovery = run;
    ScheduleCompletion(driver, driver.state.adapter.discoveryDurationMs);
    return ERROR_SUCCESS;
}

uint32_t CancelDiscoveryCommand(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    if (!request.isSet || request.dataLength != 0 ||
        request.parameter != driver.state.adapter.p2pDeviceIndex)
        return ERROR_INVALID_PARAMETER;
    if (driver.state.adapter.refuseDiscoveryCancel)
        return ERROR_NOT_SUPPORTED;
    if (!driver.state.discovery.running)
        return ERROR_GEN_FAILURE;
    ScheduleCompletion(driver, kCancelDelayMs);
    return ERROR_SUCCESS;
}

uint32_t DeviceListCommand(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    if (request.isSet || request.parameter != driver.state.adapter.p2pDeviceIndex)
        return ERROR_INVALID_PARAMETER;
    uint32_t count;
    Bytes records = PeerRecords(driver, nullptr, count);
    AppendLe32(reply, 0);
    AppendLe32(reply, (uint32_t)records.size());
    AppendLe32(reply, count);
    reply.insert(reply.end(), records.begin(), records.end());
    return ERROR_SUCCESS;
}

}  // namespace zymsim
