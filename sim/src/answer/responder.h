/* What answers WlanIhvControl's requests once the client and the interface
 * are checked, and what the platform functions list: the driver model with
 * the service extension, or a replayed recording in their place.  One is in
 * force, chosen when a replay starts or ends; it runs with the state lock
 * held, applies the rules at each stage and writes an answer into the
 * caller's buffer once. */
#ifndef ZYMSIM_ANSWER_RESPONDER_H
#define ZYMSIM_ANSWER_RESPONDER_H

#include <string>
#include <vector>

#include "base/byte_string.h"
#include "base/sim_platform.h"
#include "driver/state.h"
#include "scenario/scenario.h"

namespace zymsim {

class Responder {
  public:
    virtual ~Responder() = default;
    /* A request of control type `type`, to the answer of its kind below;
     * `request` is a copy of the in buffer, `out` the caller's out buffer
     * of `outSize` bytes. */
    uint32_t Answer(Driver &driver, DWORD type, const Bytes &request, uint8_t *out, DWORD outSize,
                    DWORD *bytesReturned) const;
    virtual std::vector<DeviceNodeSpec> DeviceNodes(const Surroundings &surroundings) const = 0;
    virtual std::vector<NetworkAdapterSpec> NetworkAdapters(
        const Surroundings &surroundings) const = 0;

  protected:
    virtual uint32_t AnswerDriver(Driver &driver, const Bytes &request, uint8_t *out, DWORD outSize,
                                  DWORD *bytesReturned) const = 0;
    virtual uint32_t AnswerService(Driver &driver, const Bytes &request, uint8_t *out,
                                   DWORD outSize, DWORD *bytesReturned) const = 0;
    /* A control type that neither the driver nor the service takes. */
    virtual uint32_t AnswerOther(DWORD type, const Bytes &request, uint8_t *out, DWORD outSize,
                                 DWORD *bytesReturned) const = 0;
};

/* The two responders (model.cpp, replayed.cpp). */
const Responder &ModelResponder();
const Responder &ReplayResponder();

/* The responder in force, with the state lock held.  At the first call a
 * replay of ZYMSIM_REPLAY (lenient with ZYMSIM_REPLAY_LENIENT=1) is started
 * unless one was started or ended before; a recording that does not load
 * ends the process. */
const Responder &ResponderInForce();

/* Replays the recording at `path` in the model's place; false with `error`,
 * the responder in force left as it was. */
bool StartReplayResponder(const std::string &path, bool lenient, std::string *error);
/* Ends the replay; the model answers again. */
void EndReplayResponder();

}  // namespace zymsim

#endif
