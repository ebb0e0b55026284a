/* The responder that zymsim_set_responder sets, and the path that bypasses
 * the simulator for it. */
#include <atomic>
#include <cstring>

#include "wlan/immediate_responder.h"

namespace zymsim {

struct ImmediateResponder {
    ZymSimResponder answer;
    void *context;
};

static ImmediateResponder g_installed;
static std::atomic<const ImmediateResponder *> g_responder{nullptr};

bool AnswerAtOnce(DWORD type, DWORD inSize, PVOID in, DWORD outSize, PVOID out,
                  PDWORD bytesReturned, DWORD *result)
{
    const ImmediateResponder *responder = g_responder.load(std::memory_order_acquire);
    if (!responder)
        return false;
    if (in && out && in != out)
        std::memmove(out, in, inSize < outSize ? inSize : outSize);
    uint32_t returned = 0;
    *result = responder->answer(responder->context, type, static_cast<uint8_t *>(out), outSize,
                                &returned);
    if (bytesReturned)
        *bytesReturned = returned;
    return true;
}

void ClearResponder()
{
    g_responder.store(nullptr, std::memory_order_release);
}

void SetResponder(ZymSimResponder responder, void *context)
{
    ClearResponder();
    if (!responder)
        return;
    g_installed = ImmediateResponder{responder, context};
    g_responder.store(&g_installed, std::memory_order_release);
}

}  // namespace zymsim
