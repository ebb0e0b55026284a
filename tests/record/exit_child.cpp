/* A program that records a session and ends the way its argument says,
 * without ZymWlanClose: "deinit" (ZymWlanDeinitialize, then a return from
 * main), "return" (from main), "exit", "callback-exit" (exit from inside the
 * frame callback), "exit-process" (ExitProcess, Windows).  Every way does
 * the same calls first: handle information (the recording written out twice
 * on the way, by ZymWlanDeinitialize and ZymWlanInitialize again), the
 * frame callback registered, one received frame.  Off Windows, ZYMTEST_FILE_LIMIT=N limits the size of
 * the files it writes to N bytes. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "zymsim.h"
#include "zymwlanapi.h"

namespace {

const int kHandleInfoCalls = 20;
const uint32_t kNotificationSourceIhv = 0x40;
const uint32_t kEventFrameReceived = 72;
const uint8_t kFrame[] = {0x40, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                          0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x01, 0xff, 0xff, 0xff, 0xff,
                          0xff, 0xff, 0x20, 0x00, 0x00, 0x00, 0x07, 0x44, 0x49, 0x52};

bool g_exitInCallback;

void ZYMWLAN_CALL OnFrame(void *, const ZymWlanFrameRxInfo *)
{
    if (g_exitInCallback)
        exit(0);
}

void PutBe32(std::string *out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back((char)(value >> shift));
}

/* An event 72 notification: the prefix, the event message, 40 bytes before
 * the frame. */
std::string FrameEvent(void)
{
    std::string data(40, '\x5a');
    data.append((const char *)kFrame, sizeof kFrame);
    std::string out(8, '\xee');
    PutBe32(&out, 0);
    PutBe32(&out, kEventFrameReceived);
    PutBe32(&out, 0);
    out.append(8, '\0');
    PutBe32(&out, (uint32_t)data.size());
    out.append(24, '\0');
    return out + data;
}

void LimitFileSize(void)
{
#ifndef _WIN32
    const char *limit = getenv("ZYMTEST_FILE_LIMIT");
    if (!limit)
        return;
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit bound;
    bound.rlim_cur = bound.rlim_max = (rlim_t)strtoull(limit, nullptr, 10);
    setrlimit(RLIMIT_FSIZE, &bound);
#endif
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    std::string mode = argv[1];
    LimitFileSize();
    const char *guidText = zymsim_interface_guid();
    std::basic_string<ZymWlanChar16> guid(guidText, guidText + strlen(guidText));
    ZymWlanHandle *handle = nullptr;
    if (ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr) != ZymWlanSuccess ||
        ZymWlanOpen(guid.c_str(), &handle) != ZymWlanSuccess)
        return 3;
    for (int i = 0; i < kHandleInfoCalls; i++) {
        if (i == kHandleInfoCalls / 4 || i == kHandleInfoCalls * 3 / 4) {
            ZymWlanDeinitialize();
            ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr);
        }
        ZymWlanHandleInfoRecord info{};
        info.size = sizeof info;
        ZymWlanHandleInfo(handle, &info);
    }
    if (RegisterForFrameRxNotifications(handle, OnFrame, nullptr) != ZymWlanSuccess)
        return 3;
    g_exitInCallback = mode == "callback-exit";
    std::string event = FrameEvent();
    zymsim_inject_notification(kNotificationSourceIhv, 0, nullptr, event.data(),
                               (uint32_t)event.size());
    zymsim_drain();
    if (g_exitInCallback)
        return 4; /* the callback did not end the process */
    if (mode == "deinit") {
        ZymWlanDeinitialize();
        return 0;
    }
    if (mode == "return")
        return 0;
    if (mode == "exit")
        exit(0);
#ifdef _WIN32
    if (mode == "exit-process")
        ExitProcess(0);
#endif
    return 2;
}
