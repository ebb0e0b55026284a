/*
 * list_interfaces - the wireless interfaces of this PC, as the WLAN service
 * lists them (WlanEnumInterfaces), each with its GUID and whether its driver
 * answers ZYMWLANAPI.dll: ZymWlanOpen and ZymWlanHandleInfo succeed, and
 * the driver version it reports.  The GUID is what the other examples and
 * ZymWlanOpen take; "zymwlan interfaces" shows the same table.
 *
 * Usage: list_interfaces
 * Exit status: 0 when an interface answers, 1 when none does, 2 when the
 * WLAN service cannot be asked.  Windows only: it calls wlanapi.dll itself.
 */
#include <stdio.h>
#include <string.h>

#include <windows.h>
#include <wlanapi.h>

#include "zymwlanapi.h"

/* "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", as ZymWlanOpen reads it. */
static void GuidText(const GUID *guid, char text[39])
{
    snprintf(text, 39, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
             (unsigned long)guid->Data1, guid->Data2, guid->Data3, guid->Data4[0], guid->Data4[1],
             guid->Data4[2], guid->Data4[3], guid->Data4[4], guid->Data4[5], guid->Data4[6],
             guid->Data4[7]);
}

/* 1 when the interface's driver answers the library, after printing how. */
static int Probe(const char *guidText)
{
    ZymWlanChar16 guid[39];
    for (size_t i = 0; i < sizeof guid / sizeof guid[0]; i++)
        guid[i] = (ZymWlanChar16)(unsigned char)guidText[i];
    ZymWlanHandle *handle = NULL;
    SetLastError(0);
    ZymWlanStatus status = ZymWlanOpen(guid, &handle);
    if (status != ZymWlanSuccess) {
        printf("  does not answer: ZymWlanOpen: %s, last error %lu\n", ZymWlanStatusName(status),
               (unsigned long)GetLastError());
        return 0;
    }
    ZymWlanHandleInfoRecord info;
    memset(&info, 0, sizeof info);
    info.size = sizeof info;
    status = ZymWlanHandleInfo(handle, &info);
    if (status == ZymWlanSuccess)
        printf("  answers: driver version %.*s, P2P device: %s\n", (int)sizeof info.versionText,
               (const char *)info.versionText,
               info.flags & ZYMWLAN_HANDLE_INFO_HAS_P2P_DEVICE ? "yes" : "no");
    else
        printf("  does not answer: ZymWlanHandleInfo: %s, last error %lu\n",
               ZymWlanStatusName(status), (unsigned long)GetLastError());
    ZymWlanClose(handle);
    return status == ZymWlanSuccess;
}

int main(void)
{
    HANDLE client = NULL;
    DWORD version = 0;
    DWORD error = WlanOpenHandle(2, NULL, &version, &client);
    if (error != ERROR_SUCCESS) {
        fprintf(stderr, "WlanOpenHandle failed: Windows error %lu\n", (unsigned long)error);
        return 2;
    }
    WLAN_INTERFACE_INFO_LIST *list = NULL;
    error = WlanEnumInterfaces(client, NULL, &list);
    if (error != ERROR_SUCCESS) {
        fprintf(stderr, "WlanEnumInterfaces failed: Windows error %lu\n", (unsigned long)error);
        WlanCloseHandle(client, NULL);
        return 2;
    }
    ZymWlanStatus status = ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, NULL);
    if (status != ZymWlanSuccess)
        fprintf(stderr, "ZymWlanInitialize failed: %s\n", ZymWlanStatusName(status));

    int answering = 0;
    printf("%lu wireless interface%s\n", (unsigned long)list->dwNumberOfItems,
           list->dwNumberOfItems == 1 ? "" : "s");
    for (DWORD i = 0; i < list->dwNumberOfItems; i++) {
        const WLAN_INTERFACE_INFO *item = &list->InterfaceInfo[i];
        char guid[39], description[3 * 256];
        GuidText(&item->InterfaceGuid, guid);
        if (!WideCharToMultiByte(CP_UTF8, 0, item->strInterfaceDescription, -1, description,
                                 sizeof description, NULL, NULL))
            description[0] = '\0';
        printf("%lu %s \"%s\"\n", (unsigned long)i + 1, guid, description);
        if (status == ZymWlanSuccess)
            answering += Probe(guid);
    }
    if (status == ZymWlanSuccess)
        ZymWlanDeinitialize();
    WlanFreeMemory(list);
    WlanCloseHandle(client, NULL);
    return answering ? 0 : 1;
}
