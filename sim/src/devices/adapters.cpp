/* The IP helper's adapter list, built from the scenario's network adapters
 * (or a replayed recording's) into the caller's buffer: the records first,
 * then their strings. */
#include <cstring>

#include "answer/responder.h"
#include "devices/forward.h"
#include "rules/table.h"
#include "world/world.h"

using namespace zymsim;

// Answers an adapter query in one block of the caller's memory: an array of linked records, then
// their wide strings, then the narrow adapter names. ListSize computes the room and FillList
// writes the same layout, so a string added to one must be added to the other. The entry point
// compares that size, plus what the rules add, with the caller's and either asks for more or fills
// the block.
static const ULONG kMtu = 1500;

static size_t WideSize(const std::string &text)
{
    // Bytes with the terminator: "abc" takes 4 units, which is 8 bytes where WCHAR has two.
    return (text.size() + 1) * sizeof(WCHAR);
}

static std::string FriendlyName(size_t index)
{
    return "Network " + std::to_string(index + 1);
}

static const char kDescription[] = "Simulated network adapter";

static size_t ListSize(const std::vector<NetworkAdapterSpec> &adapters)
{
    size_t size = adapters.size() * sizeof(IP_ADAPTER_ADDRESSES);
    for (size_t i = 0; i < adapters.size(); i++) {
        size += WideSize("") + WideSize(kDescription) + WideSize(FriendlyName(i));
        size += adapters[i].name.size() + 1;
    }
    return size;
}

/* Writes `text` as a wide string at *cursor and moves the cursor past it. */
static PWCHAR PutWide(uint8_t **cursor, const std::string &text)
{
    PWCHAR wide = reinterpret_cast<PWCHAR>(*cursor);
    // One unit per byte, with no UTF-8 decoding. The unsigned cast keeps byte 0xE9 as 0x00E9
    // instead of sign-extending it.
    for (size_t i = 0; i < text.size(); i++)
        wide[i] = (WCHAR)(unsigned char)text[i];
    wide[text.size()] = 0;
    *cursor += WideSize(text);
    return wide;
}

static void FillList(const std::vector<NetworkAdapterSpec> &adapters, PIP_ADAPTER_ADDRESSES first)
{
    size_t count = adapters.size();
    // Fields not set below read as zero or null.
    std::memset(first, 0, count * sizeof(IP_ADAPTER_ADDRESSES));
    // Strings start right behind the last record.
    uint8_t *cursor = reinterpret_cast<uint8_t *>(first + count);
    for (size_t i = 0; i < count; i++) {
        IP_ADAPTER_ADDRESSES &a = first[i];
        a.Length = sizeof(IP_ADAPTER_ADDRESSES);
        // Counts from 1, in step with the friendly name: the first adapter is index 1 and "Network
        // 1".
        a.IfIndex = (DWORD)(i + 1);
        a.Next = i + 1 < count ? &first[i + 1] : nullptr;
        a.DnsSuffix = PutWide(&cursor, "");
        a.Description = PutWide(&cursor, kDescription);
        a.FriendlyName = PutWide(&cursor, FriendlyName(i));
        a.PhysicalAddressLength = (ULONG)adapters[i].physicalAddress.size();
        std::copy(adapters[i].physicalAddress.begin(), adapters[i].physicalAddress.end(),
                  a.PhysicalAddress);
        a.Mtu = kMtu;
    }
    // Narrow names wait for a second pass: one with an odd byte count placed between wide strings
    // would leave the next wide string misaligned.
    for (size_t i = 0; i < count; i++) {
        first[i].AdapterName = reinterpret_cast<PCHAR>(cursor);
        std::memcpy(cursor, adapters[i].name.c_str(), adapters[i].name.size() + 1);
        cursor += adapters[i].name.size() + 1;
    }
}

ULONG zymsim_adapter_addresses(ULONG family, ULONG flags, PVOID reserved,
                               PIP_ADAPTER_ADDRESSES addresses, PULONG size)
{
    uint32_t error;
    // A failure set for this function wins over the argument checks.
    if (FunctionFails("GetAdaptersAddresses", &error))
        return error;
    if (!size || reserved || (family != AF_UNSPEC && family != AF_INET && family != AF_INET6))
        return ERROR_INVALID_PARAMETER;
    WorldLock world;
    std::vector<NetworkAdapterSpec> adapters = ResponderInForce().NetworkAdapters(
        world->surroundings);
    if (adapters.empty())
        return ERROR_NO_DATA;
    RuleRequest rule;
    rule.match = ZYMSIM_MATCH_FUNCTION;
    rule.name = "GetAdaptersAddresses";
    // Extra room raises only the size asked for; FillList does not use it. With 900 bytes of list
    // and 100 extra, a 950-byte buffer is still refused.
    ULONG needed = (ULONG)(ListSize(adapters) + ExtraRoom(world->rules, rule));
    // A null buffer counts as a size query whatever *size says. *size is written only here and
    // keeps the caller's value on success.
    if (!addresses || *size < needed) {
        *size = needed;
        AfterAnswer(world->rules, rule, Outcome::Probe);
        return ERROR_BUFFER_OVERFLOW;
    }
    FillList(adapters, addresses);
    return ERROR_SUCCESS;
}
