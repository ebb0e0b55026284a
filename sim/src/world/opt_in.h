/* Whether the simulated adapter serves this process.  The test kit serves
 * only a process that said it is a test: ZYMSIM_SCENARIO or ZYMSIM_REPLAY
 * is set to something (an empty value does not count), or it called a
 * zymsim_ function before the library's first ZymWlanInitialize.  A process
 * not served finds no WLAN service (WlanOpenHandle: ERROR_SERVICE_NOT_ACTIVE).
 * Any other build of the simulator serves every process. */
#ifndef ZYMSIM_WORLD_OPT_IN_H
#define ZYMSIM_WORLD_OPT_IN_H

namespace zymsim {

/* Every zymsim_ function that drives the simulator calls this first. */
void NoteControlCall();
/* The library's ZymWlanInitialize (in the test kit) settles it. */
void LibraryInitialized();
/* Settles it if not yet done; a process not served is told once, on stderr
 * and through the debugger's output, why and how to opt in. */
bool Serving();

}  // namespace zymsim

#endif
