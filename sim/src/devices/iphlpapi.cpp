/* iphlpapi: the adapter list, forwarded to the simulator. */
#include "devices/forward.h"

ZYMSIM_ENTRY ULONG WINAPI GetAdaptersAddresses(ULONG Family, ULONG Flags, PVOID Reserved,
                                               PIP_ADAPTER_ADDRESSES AdapterAddresses,
                                               PULONG SizePointer)
{
    return zymsim_adapter_addresses(Family, Flags, Reserved, AdapterAddresses, SizePointer);
}
