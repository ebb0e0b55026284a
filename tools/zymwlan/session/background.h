/* A discovery started in the background (discover --background): its
 * timeout cancels it while the session goes on, and the end of the session
 * waits for it, so that its events are shown and their actions run. */
#ifndef ZYMWLAN_BACKGROUND_H
#define ZYMWLAN_BACKGROUND_H

#include "zymwlanapi.h"

namespace cli {

/* Just before the start on `handle` (timeoutSeconds 0: no timeout); false,
 * changing nothing, while an earlier one still runs (the library refuses
 * the start).  A start that fails is ended with BackgroundEnded. */
bool BackgroundStarted(ZymWlanHandle *handle, double timeoutSeconds);
/* From the discovery's completion callback, after its events are posted. */
void BackgroundEnded();
/* At the end of a session: waits for a running background discovery to
 * end (Ctrl-C cancels it); true when one was running. */
bool FinishBackground();
/* Before the handle closes: the discovery on it is no longer waited for,
 * and no cancel by its timeout comes after this. */
void StopBackgroundTimer();

}  // namespace cli

#endif
