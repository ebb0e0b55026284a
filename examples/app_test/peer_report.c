/* peer_report: a peer's IEs and signal strength, as the application shows them. */
#include "peer_report.h"

#include <stdio.h>
#include <string.h>

/* Walks the list by index until the enumeration returns anything but success, so an empty list
   gives 0. */
static int FindPeer(ZymWlanDiscoveredDeviceList *devices, const uint8_t address[6])
{
    ZymWlanDiscoveredDevice device = {.size = sizeof device};
    for (uint32_t index = 0;
         ZymWlanDiscoveredDeviceListEnum(devices, &device, index) == ZymWlanSuccess; index++) {
        if (memcmp(device.deviceAddress, address, 6) == 0)
            return 1;
    }
    return 0;
}

/* An IE list entry as a decoding source: element id 1 with frame mask 1 or
 * 2 is a block of the device record (P2P or WPS attributes). */
static ZymDecodeSource SourceOf(const ZymWlanIeEntry *entry)
{
    /* The source points at the entry's data without copying it, so it is usable only while the IE
       list exists. */
    ZymDecodeSource source = {sizeof source, ZymDecodeElement, entry->elementId, entry->data,
                              entry->dataLength};
    /* Both tests need element id 1. Anything else, including the vendor-specific 221, stays a
       plain element. */
    if (entry->elementId == 1 && entry->frameMask == 1)
        source.kind = ZymDecodeP2pAttributes;
    if (entry->elementId == 1 && entry->frameMask == 2)
        source.kind = ZymDecodeWpsAttributes;
    return source;
}

/* Counts the IEs and reads the device name from them, while the list lives.
 * The first filter takes the device record's blocks; the others take every
 * vendor-specific IE, where one would take only the first of each frame kind. */
static void ReadIes(ZymWlanHandle *handle, ZymWlanDiscoveredDeviceList *devices,
                    const uint8_t address[6], PeerReport *report)
{
    ZymDecodeSource sources[ZYMWLAN_MAX_IE_ENTRIES];
    ZymWlanIeFilter filters[ZYMWLAN_MAX_IE_FILTERS] = {{1, ZYMWLAN_ALL_FRAME_KINDS}};
    ZymWlanIeListParams params = {.size = sizeof params};
    params.filters = filters;
    params.filterCount = 1 + ZymWlanFillIeFilters(filters + 1, ZYMWLAN_MAX_IE_FILTERS - 1, 221);
    params.peerAddress = address;
    params.deviceList = devices;
    ZymWlanIeInfoList *ies;
    if (ZymWlanCreateIeInfoList(handle, &params, &ies) != ZymWlanSuccess)
        return;
    ZymWlanIeEntry entry = {.size = sizeof entry};
    while (report->ieCount < sizeof sources / sizeof sources[0] &&
           ZymWlanGetIeInfoListEnum(ies, &entry, report->ieCount) == ZymWlanSuccess) {
        sources[report->ieCount++] = SourceOf(&entry);
        if (entry.elementId == 221)
            report->vendorIeCount++;
    }
    ZymDecodePeerFacts facts = {.size = sizeof facts};
    if (ZymDecodeReadPeerFacts(sources, report->ieCount, &facts) == ZymDecodeSuccess &&
        ZymDecodeFactHasValue(facts.deviceName.state))
        memcpy(report->name, facts.deviceName.text, sizeof report->name);
    ZymWlanDestroyIeInfoList(ies);
}

ZymWlanStatus ReadPeerReport(ZymWlanHandle *handle, const uint8_t address[6], PeerReport *report)
{
    /* Zeroing first makes the early returns below report a peer that is not found. */
    memset(report, 0, sizeof *report);
    ZymWlanDiscoveredDeviceList *devices;
    ZymWlanStatus status = ZymWlanCreateDiscoveredDeviceList(handle, 0, &devices);
    if (status == ZymWlanInvalidState)
        return ZymWlanSuccess; /* the driver knows no devices */
    if (status != ZymWlanSuccess)
        return status;
    report->found = FindPeer(devices, address);
    if (report->found) {
        ReadIes(handle, devices, address, report);
        /* A failure here is kept in the report and not returned, so the IEs and name still reach
           the caller. */
        report->rssiStatus = ZymWlanGetRssi(handle, address, &report->rssi);
        report->rssiKnown = report->rssiStatus == ZymWlanSuccess;
    }
    /* Freed last because ReadIes hands this list to the IE query. */
    ZymWlanDestroyDiscoveredDeviceList(devices);
    return ZymWlanSuccess;
}

void FormatPeerReport(const PeerReport *report, char *text, size_t size)
{
    if (!report->found) {
        snprintf(text, size, "not in range");
        return;
    }
    int used = snprintf(text, size, "%s: %u IEs (%u vendor), ",
                        report->name[0] ? report->name : "unnamed", (unsigned)report->ieCount,
                        (unsigned)report->vendorIeCount);
    /* snprintf returns the length it wanted, so a result of size or more means the text was cut.
       Going on would make size - used wrap around and write past the buffer. */
    if (used < 0 || (size_t)used >= size)
        return;
    if (report->rssiKnown)
        snprintf(text + used, size - used, "RSSI %d", (int)report->rssi);
    else
        snprintf(text + used, size - used, "RSSI unknown (%s)",
                 ZymWlanStatusName(report->rssiStatus));
}
