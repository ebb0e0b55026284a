/* The responder in force and the replay that puts the recording's in the
 * model's place. */
#include <cstdio>
#include <cstdlib>

#include "answer/describe.h"
#include "answer/responder.h"
#include "base/state_lock.h"
#include "replay/replay.h"

namespace zymsim {

/* Null until the first call or the first replay started or ended; read
 * and changed with the state lock held. */
static const Responder *g_inForce = nullptr;

static const Responder *FromEnvironment()
{
    const char *path = std::getenv("ZYMSIM_REPLAY");
    if (!path || !*path)
        return &ModelResponder();
    const char *lenient = std::getenv("ZYMSIM_REPLAY_LENIENT");
    std::string error;
    if (!StartReplay(path, lenient && *lenient == '1', &DescribeRequest, &error)) {
        std::fprintf(stderr, "zymsim: ZYMSIM_REPLAY=%s: %s\n", path, error.c_str());
        std::fflush(stderr);
        std::_Exit(4);
    }
    return &ReplayResponder();
}

const Responder &ResponderInForce()
{
    if (!g_inForce)
        g_inForce = FromEnvironment();
    return *g_inForce;
}

/* The lock is held across the load: no request sees the replay in force
 * before its responder. */
bool StartReplayResponder(const std::string &path, bool lenient, std::string *error)
{
    StateLock lock;
    if (!StartReplay(path, lenient, &DescribeRequest, error))
        return false;
    g_inForce = &ReplayResponder();
    return true;
}

void EndReplayResponder()
{
    StateLock lock;
    StopReplay();
    g_inForce = &ModelResponder();
}

}  // namespace zymsim
