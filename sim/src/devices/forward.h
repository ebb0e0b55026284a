/*
 * The device-installation and IP helper functions as the simulator
 * implements them.  On Windows they live in wlanapi.dll with the rest of the
 * simulator's state, and setupapi.dll and iphlpapi.dll forward to them.
 */
#ifndef ZYMSIM_FORWARD_H
#define ZYMSIM_FORWARD_H

#include "base/sim_platform.h"

#if defined(ZYMSIM_TESTKIT)
#define ZYMSIM_FORWARD
#elif defined(_WIN32) && defined(ZYMSIM_BUILDING)
#define ZYMSIM_FORWARD __declspec(dllexport)
#elif defined(_WIN32)
#define ZYMSIM_FORWARD __declspec(dllimport)
#else
#define ZYMSIM_FORWARD
#endif

#ifdef __cplusplus
extern "C" {
#endif

ZYMSIM_FORWARD HDEVINFO zymsim_devices_create(const GUID *classGuid, PCWSTR enumerator, HWND parent,
                                              DWORD flags);
ZYMSIM_FORWARD BOOL zymsim_devices_enum(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA data);
ZYMSIM_FORWARD BOOL zymsim_devices_property(HDEVINFO set, PSP_DEVINFO_DATA data,
                                            const DEVPROPKEY *key, DEVPROPTYPE *type, PBYTE buffer,
                                            DWORD bufferSize, PDWORD requiredSize, DWORD flags);
ZYMSIM_FORWARD BOOL zymsim_devices_destroy(HDEVINFO set);
ZYMSIM_FORWARD ULONG zymsim_adapter_addresses(ULONG family, ULONG flags, PVOID reserved,
                                              PIP_ADAPTER_ADDRESSES addresses, PULONG size);

#ifdef __cplusplus
}
#endif

#endif
