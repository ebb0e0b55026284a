/* A program that makes one zymsim_ call before ZymWlanInitialize, which opts
 * it in to the kit, and then opens the adapter and asks for its details.  A
 * kit that does not serve the program refuses the open with the documented
 * status and last error, which it prints.
 * Usage: opt_in_by_call replay|replay-end|none GUID */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "zymsim.h"
#include "zymwlanapi.h"

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    if (strcmp(argv[1], "replay") == 0)
        zymsim_replay("no-such-recording.pcapng", 0);
    else if (strcmp(argv[1], "replay-end") == 0)
        zymsim_replay_end();
    ZymWlanChar16 guid[64];
    size_t n = strlen(argv[2]);
    if (n >= 64)
        return 2;
    for (size_t i = 0; i <= n; i++)
        guid[i] = (ZymWlanChar16)argv[2][i];
    if (ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, NULL) != ZymWlanSuccess)
        return 1;
    ZymWlanHandle *handle = NULL;
    SetLastError(0);
    ZymWlanStatus status = ZymWlanOpen(guid, &handle);
    if (status != ZymWlanSuccess)
        printf("open: %s, last error %lu%s\n", ZymWlanStatusName(status), GetLastError(),
               status == ZymWlanServiceError && GetLastError() == ZYMSIM_ERROR_NOT_OPTED_IN
                   ? " (not opted in)"
                   : "");
    if (status == ZymWlanSuccess) {
        ZymWlanHandleInfoRecord info;
        memset(&info, 0, sizeof info);
        info.size = sizeof info;
        status = ZymWlanHandleInfo(handle, &info);
        ZymWlanClose(handle);
    }
    printf("handle info: %s\n", ZymWlanStatusName(status));
    ZymWlanDeinitialize();
    return status == ZymWlanSuccess ? 0 : 1;
}
