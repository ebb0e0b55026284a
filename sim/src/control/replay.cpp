/* The replay's control functions of zymsim.h. */
#include <cstring>
#include <string>

#include "control/last_error.h"
#include "answer/responder.h"
#include "replay/replay.h"
#include "world/opt_in.h"
#include "zymsim.h"

using namespace zymsim;

/* Why this thread's last zymsim_replay failed, as zymsim_last_error is. */
static thread_local std::string t_loadError;

static int RefuseLoad(const std::string &reason)
{
    t_loadError = reason;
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
    std::string reason = t_loadError.empty() ? ReplayStopReason() : t_loadError;
    if (text && size) {
        size_t n = std::min<size_t>(reason.size(), size - 1);
        std::memcpy(text, reason.data(), n);
        text[n] = 0;
    }
    return (uint32_t)reason.size();
}
