/* setupapi: the device-information functions, forwarded to the simulator. */
#ifdef _WIN32
#define _SETUPAPI_
#endif
#include "devices/forward.h"

// Gives callers the four SetupDi entry points, each handing its arguments unchanged to the
// matching zymsim_devices function and returning that result as is. Nothing is kept or checked on
// this side, so the device set behind an HDEVINFO belongs to the simulator. A caller creates a
// set, enumerates its members by index, reads properties through the element that enumeration
// filled in, and finally destroys the set.
ZYMSIM_ENTRY HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID *ClassGuid, PCWSTR Enumerator,
                                                  HWND hwndParent, DWORD Flags)
{
    return zymsim_devices_create(ClassGuid, Enumerator, hwndParent, Flags);
}

ZYMSIM_ENTRY BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex,
                                               PSP_DEVINFO_DATA DeviceInfoData)
{
    return zymsim_devices_enum(DeviceInfoSet, MemberIndex, DeviceInfoData);
}

ZYMSIM_ENTRY BOOL WINAPI SetupDiGetDevicePropertyW(HDEVINFO DeviceInfoSet,
                                                   PSP_DEVINFO_DATA DeviceInfoData,
                                                   const DEVPROPKEY *PropertyKey,
                                                   DEVPROPTYPE *PropertyType, PBYTE PropertyBuffer,
                                                   DWORD PropertyBufferSize, PDWORD RequiredSize,
                                                   DWORD Flags)
{
    return zymsim_devices_property(DeviceInfoSet, DeviceInfoData, PropertyKey, PropertyType,
                                   PropertyBuffer, PropertyBufferSize, RequiredSize, Flags);
}

ZYMSIM_ENTRY BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet)
{
    return zymsim_devices_destroy(DeviceInfoSet);
}
