/* The walk over an adapter list as a service might hand it back.  The input
 * fills a buffer of exactly its size; the link and name fields of each
 * record become pointers into, just before or just past that buffer, so
 * that a read outside it shows up under the sanitizer. */
#include <stdint.h>
#include <string.h>

#include <memory>

#include "link/peer_lookup.h"
#include "platform.h"

/* 0 stays null; other values land from 32 bytes before the buffer to 32
 * bytes past its end. */
static void *Relocate(uint8_t *base, size_t size, uintptr_t raw)
{
    if (raw == 0)
        return nullptr;
    return base + raw % (size + 64) - 32;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    GUID serving;
    if (size < sizeof serving)
        return 0;
    memcpy(&serving, data, sizeof serving);
    data += sizeof serving;
    size -= sizeof serving;

    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size ? size : 1]);
    memcpy(buffer.get(), data, size);
    for (size_t at = 0; at + sizeof(IP_ADAPTER_ADDRESSES) <= size;
         at += sizeof(IP_ADAPTER_ADDRESSES)) {
        IP_ADAPTER_ADDRESSES *record = (IP_ADAPTER_ADDRESSES *)(buffer.get() + at);
        record->Next = (IP_ADAPTER_ADDRESSES *)Relocate(buffer.get(), size,
                                                        (uintptr_t)record->Next);
        record->AdapterName = (PCHAR)Relocate(buffer.get(), size, (uintptr_t)record->AdapterName);
    }
    uint8_t address[6];
    FindAdapterInList(buffer.get(), (uint32_t)size, &serving, address);
    return 0;
}
