/* Memory of the WLAN client library, counted and with failure injection. */
#include "base/ledger.h"
#include "base/sim_platform.h"

ZYMSIM_ENTRY PVOID WINAPI WlanAllocateMemory(DWORD dwMemorySize)
{
    PVOID block = zymsim::WlanLedger().Allocate(dwMemorySize, false);
    if (!block)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

ZYMSIM_ENTRY void WINAPI WlanFreeMemory(PVOID pMemory)
{
    zymsim::WlanLedger().Free(pMemory);
}
