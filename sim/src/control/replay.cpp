/* The replay's control functions of zymsim.h. */
#include <atomic>
#include <cstring>
#include <string>

#include "control/last_error.h"
#include "answer/responder.h"
#include "replay/replay.h"
#include "world/opt_in.h"
#include "zymsim.h"

using namespace zymsim;

/* Why this thread's last zymsim_replay failed, as zymsim_last_error is, and
 * how many replays had started then: one started since has its own reason. */
static thread_local std::string t_loadError;
static thread_local uint64_t t_loadErrorStarts;
static std::atomic<uint64_t> g_replayStarts;

static int RefuseLoad(const std::string &reason)
{
    t_loadError = reason;
    t_loadErrorStarts = g_replayStarts.load();
    SetLastErrorText(reason);
    return -1;
}

int zymsim_replay(const char *path, uint32_t flags)
{
    NoteControlCall();
    t_loadError.clear();
    if (!path)
        return RefuseLoad("no path");
    std::string error;
    if (!StartReplayResponder(path, (flags & ZYMSIM_REPLAY_LENIENT) != 0, &error))
        return RefuseLoad(std::string(path) + ": " + error);
    g_replayStarts++;
    return 0;
}

void zymsim_replay_end(void)
{
    NoteControlCall();
    EndReplayResponder();
}

uint32_t zymsim_replay_stop_reason(char *text, uint32_t size)
{
    NoteControlCall();
    bool loadFailedLast = !t_loadError.empty() && t_loadErrorStarts == g_replayStarts.load();
    std::string reason = loadFailedLast ? t_loadError : ReplayStopReason();
    if (text && size) {
        size_t n = std::min<size_t>(reason.size(), size - 1);
        std::memcpy(text, reason.data(), n);
        text[n] = 0;
    }
    return (uint32_t)reason.size();
}
