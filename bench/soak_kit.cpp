/* The kit over a long run: application calls through the whole simulator
 * (handle information, device lists, peer IEs, signal strength, received
 * frames) as fast as they go, for SECONDS, with the resident memory printed
 * every tenth of the run.  Nothing the kit keeps may grow with the run: the
 * trace is a ring, and nothing else is kept per exchange.  Exit status 1
 * when the memory of the last tenth is more than SLACK MiB above that of the
 * first (after one tenth, once every cache and ring is full).
 *
 *   soak_kit [SECONDS=600] [SLACK=8] */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "zymsim.h"
#include "zymwlanapi.h"

namespace {

const uint8_t kPeer[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

long ResidentKiB()
{
    long pages = 0, resident = 0;
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void ZYMWLAN_CALL OnFrame(void *context, const ZymWlanFrameRxInfo *)
{
    ++*static_cast<uint64_t *>(context);
}

/* One round of what an application does with a peer. */
void Round(ZymWlanHandle *handle)
{
    ZymWlanHandleInfoRecord info = {sizeof info};
    ZymWlanHandleInfo(handle, &info);
    ZymWlanDiscoveredDeviceList *devices = nullptr;
    if (ZymWlanCreateDiscoveredDeviceList(handle, 0, &devices) == ZymWlanSuccess) {
        ZymWlanIeFilter filters[ZYMWLAN_EVERY_IE_FILTERS];
        ZymWlanIeListParams params = {sizeof params};
        params.filters = filters;
        params.filterCount = ZymWlanFillIeFilters(filters, ZYMWLAN_EVERY_IE_FILTERS, 221);
        params.peerAddress = kPeer;
        params.deviceList = devices;
        ZymWlanIeInfoList *ies = nullptr;
        if (ZymWlanCreateIeInfoList(handle, &params, &ies) == ZymWlanSuccess)
            ZymWlanDestroyIeInfoList(ies);
        ZymWlanDestroyDiscoveredDeviceList(devices);
    }
    int32_t rssi;
    ZymWlanGetRssi(handle, kPeer, &rssi);
    zymsim_send_peer_frame(kPeer, 0);
}

}  // namespace

int main(int argc, char **argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 600;
    long slackKiB = (argc > 2 ? std::atol(argv[2]) : 8) * 1024;
    const char *guidText = zymsim_interface_guid();
    std::basic_string<ZymWlanChar16> guid(guidText, guidText + std::strlen(guidText));
    ZymWlanHandle *handle = nullptr;
    uint64_t frames = 0;
    if (ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr) != ZymWlanSuccess ||
        ZymWlanOpen(guid.c_str(), &handle) != ZymWlanSuccess ||
        RegisterForFrameRxNotifications(handle, OnFrame, &frames) != ZymWlanSuccess) {
        std::fprintf(stderr, "soak_kit: the simulated adapter does not open\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto tenth = std::chrono::duration<double>(seconds / 10);
    long first = 0, last = 0;
    uint64_t rounds = 0;
    for (int part = 1; part <= 10; part++) {
        while (Clock::now() - start < part * tenth) {
            Round(handle);
            rounds++;
        }
        zymsim_drain();
        last = ResidentKiB();
        if (part == 1)
            first = last;
        std::printf(
            "%5.0f s  %8llu rounds  %8llu frames  %6u exchanges traced  %7ld KiB resident\n",
            std::chrono::duration<double>(Clock::now() - start).count(), (unsigned long long)rounds,
            (unsigned long long)frames, zymsim_trace_count(), last);
        std::fflush(stdout);
    }
    ZymWlanClose(handle);
    ZymWlanDeinitialize();
    bool flat = last - first <= slackKiB;
    std::printf("soak_kit: %ld KiB after the first tenth, %ld KiB at the end: %s\n", first, last,
                flat ? "flat" : "it grew");
    return flat ? 0 : 1;
}
