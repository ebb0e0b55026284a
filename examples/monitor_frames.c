/*
 * monitor_frames: prints the frames that the adapter reports as received.
 *
 *   monitor_frames {INTERFACE-GUID} [COUNT] [TIMEOUT-MS]
 *
 * Stops after COUNT frames (default 5) or when TIMEOUT-MS (default 10000)
 * have passed.  Exit status: 0 COUNT frames seen, 1 a call failed, 2 usage,
 * 3 the time ran out first.
 */
#include "example_support.h"

#include <stdlib.h>

typedef struct Monitor {
    ExampleSignal enough;
    uint32_t wanted;
    uint32_t seen; /* written only by the callback */
} Monitor;

/* Runs on the notification thread with the library lock held, once per
 * frame.  `info` and the bytes it points to are valid only until it
 * returns: copy what you want to keep. */
static void ZYMWLAN_CALL OnFrame(void *context, const ZymWlanFrameRxInfo *info)
{
    Monitor *monitor = (Monitor *)context;
    if (monitor->seen == monitor->wanted)
        return;
    monitor->seen++;
    printf("frame %u from ", (unsigned)monitor->seen);
    ExamplePrintAddress(info->address);
    printf(", kind %u, %u bytes", (unsigned)info->frameKind, (unsigned)info->frameLength);
    if (info->frame) {
        uint32_t shown = info->frameLength < 24 ? info->frameLength : 24;
        printf(": ");
        ExamplePrintHex(info->frame, shown);
        if (shown < info->frameLength)
            printf("...");
    }
    printf("\n");
    if (monitor->seen == monitor->wanted)
        ExampleSignalRaise(&monitor->enough);
}

static int WatchFrames(ZymWlanHandle *handle, Monitor *monitor, unsigned timeoutMs)
{
    ZymWlanStatus status = RegisterForFrameRxNotifications(handle, OnFrame, monitor);
    if (status != ZymWlanSuccess) {
        ExampleReportStatus("RegisterForFrameRxNotifications", status);
        return 1;
    }
    int enough = ExampleSignalWait(&monitor->enough, timeoutMs);
    /* Takes the library lock: once it returns no callback runs, and the
     * callback's count can be read. */
    RegisterForFrameRxNotifications(handle, NULL, NULL);
    printf("%u frame%s received\n", (unsigned)monitor->seen, monitor->seen == 1 ? "" : "s");
    return enough ? 0 : 3;
}

int main(int argc, char **argv)
{
    ZymWlanChar16 guid[64];
    if (argc < 2 || argc > 4 || !ExampleGuidString(argv[1], guid, 64)) {
        fprintf(stderr, "usage: monitor_frames {INTERFACE-GUID} [COUNT] [TIMEOUT-MS]\n");
        return 2;
    }
    static Monitor monitor;
    monitor.wanted = argc >= 3 ? (uint32_t)strtoul(argv[2], NULL, 10) : 5;
    unsigned timeoutMs = argc == 4 ? (unsigned)strtoul(argv[3], NULL, 10) : 10000;
    if (monitor.wanted == 0) {
        fprintf(stderr, "monitor_frames: COUNT must be at least 1\n");
        return 2;
    }

    ZymWlanStatus status = ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, NULL);
    if (status != ZymWlanSuccess) {
        ExampleReportStatus("ZymWlanInitialize", status);
        return 1;
    }
    ZymWlanHandle *handle;
    status = ZymWlanOpen(guid, &handle);
    if (status != ZymWlanSuccess) {
        ExampleReportStatus("ZymWlanOpen", status);
        ZymWlanDeinitialize();
        return 1;
    }
    int exitCode = 1;
    if (ExampleSignalInit(&monitor.enough)) {
        exitCode = WatchFrames(handle, &monitor, timeoutMs);
        ExampleSignalDestroy(&monitor.enough);
    }
    ZymWlanClose(handle);
    ZymWlanDeinitialize();
    return exitCode;
}
