/* Module entry point: no library state is created at load.  At the end of
 * the process the recording writes what is still queued. */
#include "crossing/crossing.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(instance);
    else if (reason == DLL_PROCESS_DETACH && reserved)
        EndRecordingAlone();
    return TRUE;
}
