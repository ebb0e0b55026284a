/* The immediate responder (zymsim.h). */
#include "wlan/immediate_responder.h"
#include "world/opt_in.h"

// Notes the control call, then passes the responder and its context on unchanged.
void zymsim_set_responder(ZymSimResponder responder, void *context)
{
    zymsim::NoteControlCall();
    zymsim::SetResponder(responder, context);
}
