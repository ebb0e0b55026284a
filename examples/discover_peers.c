/*
 * discover_peers: searches for Wi-Fi Direct peers, then prints every device
 * that the driver knows: its signal strength and what it says of itself
 * (name, primary device type, config methods), decoded by ZYMDECODE.dll from
 * its device record and the IEs the adapter holds for it.
 *
 *   discover_peers {INTERFACE-GUID} [TIMEOUT-MS]
 *
 * Exit status: 0 done, 1 a call failed, 2 usage, 3 the discovery timed out.
 */
#include "example_support.h"

#include <stdlib.h>

#include "zymdecode.h"

/* The device record's two blocks and every entry an IE list can give. */
#define MAX_SOURCES (2 + ZYMWLAN_MAX_IE_ENTRIES)

typedef struct Discovery {
    ExampleSignal done;
    ZymWlanStatus status;
    uint32_t found;
} Discovery;

/* Runs on the notification thread with the library lock held.  The list and
 * the records it points to are valid only until this callback returns. */
static void ZYMWLAN_CALL OnDiscoveryComplete(void *context,
                                             const ZymWlanDiscoverCompletion *completion)
{
    Discovery *discovery = (Discovery *)context;
    ZymWlanDiscoveredDevice device = {.size = sizeof device};
    discovery->status = completion->status;
    discovery->found = 0;
    if (completion->deviceList) {
        while (ZymWlanDiscoveredDeviceListEnum(completion->deviceList, &device, discovery->found) ==
               ZymWlanSuccess)
            discovery->found++;
    }
    ExampleSignalRaise(&discovery->done);
}

/* Starts an open search and waits for its completion; cancels it when the
 * time runs out.  `discovery` must stay valid until the handle is closed:
 * the completion may come after the wait has given up. */
static int Discover(ZymWlanHandle *handle, Discovery *discovery, unsigned timeoutMs)
{
    ZymWlanDiscoverParams params = {.size = sizeof params};
    params.peerAddress = NULL;
    params.discoveryCallback = OnDiscoveryComplete;
    params.discoveryContext = discovery;
    ZymWlanStatus status = ZymWlanDiscoverDevices(handle, &params);
    if (status != ZymWlanSuccess) {
        ExampleReportStatus("ZymWlanDiscoverDevices", status);
        return 1;
    }
    if (!ExampleSignalWait(&discovery->done, timeoutMs)) {
        ZymWlanDiscoverDevicesCancel(handle);
        if (!ExampleSignalWait(&discovery->done, 2000)) {
            fprintf(stderr, "the discovery did not complete\n");
            return 3;
        }
    }
    printf("discovery %s: %u device%s reported\n",
           discovery->status == ZymWlanCancelled ? "cancelled" : "complete",
           (unsigned)discovery->found, discovery->found == 1 ? "" : "s");
    return 0;
}

static void PrintRssi(ZymWlanHandle *handle, const uint8_t *peer)
{
    int32_t rssi = 0;
    ZymWlanStatus status = ZymWlanGetRssi(handle, peer, &rssi);
    if (status == ZymWlanSuccess)
        printf("  RSSI %d\n", (int)rssi);
    else if (status == ZymWlanUnavailable)
        printf("  RSSI unavailable: not connected\n");
    else
        printf("  RSSI failed: %s\n", ZymWlanStatusName(status));
}

static ZymDecodeSource Source(uint32_t kind, uint32_t elementId, const uint8_t *data,
                              uint32_t length)
{
    ZymDecodeSource source = {sizeof source, kind, elementId, data, length};
    return source;
}

/* "display, push button, keypad" */
static void PrintConfigMethods(const ZymDecodeNumber *methods)
{
    if (!ZymDecodeFactHasValue(methods->state)) {
        printf("  config methods: unknown\n");
        return;
    }
    printf("  config methods: 0x%04x", (unsigned)methods->value);
    const char *separator = " (";
    for (uint32_t bit = 0; bit < 16; bit++) {
        const char *name = ZymDecodeBitName(ZymDecodeConfigMethodBits, bit);
        if (methods->value >> bit & 1 && name) {
            printf("%s%s", separator, name);
            separator = ", ";
        }
    }
    printf("%s\n", separator[0] == ',' ? ")" : "");
}

/* Only facts with a value are shown; texts in their display form. */
static void PrintFacts(const ZymDecodePeerFacts *facts)
{
    char name[ZYMDECODE_DISPLAY_SIZE] = "unknown";
    if (ZymDecodeFactHasValue(facts->deviceName.state))
        ZymDecodeTextDisplay(&facts->deviceName, name, sizeof name, NULL);
    printf("  name: %s\n", name);
    if (ZymDecodeFactHasValue(facts->primaryTypeState))
        printf("  primary device type: %s (%u-%u)\n",
               facts->primaryType.name[0] ? facts->primaryType.name : "unnamed",
               (unsigned)facts->primaryType.category, (unsigned)facts->primaryType.subcategory);
    else
        printf("  primary device type: unknown\n");
    PrintConfigMethods(&facts->configMethods);
}

/* The device record's two blocks, then every vendor-specific IE (element id
 * 221) that the adapter holds for the peer, decoded in one call while the
 * IE list is alive.  One filter would give only the first IE of each frame
 * kind, and a long name runs on into the next: the filters ask for all. */
static void PrintPeer(ZymWlanHandle *handle, ZymWlanDiscoveredDeviceList *devices,
                      const ZymWlanDiscoveredDevice *device)
{
    ZymDecodeSource sources[MAX_SOURCES];
    uint32_t count = 0;
    sources[count++] = Source(ZymDecodeP2pAttributes, 0, device->block1, device->block1Length);
    sources[count++] = Source(ZymDecodeWpsAttributes, 0, device->block2, device->block2Length);

    ZymWlanIeFilter filters[ZYMWLAN_EVERY_IE_FILTERS];
    ZymWlanIeListParams params = {.size = sizeof params};
    params.filters = filters;
    params.filterCount = ZymWlanFillIeFilters(filters, ZYMWLAN_EVERY_IE_FILTERS, 221);
    params.peerAddress = device->deviceAddress;
    params.deviceList = devices;
    ZymWlanIeInfoList *ies = NULL;
    ZymWlanStatus status = ZymWlanCreateIeInfoList(handle, &params, &ies);
    if (status == ZymWlanSuccess) {
        ZymWlanIeEntry entry = {.size = sizeof entry};
        for (uint32_t index = 0;
             count < MAX_SOURCES && ZymWlanGetIeInfoListEnum(ies, &entry, index) == ZymWlanSuccess;
             index++)
            sources[count++] = Source(ZymDecodeElement, entry.elementId, entry.data,
                                      entry.dataLength);
    } else if (status != ZymWlanInvalidState) { /* InvalidState: the adapter holds none */
        printf("  IEs unavailable: %s\n", ZymWlanStatusName(status));
    }

    ZymDecodePeerFacts facts = {.size = sizeof facts};
    ZymDecodeStatus decoded = ZymDecodeReadPeerFacts(sources, count, &facts);
    if (ies)
        ZymWlanDestroyIeInfoList(ies);
    if (decoded == ZymDecodeSuccess)
        PrintFacts(&facts);
    else
        printf("  not decoded: %s\n", ZymDecodeStatusName(decoded));
}

/* Every device in the driver's current results. */
static int PrintDevices(ZymWlanHandle *handle)
{
    ZymWlanDiscoveredDeviceList *devices;
    ZymWlanStatus status = ZymWlanCreateDiscoveredDeviceList(handle, 0, &devices);
    if (status == ZymWlanInvalidState) {
        printf("the driver knows no devices\n");
        return 0;
    }
    if (status != ZymWlanSuccess) {
        ExampleReportStatus("ZymWlanCreateDiscoveredDeviceList", status);
        return 1;
    }
    ZymWlanDiscoveredDevice device = {.size = sizeof device};
    for (uint32_t index = 0;
         ZymWlanDiscoveredDeviceListEnum(devices, &device, index) == ZymWlanSuccess; index++) {
        printf("device %u: ", (unsigned)index);
        ExamplePrintAddress(device.deviceAddress);
        printf("\n");
        PrintRssi(handle, device.deviceAddress);
        PrintPeer(handle, devices, &device);
    }
    ZymWlanDestroyDiscoveredDeviceList(devices);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: discover_peers {INTERFACE-GUID} [TIMEOUT-MS]\n");
        return 2;
    }
    unsigned timeoutMs = argc == 3 ? (unsigned)strtoul(argv[2], NULL, 10) : 10000;
    static Discovery discovery; /* outlives the handle's callbacks */
    if (!ExampleSignalInit(&discovery.done))
        return 1;
    ZymWlanHandle *handle;
    int exitCode = 1;
    if (ExampleOpen(argv[1], &handle)) {
        exitCode = Discover(handle, &discovery, timeoutMs);
        if (exitCode == 0)
            exitCode = PrintDevices(handle);
        ExampleClose(handle);
    }
    ExampleSignalDestroy(&discovery.done);
    return exitCode;
}
