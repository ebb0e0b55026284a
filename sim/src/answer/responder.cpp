/*
 * Routes a request by control type to the derived class's handler; only the fallback is passed the
 * type, as the other two handlers each serve a single one.
 */
#include "answer/responder.h"

namespace zymsim {

uint32_t Responder::Answer(Driver &driver, DWORD type, const Bytes &request, uint8_t *out,
                           DWORD outSize, DWORD *bytesReturned) const
{
    switch (type) {
    case wlan_ihv_control_type_driver:
        return AnswerDriver(driver, request, out, outSize, bytesReturned);
    case wlan_ihv_control_type_service:
        return AnswerService(driver, request, out, outSize, bytesReturned);
    default:
        return AnswerOther(type, request, out, outSize, bytesReturned);
    }
}

}  // namespace zymsim
