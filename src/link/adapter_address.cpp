/* FindAdapterAddress: the physical address of the local network adapter
 * whose name is the serving interface GUID. */
#include <stddef.h>
#include <string.h>

#include "core/memory.h"
#include "link/peer_lookup.h"
#include "crossing/crossing.h"

/* Only each adapter's name, physical address and link to the next are used. */
enum : ULONG {
    kAdapterListFlags = GAA_FLAG_SKIP_UNICAST | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                        GAA_FLAG_SKIP_DNS_SERVER
};

/* The part of an adapter record that the walk reads. */
static const size_t kRecordBytes = offsetof(IP_ADAPTER_ADDRESSES, PhysicalAddressLength) +
                                   sizeof(ULONG);

/* The record at `p` when all of its read part lies inside the buffer. */
static const IP_ADAPTER_ADDRESSES *RecordInBuffer(const uint8_t *base, uint32_t size, const void *p)
{
    uintptr_t at = (uintptr_t)p;
    if (!p || at < (uintptr_t)base || size < kRecordBytes ||
        at - (uintptr_t)base > size - kRecordBytes || at % alignof(IP_ADAPTER_ADDRESSES) != 0)
        return nullptr;
    return (const IP_ADAPTER_ADDRESSES *)p;
}

/* Parses the adapter's name as a GUID string.  The name must end with its
 * NUL inside the buffer. */
static int ParseAdapterName(const uint8_t *base, uint32_t size, const char *name, GUID *guid)
{
    uintptr_t at = (uintptr_t)name;
    if (!name || at < (uintptr_t)base || at - (uintptr_t)base >= size ||
        !memchr(name, 0, size - (at - (uintptr_t)base)))
        return 0;
    WCHAR wide[kAdapterNameChars];
    memset(wide, 0, sizeof wide);
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, kAdapterNameChars) == 0)
        return 0;
    return CLSIDFromString((LPCOLESTR)wide, guid) >= 0;
}

uint32_t FindAdapterInList(const void *buffer, uint32_t size, const GUID *servingInterfaceGuid,
                           uint8_t *localInterfaceAddress)
{
    const uint8_t *base = (const uint8_t *)buffer;
    /* Every record takes room of its own: a list with more links than that
     * runs in a circle. */
    size_t links = size / kRecordBytes;
    const IP_ADAPTER_ADDRESSES *adapter = RecordInBuffer(base, size, buffer);
    for (; adapter && links > 0; adapter = RecordInBuffer(base, size, adapter->Next), links--) {
        GUID guid;
        if (!ParseAdapterName(base, size, adapter->AdapterName, &guid) ||
            memcmp(&guid, servingInterfaceGuid, sizeof guid) != 0)
            continue;
        if (adapter->PhysicalAddressLength != 6)
            return ERROR_BAD_LENGTH;
        memcpy(localInterfaceAddress, adapter->PhysicalAddress, 6);
        return 0;
    }
    return ERROR_NOT_FOUND;
}

uint32_t FindAdapterAddress(const GUID *servingInterfaceGuid, uint8_t *localInterfaceAddress)
{
    ULONG size = kAdapterBufferSize;
    void *buffer = nullptr;
    for (uint32_t call = 1;; call++) {
        buffer = HeapAllocZeroed(size);
        if (!buffer)
            return ERROR_OUTOFMEMORY;
        ULONG room = size;
        ULONG code = GetAdapterList(AF_UNSPEC, kAdapterListFlags, buffer, &room);
        if (code == 0)
            break;
        HeapFreeBlock(buffer);
        if (code != ERROR_BUFFER_OVERFLOW || call == kAdapterListCalls)
            return code;
        size = room;
    }
    /* The walk stays inside the buffer allocated, whatever size the call reported. */
    uint32_t result = FindAdapterInList(buffer, size, servingInterfaceGuid, localInterfaceAddress);
    HeapFreeBlock(buffer);
    return result;
}
