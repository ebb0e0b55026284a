/*
 * monitor_frames: prints the frames that the adapter reports as received,
 * one line each with what ZYMDECODE.dll makes of it: the subtype and the
 * sender's name.
 *
 *   monitor_frames {INTERFACE-GUID} [COUNT] [TIMEOUT-MS]
 *
 * Stops after COUNT frames (default 5) or when TIMEOUT-MS (default 10000)
 * have passed.  Exit status: 0 COUNT frames seen, 1 a call failed, 2 usage,
 * 3 the time ran out first.
 */
#include "example_support.h"

#include <stdlib.h>

#include "zymdecode.h"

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
    ZymDecodeSource source = {sizeof source, ZymDecodeFrame, 0, info->frame, info->frameLength};
    ZymDecodeTree *tree;
    char line[256];
    if (info->frame && ZymDecodeTreeCreate(&source, &tree) == ZymDecodeSuccess) {
        /* A line longer than `line` is not cut: it is left out. */
        if (ZymDecodeTreeSummary(tree, line, sizeof line, NULL) == ZymDecodeSuccess)
            printf(": %s", line);
        ZymDecodeTreeDestroy(tree);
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
    static Monitor monitor; /* outlives the handle's callbacks */
    monitor.wanted = argc >= 3 ? (uint32_t)strtoul(argv[2], NULL, 10) : 5;
    unsigned timeoutMs = argc == 4 ? (unsigned)strtoul(argv[3], NULL, 10) : 10000;
    if (argc < 2 || argc > 4 || monitor.wanted == 0) {
        fprintf(stderr, "usage: monitor_frames {INTERFACE-GUID} [COUNT >= 1] [TIMEOUT-MS]\n");
        return 2;
    }
    if (!ExampleSignalInit(&monitor.enough))
        return 1;
    ZymWlanHandle *handle;
    int exitCode = 1;
    if (ExampleOpen(argv[1], &handle)) {
        exitCode = WatchFrames(handle, &monitor, timeoutMs);
        ExampleClose(handle);
    }
    ExampleSignalDestroy(&monitor.enough);
    return exitCode;
}
