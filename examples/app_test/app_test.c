/*
 * app_test: the test of peer_report.c, run against the test kit's
 * ZYMWLANAPI.dll instead of the adapter.  It loads a scenario of its own
 * (scenario.json: a linked peer, one out of range, and a rule that fails the
 * second signal strength request) and checks what the application makes of
 * it.  The IEs are the two blocks of the peer's device record (element id 1)
 * and its two vendor-specific IEs, which carry its P2P attributes: its name,
 * "Phone-A", begins in the first and ends in the second.  A third peer, in
 * range but not linked, splits its name across two vendor-specific IEs of
 * the same frame kind.
 *
 * Calling zymsim_load_scenario_file before ZymWlanInitialize is what makes
 * the kit serve this program: a program that calls no zymsim_ function and
 * has no ZYMSIM_SCENARIO set sees no adapter.  The scenario's clock is
 * manual, so its 30-second discovery takes no time and runs the same way
 * every time: the test moves the clock, it never sleeps or retries.
 *
 *   app_test SCENARIO.json
 *
 * Exit status: 0 every check passed, 1 a check failed, 2 usage or setup.
 */
#include <stdio.h>
#include <string.h>

#include "peer_report.h"
#include "zymsim.h"

static const uint8_t kLinkedPeer[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x01};
static const uint8_t kPeerOutOfRange[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x02};
static const uint8_t kPeerSplitInOneFrame[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x03};
static const uint8_t kUnknownPeer[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x09};

static int failures;

/* Reads the peer's report and compares its text with `expected`. */
static void ExpectReport(ZymWlanHandle *handle, const char *what, const uint8_t address[6],
                         const char *expected)
{
    PeerReport report;
    char text[96];
    ZymWlanStatus status = ReadPeerReport(handle, address, &report);
    if (status != ZymWlanSuccess)
        snprintf(text, sizeof text, "ReadPeerReport failed: %s", ZymWlanStatusName(status));
    else
        FormatPeerReport(&report, text, sizeof text);
    int pass = strcmp(text, expected) == 0;
    printf("%s %s: %s\n", pass ? "ok  " : "FAIL", what, text);
    if (!pass) {
        printf("     expected: %s\n", expected);
        failures++;
    }
}

/* Opens the scenario's adapter; 1 on success. */
static int Open(ZymWlanHandle **handle)
{
    const char *text = zymsim_interface_guid();
    ZymWlanChar16 guid[64];
    size_t length = strlen(text);
    if (length >= sizeof guid / sizeof guid[0])
        return 0;
    for (size_t i = 0; i <= length; i++)
        guid[i] = (ZymWlanChar16)(unsigned char)text[i];
    if (ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, NULL) != ZymWlanSuccess)
        return 0;
    if (ZymWlanOpen(guid, handle) != ZymWlanSuccess) {
        ZymWlanDeinitialize();
        return 0;
    }
    return 1;
}

static unsigned discoveries;
static uint32_t devicesFound;

static void ZYMWLAN_CALL OnDiscovery(void *context, const ZymWlanDiscoverCompletion *completion)
{
    ZymWlanDiscoveredDevice entry;
    (void)context;
    memset(&entry, 0, sizeof entry);
    entry.size = sizeof entry;
    discoveries++;
    devicesFound = 0;
    if (completion->status != ZymWlanSuccess || !completion->deviceList)
        return;
    while (ZymWlanDiscoveredDeviceListEnum(completion->deviceList, &entry, devicesFound) ==
           ZymWlanSuccess)
        devicesFound++;
}

static void Expect(int pass, const char *what)
{
    printf("%s %s\n", pass ? "ok  " : "FAIL", what);
    if (!pass)
        failures++;
}

/* The scenario's discovery lasts 30 s: nothing before, the peers in range
 * once the clock has moved past it. */
static void ExpectDiscoveryInTime(ZymWlanHandle *handle)
{
    ZymWlanDiscoverParams params;
    memset(&params, 0, sizeof params);
    params.size = sizeof params;
    params.discoveryCallback = OnDiscovery;
    Expect(zymsim_wait_for(ZYMSIM_WAIT_REGISTERED, 0, 5000) == 1, "the handle gets notifications");
    Expect(ZymWlanDiscoverDevices(handle, &params) == ZymWlanSuccess, "discovery starts");
    zymsim_advance_clock(29999);
    Expect(discoveries == 0, "no completion before 30 s");
    zymsim_advance_clock(1);
    Expect(discoveries == 1 && devicesFound == 2, "completion at 30 s with the peers in range");
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: app_test SCENARIO.json\n");
        return 2;
    }
    if (zymsim_load_scenario_file(argv[1]) != 0) {
        fprintf(stderr, "app_test: %s: %s\n", argv[1], zymsim_last_error());
        return 2;
    }
    ZymWlanHandle *handle;
    if (!Open(&handle)) {
        fprintf(stderr, "app_test: cannot open the simulated adapter %s\n",
                zymsim_interface_guid());
        return 2;
    }
    ExpectReport(handle, "linked peer", kLinkedPeer, "Phone-A: 4 IEs (2 vendor), RSSI -41");
    ExpectReport(handle, "RSSI request fails", kLinkedPeer,
                 "Phone-A: 4 IEs (2 vendor), RSSI unknown (ZymWlanFailure)");
    ExpectReport(handle, "RSSI back", kLinkedPeer, "Phone-A: 4 IEs (2 vendor), RSSI -41");
    ExpectReport(handle, "peer out of range", kPeerOutOfRange, "not in range");
    ExpectReport(handle, "unknown peer", kUnknownPeer, "not in range");
    ExpectReport(handle, "name split within one frame", kPeerSplitInOneFrame,
                 "Meeting-Room-Projector: 4 IEs (2 vendor), RSSI unknown (ZymWlanUnavailable)");
    ExpectDiscoveryInTime(handle);
    ZymWlanClose(handle);
    ZymWlanDeinitialize();

    if (zymsim_rules_pending() != 0) {
        printf("FAIL the scenario's rule did not fire\n");
        failures++;
    }
    printf("app_test: %s\n", failures ? "FAILED" : "all checks passed");
    return failures ? 1 : 0;
}
