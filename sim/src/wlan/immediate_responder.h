/* The immediate responder of zymsim_set_responder: when one is set, it
 * answers WlanIhvControl in place of the service and the driver model. */
#ifndef ZYMSIM_IMMEDIATE_RESPONDER_H
#define ZYMSIM_IMMEDIATE_RESPONDER_H

#include "base/sim_platform.h"
#include "zymsim.h"

namespace zymsim {

/* True when a responder answered; *result is then its Windows error code. */
bool AnswerAtOnce(DWORD type, DWORD inSize, PVOID in, DWORD outSize, PVOID out,
                  PDWORD bytesReturned, DWORD *result);

/* Null clears it. */
void SetResponder(ZymSimResponder responder, void *context);
void ClearResponder();

}  // namespace zymsim

#endif
