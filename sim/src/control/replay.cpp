/* The replay's control functions of zymsim.h. */
#include <cstring>
#include <string>

#include "answer/responder.h"
#include "replay/replay.h"
#include "world/opt_in.h"
#include "zymsim.h"

using namespace zymsim;

static std::string g_loadError;

int zymsim_replay(const char *path, uint32_t flags)
{
    NoteControlCall();
    g_loadError.clear();
    if (!path)
        return g_loadError = "no path", -1;
    std::string error;
    if (!StartReplayResponder(path, (flags & ZYMSIM_REPLAY_LENIENT) != 0, &error))
        return g_loadError = std::string(path) + ": " + error, -1;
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
    std::string reason = g_loadError.empty() ? ReplayStopReason() : g_loadError;
    if (text && size) {
        size_t n = std::min<size_t>(reason.size(), size - 1);
        std::memcpy(text, reason.data(), n);
        text[n] = 0;
    }
    return (uint32_t)reason.size();
}
