/* The WLAN interfaces of the scenario, as WlanEnumInterfaces lists them:
 * one WLAN buffer that the caller frees with WlanFreeMemory. */
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "base/ledger.h"
#include "notify/notify.h"
#include "world/world.h"

using namespace zymsim;

static void Describe(const InterfaceSpec &spec, WLAN_INTERFACE_INFO &info)
{
    // Zeroing first also terminates the description, since the loop below writes no null of its
    // own.
    std::memset(&info, 0, sizeof info);
    info.InterfaceGuid = spec.guid;
    // Stops one short of the array, so a longer description is cut and the last element stays
    // null.
    for (size_t i = 0; i < spec.description.size() && i + 1 < WLAN_MAX_NAME_LENGTH; i++)
        info.strInterfaceDescription[i] = (WCHAR)spec.description[i];
    info.isState = (WLAN_INTERFACE_STATE)spec.state;
}

ZYMSIM_ENTRY DWORD WINAPI WlanEnumInterfaces(HANDLE hClientHandle, PVOID pReserved,
                                             PWLAN_INTERFACE_INFO_LIST *ppInterfaceList)
{
    uint32_t error;
    if (FunctionFails("WlanEnumInterfaces", &error))
        return error;
    if (pReserved || !ppInterfaceList)
        return ERROR_INVALID_PARAMETER;
    if (!IsOpenClient(hClientHandle))
        return ERROR_INVALID_HANDLE;
    // Taken before the list is measured and kept until it is filled, so the number of interfaces
    // cannot change between sizing and copying.
    WorldLock world;
    const std::vector<InterfaceSpec> &listed = world->surroundings.interfaces;
    // Room for at least one entry is reserved, as the structure declares one: 0 interfaces and 1
    // interface take the same size, 3 take the header plus three entries.
    size_t size = offsetof(WLAN_INTERFACE_INFO_LIST, InterfaceInfo) +
                  std::max<size_t>(listed.size(), 1) * sizeof(WLAN_INTERFACE_INFO);
    auto *list = static_cast<PWLAN_INTERFACE_INFO_LIST>(WlanLedger().Allocate(size, true));
    if (!list)
        return ERROR_NOT_ENOUGH_MEMORY;
    list->dwNumberOfItems = (DWORD)listed.size();
    list->dwIndex = 0;
    for (size_t i = 0; i < listed.size(); i++)
        Describe(listed[i], list->InterfaceInfo[i]);
    *ppInterfaceList = list;
    return ERROR_SUCCESS;
}
