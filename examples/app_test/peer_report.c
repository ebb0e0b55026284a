/* peer_report: a peer's IEs and signal strength, as the application shows them. */
#include "peer_report.h"

#include <stdio.h>
#include <string.h>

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

static void CountIes(ZymWlanHandle *handle, ZymWlanDiscoveredDeviceList *devices,
                     const uint8_t address[6], PeerReport *report)
{
    static const ZymWlanIeFilter filters[] = {{1, 0xFFFFFFFFu}, {221, 0xFFFFFFFFu}};
    ZymWlanIeListParams params = {.size = sizeof params};
    params.filters = filters;
    params.filterCount = sizeof filters / sizeof filters[0];
    params.peerAddress = address;
    params.deviceList = devices;
    ZymWlanIeInfoList *ies;
    if (ZymWlanCreateIeInfoList(handle, &params, &ies) != ZymWlanSuccess)
        return;
    ZymWlanIeEntry entry = {.size = sizeof entry};
    while (ZymWlanGetIeInfoListEnum(ies, &entry, report->ieCount) == ZymWlanSuccess) {
        report->ieCount++;
        if (entry.elementId == 221)
            report->vendorIeCount++;
    }
    ZymWlanDestroyIeInfoList(ies);
}

ZymWlanStatus ReadPeerReport(ZymWlanHandle *handle, const uint8_t address[6], PeerReport *report)
{
    memset(report, 0, sizeof *report);
    ZymWlanDiscoveredDeviceList *devices;
    ZymWlanStatus status = ZymWlanCreateDiscoveredDeviceList(handle, 0, &devices);
    if (status == ZymWlanInvalidState)
        return ZymWlanSuccess; /* the driver knows no devices */
    if (status != ZymWlanSuccess)
        return status;
    report->found = FindPeer(devices, address);
    if (report->found) {
        CountIes(handle, devices, address, report);
        report->rssiStatus = ZymWlanGetRssi(handle, address, &report->rssi);
        report->rssiKnown = report->rssiStatus == ZymWlanSuccess;
    }
    ZymWlanDestroyDiscoveredDeviceList(devices);
    return ZymWlanSuccess;
}

void FormatPeerReport(const PeerReport *report, char *text, size_t size)
{
    if (!report->found) {
        snprintf(text, size, "not in range");
        return;
    }
    int used = snprintf(text, size, "%u IEs (%u vendor), ", (unsigned)report->ieCount,
                        (unsigned)report->vendorIeCount);
    if (used < 0 || (size_t)used >= size)
        return;
    if (report->rssiKnown)
        snprintf(text + used, size - used, "RSSI %d", (int)report->rssi);
    else
        snprintf(text + used, size - used, "RSSI unknown (%s)",
                 ZymWlanStatusName(report->rssiStatus));
}
