/* Device nodes as the device-installation functions report them, with the
 * operating system's Wi-Fi Direct property keys. */
#include <cstring>

#include "answer/responder.h"
#include "devices/forward.h"
#include "world/world.h"

using namespace zymsim;

// Serves device lists in the style of SetupAPI: create takes a snapshot of nodes, enum hands out a
// number for each, property looks a node up by that number, and destroy frees the list. The lists
// live in the world and are reached under its lock. Failures go through SetLastError, with FALSE
// or an invalid handle as the result.
static BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

static DeviceInfoList *FindList(World &world, HDEVINFO set)
{
    // The handle is only compared as a map key, not dereferenced, so one already destroyed gives
    // null here.
    auto it = world.deviceInfoLists.find(set);
    return it == world.deviceInfoLists.end() ? nullptr : it->second.get();
}

/* The node that SetupDiEnumDeviceInfo described in `data`. */
static const DeviceNodeSpec *FindNode(const DeviceInfoList &list, const SP_DEVINFO_DATA &data)
{
    // DevInst is the index plus 1, which leaves 0 to mean no node. In a list of 3 nodes, 1 to 3
    // are accepted and 3 selects nodes[2].
    if (data.DevInst == 0 || data.DevInst > list.nodes.size())
        return nullptr;
    return &list.nodes[data.DevInst - 1];
}

static const std::optional<Bytes> *FindProperty(const DeviceNodeSpec &node, const DEVPROPKEY &key,
                                                DEVPROPTYPE *type)
{
    *type = key.pid == kInterfaceGuidProperty ? DEVPROP_TYPE_GUID : DEVPROP_TYPE_BINARY;
    return DeviceNodeProperty(node, key.fmtid, key.pid);
}

HDEVINFO zymsim_devices_create(const GUID *classGuid, PCWSTR enumerator, HWND parent, DWORD flags)
{
    uint32_t error;
    if (FunctionFails("SetupDiGetClassDevsW", &error)) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // A call must name a class or ask for all of them. A class alone gives a valid but empty list,
    // whose first enum ends with ERROR_NO_MORE_ITEMS.
    if (!classGuid && !(flags & DIGCF_ALLCLASSES)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    WorldLock world;
    std::unique_ptr<DeviceInfoList> list(new DeviceInfoList);
    list->generation = world->generation;
    /* Nodes carry no setup class: only a list of all classes holds any. */
    if (flags & DIGCF_ALLCLASSES) {
        // Nodes are copied, so a list keeps its contents and numbering when another scenario is
        // installed. Absent nodes are left out only when DIGCF_PRESENT is given.
        for (const DeviceNodeSpec &node : ResponderInForce().DeviceNodes(world->surroundings)) {
            if (node.present || !(flags & DIGCF_PRESENT))
                list->nodes.push_back(node);
        }
    }
    // The list's address serves as its handle. It has to be read before the move, which leaves
    // `list` null.
    HDEVINFO set = list.get();
    world->deviceInfoLists[set] = std::move(list);
    return set;
}

BOOL zymsim_devices_enum(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA data)
{
    uint32_t error;
    if (FunctionFails("SetupDiEnumDeviceInfo", &error))
        return Fail(error);
    WorldLock world;
    DeviceInfoList *list = FindList(*world, set);
    if (!list)
        return Fail(ERROR_INVALID_HANDLE);
    // The caller must set cbSize before the call, as SetupAPI requires.
    if (!data || data->cbSize != sizeof(SP_DEVINFO_DATA))
        return Fail(ERROR_INVALID_PARAMETER);
    if (index >= list->nodes.size())
        return Fail(ERROR_NO_MORE_ITEMS);
    data->ClassGuid = GUID();
    data->DevInst = index + 1;
    data->Reserved = 0;
    return TRUE;
}

BOOL zymsim_devices_property(HDEVINFO set, PSP_DEVINFO_DATA data, const DEVPROPKEY *key,
                             DEVPROPTYPE *type, PBYTE buffer, DWORD bufferSize, PDWORD requiredSize,
                             DWORD flags)
{
    WorldLock world;
    DeviceInfoList *list = FindList(*world, set);
    if (!list)
        return Fail(ERROR_INVALID_HANDLE);
    // A null buffer is accepted only with size 0, the form used to ask for the length.
    if (!data || data->cbSize != sizeof(SP_DEVINFO_DATA) || !key || !type || flags != 0 ||
        (bufferSize && !buffer))
        return Fail(ERROR_INVALID_PARAMETER);
    const DeviceNodeSpec *node = FindNode(*list, *data);
    if (!node)
        return Fail(ERROR_NO_SUCH_DEVINST);
    DEVPROPTYPE valueType;
    const std::optional<Bytes> *value = FindProperty(*node, *key, &valueType);
    // Two kinds of absence give the same error: no entry for the key, or an entry without a value.
    // An empty value is neither and succeeds.
    if (!value || !*value)
        return Fail(ERROR_NOT_FOUND);
    const Bytes &bytes = **value;
    *type = valueType;
    // Set before the room check so that a failed call still tells the length: a 16-byte value
    // asked for with size 0 stores 16 and fails with ERROR_INSUFFICIENT_BUFFER.
    if (requiredSize)
        *requiredSize = (DWORD)bytes.size();
    if (bufferSize < bytes.size())
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    // For an empty value the buffer may be null, which memcpy does not allow even for zero bytes.
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    return TRUE;
}

BOOL zymsim_devices_destroy(HDEVINFO set)
{
    WorldLock world;
    // The map owns the list, so erasing the entry frees it. Destroying the same handle again finds
    // nothing and fails.
    if (!world->deviceInfoLists.erase(set))
        return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}
