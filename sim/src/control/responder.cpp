/* The immediate responder (zymsim.h). */
#include "wlan/responder.h"

void zymsim_set_responder(ZymSimResponder responder, void *context)
{
    zymsim::SetResponder(responder, context);
}
