/*
 * consumer: the smallest application of the installed package.  Checks that
 * the header is the package's version, opens the interface and prints the
 * driver's version text.
 *
 *   consumer {INTERFACE-GUID}
 */
#include <stdio.h>
#include <string.h>

#include "zymwlanapi.h"

/* Each stage runs only if the one before it succeeded; one status variable carries a failure to
   the report, and the exit status is 0 after printing, 1 for a version mismatch or failed call, 2
   for bad usage. */
int main(int argc, char **argv)
{
    if (strcmp(ZYMWLAN_VERSION_STRING, PACKAGE_VERSION) != 0) {
        fprintf(stderr, "header %s, package %s\n", ZYMWLAN_VERSION_STRING, PACKAGE_VERSION);
        return 1;
    }
    ZymWlanChar16 guid[64];
    if (argc != 2 || strlen(argv[1]) >= sizeof guid / sizeof guid[0]) {
        fprintf(stderr, "usage: consumer {INTERFACE-GUID}\n");
        return 2;
    }
    /* The inclusive bound copies the terminating NUL too; the check above leaves room, as 63
       characters and the NUL fill all 64 elements. */
    for (size_t i = 0; i <= strlen(argv[1]); i++)
        guid[i] = (ZymWlanChar16)(unsigned char)argv[1][i];

    ZymWlanHandle *handle;
    ZymWlanHandleInfoRecord info = {.size = sizeof info};
    ZymWlanStatus status = ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, NULL);
    if (status == ZymWlanSuccess)
        status = ZymWlanOpen(guid, &handle);
    /* The handle has a value only after a successful open, and it is closed even when the info
       call fails. */
    if (status == ZymWlanSuccess) {
        status = ZymWlanHandleInfo(handle, &info);
        ZymWlanClose(handle);
    }
    ZymWlanDeinitialize();
    if (status != ZymWlanSuccess) {
        fprintf(stderr, "consumer: %s (%u)\n", ZymWlanStatusName(status), (unsigned)status);
        return 1;
    }
    printf("zymwlanapi %s, driver %.256s, P2P device %s\n", ZYMWLAN_VERSION_STRING,
           (const char *)info.versionText,
           info.flags & ZYMWLAN_HANDLE_INFO_HAS_P2P_DEVICE ? "yes" : "no");
    return 0;
}
