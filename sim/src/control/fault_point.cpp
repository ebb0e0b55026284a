/* The fault point functions of zymsim.h, and the counts that the fault log
 * ends with. */
#include "base/fault_point.h"

#include "base/ledger.h"
#include "notify/notify.h"
#include "world/opt_in.h"
#include "zymsim.h"

using namespace zymsim;

void zymsim_fail_nth_request(uint32_t nth, uint32_t error)
{
    NoteControlCall();
    ArmRequestFault(nth, error);
}

void zymsim_fail_nth_allocation(uint32_t nth)
{
    NoteControlCall();
    ArmAllocationFault(nth);
}

uint32_t zymsim_requests_made(void)
{
    NoteControlCall();
    return RequestsCounted();
}

uint32_t zymsim_allocations_made(void)
{
    NoteControlCall();
    return AllocationsCounted();
}

int zymsim_fault_fired(void)
{
    NoteControlCall();
    return FaultFired();
}

static void ReportOutstanding(std::FILE *log)
{
    std::fprintf(log, "outstanding heap %u wlan %u devinfo %u clients %u\n",
                 HeapLedger().Outstanding(), WlanLedger().Outstanding(),
                 zymsim_devinfo_outstanding(), OpenClientCount());
}

[[maybe_unused]] static const bool kExitReportSet = (SetExitReport(ReportOutstanding), true);
