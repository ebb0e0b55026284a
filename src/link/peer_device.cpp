/* FindPeerDevice: the present device node whose Wi-Fi Direct device address
 * is the peer's, and the two properties that name its link. */
#include <string.h>

#include "link/peer_lookup.h"
#include "crossing/crossing.h"

enum : DWORD {
    kPresentDevicesOfAllClasses = DIGCF_PRESENT | DIGCF_ALLCLASSES
};

#define WIFI_DIRECT_PROPERTY_SET                           \
    {                                                      \
        0x1506935D, 0xE3E7, 0x450F,                        \
        {                                                  \
            0x86, 0x37, 0x82, 0x23, 0x3E, 0xBE, 0x5F, 0x6E \
        }                                                  \
    }

static const DEVPROPKEY DEVPKEY_WiFiDirect_DeviceAddress = {WIFI_DIRECT_PROPERTY_SET, 1};
static const DEVPROPKEY DEVPKEY_WiFiDirect_InterfaceAddress = {WIFI_DIRECT_PROPERTY_SET, 2};
static const DEVPROPKEY DEVPKEY_WiFiDirect_InterfaceGuid = {WIFI_DIRECT_PROPERTY_SET, 3};

/* The last-error value of a failed call; a platform that reports failure
 * without a code must not pass for success. */
static uint32_t FailureCode(void)
{
    DWORD code = GetLastError();
    return code ? code : (uint32_t)ERROR_NOT_FOUND;
}

/* Reads a property of exactly `size` bytes: 0, or why not.  A property of
 * any other size does not fill the buffer as the caller means it and counts
 * as unreadable; a platform that leaves the required size unwritten is taken
 * at its word. */
static uint32_t ReadProperty(HDEVINFO list, SP_DEVINFO_DATA *device, const DEVPROPKEY *key,
                             void *buffer, DWORD size)
{
    DEVPROPTYPE type = 0;
    DWORD required = size;
    if (!GetDeviceProperty(list, device, key, &type, buffer, size, &required))
        return FailureCode();
    return required == size ? 0 : (uint32_t)ERROR_INVALID_DATA;
}

static int HasDeviceAddress(HDEVINFO list, SP_DEVINFO_DATA *device, const uint8_t *peerAddress)
{
    uint8_t address[6] = {0};
    if (ReadProperty(list, device, &DEVPKEY_WiFiDirect_DeviceAddress, address, sizeof address))
        return 0;
    return memcmp(address, peerAddress, sizeof address) == 0;
}

/* Walks the list up to the first device with the peer's address: 0, or the
 * failure that ended the walk first. */
static uint32_t FindDeviceNode(HDEVINFO list, const uint8_t *peerAddress, SP_DEVINFO_DATA *device)
{
    for (DWORD index = 0;; index++) {
        memset(device, 0, sizeof *device);
        device->cbSize = sizeof *device;
        if (!EnumDevice(list, index, device))
            return FailureCode();
        if (HasDeviceAddress(list, device, peerAddress))
            return 0;
    }
}

uint32_t FindPeerDevice(const uint8_t *peerAddress, GUID *servingInterfaceGuid,
                        uint8_t *peerInterfaceAddress)
{
    HDEVINFO list = OpenDeviceList(kPresentDevicesOfAllClasses);
    if (list == INVALID_HANDLE_VALUE)
        return FailureCode();

    SP_DEVINFO_DATA device;
    uint32_t result = FindDeviceNode(list, peerAddress, &device);
    if (result == 0)
        result = ReadProperty(list, &device, &DEVPKEY_WiFiDirect_InterfaceGuid,
                              servingInterfaceGuid, sizeof *servingInterfaceGuid);
    if (result == 0)
        result = ReadProperty(list, &device, &DEVPKEY_WiFiDirect_InterfaceAddress,
                              peerInterfaceAddress, 6);

    SetupDiDestroyDeviceInfoList(list);
    return result;
}
