/* WLAN client handles and notification registration. */
#include "notify/notify.h"
#include "world/opt_in.h"
#include "world/world.h"

using namespace zymsim;

ZYMSIM_ENTRY DWORD WINAPI WlanOpenHandle(DWORD dwClientVersion, PVOID pReserved,
                                         PDWORD pdwNegotiatedVersion, PHANDLE phClientHandle)
{
    uint32_t error;
    if (FunctionFails("WlanOpenHandle", &error))
        return error;
    /* A process that the test kit does not serve finds no WLAN service: its
     * ZymWlanOpen returns ZymWlanServiceError and leaves this as the last
     * error, as zymsim.h documents. */
    if (!Serving()) {
        SetLastError(ERROR_SERVICE_NOT_ACTIVE);
        return ERROR_SERVICE_NOT_ACTIVE;
    }
    if (pReserved || !pdwNegotiatedVersion || !phClientHandle)
        return ERROR_INVALID_PARAMETER;
    if (dwClientVersion != 1 && dwClientVersion != 2)
        return ERROR_NOT_SUPPORTED;
    *pdwNegotiatedVersion = dwClientVersion;
    *phClientHandle = AddClient(dwClientVersion);
    return ERROR_SUCCESS;
}

ZYMSIM_ENTRY DWORD WINAPI WlanCloseHandle(HANDLE hClientHandle, PVOID pReserved)
{
    uint32_t error;
    if (FunctionFails("WlanCloseHandle", &error))
        return error;
    if (pReserved)
        return ERROR_INVALID_PARAMETER;
    return RemoveClient(hClientHandle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

ZYMSIM_ENTRY DWORD WINAPI WlanRegisterNotification(HANDLE hClientHandle, DWORD dwNotifSource,
                                                   BOOL bIgnoreDuplicate,
                                                   WLAN_NOTIFICATION_CALLBACK funcCallback,
                                                   PVOID pCallbackContext, PVOID pReserved,
                                                   PDWORD pdwPrevNotifSource)
{
    uint32_t error;
    // A source of 0 withdraws the registration. It goes to the failure check under its own name,
    // so a rule can fail registering without touching unregistering.
    const char *function = dwNotifSource ? "WlanRegisterNotification" : "WlanUnregister";
    if (FunctionFails(function, &error))
        return error;
    // A null callback is accepted only together with source 0.
    if (pReserved || (dwNotifSource && !funcCallback))
        return ERROR_INVALID_PARAMETER;
    if (!SetRegistration(hClientHandle, dwNotifSource, funcCallback, pCallbackContext,
                         pdwPrevNotifSource))
        return ERROR_INVALID_HANDLE;
    return ERROR_SUCCESS;
}
