/*
 * The fault point of a sweep: the nth WlanIhvControl request or the nth
 * allocation (heap and WLAN buffers counted together) fails.  ZYMSIM_FAULT
 * arms it for the whole run, the zymsim_ functions from now on.
 * ZYMSIM_FAULT_LOG names a file that receives one line per request and
 * allocation as it happens and, at exit, the counts left outstanding.
 */
#ifndef ZYMSIM_FAULT_POINT_H
#define ZYMSIM_FAULT_POINT_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace zymsim {

/* ERROR_GEN_FAILURE: what a fault point fails with unless told. */
const uint32_t kFaultDefaultError = 31;

enum class FaultKind {
    None,
    Request,
    Allocation
};

struct FaultSpec {
    FaultKind kind = FaultKind::None;
    uint32_t nth = 0;
    uint32_t error = kFaultDefaultError;
};

/* "request:K", "request:K:ERROR", "allocation:K" or "" (none); K from 1,
 * ERROR a decimal or 0x code other than 0.  False with `error`. */
bool ParseFaultSpec(const std::string &text, FaultSpec &out, std::string &error);

/* Counts a request; true with `error` when it is the armed one.  `name`
 * is asked only when the log is written. */
bool RequestFails(const std::function<std::string()> &name, uint32_t &error);
/* Counts an allocation of `allocator`; true when it is the armed one. */
bool AllocationFails(const char *allocator);

/* nth 0 disarms; nth counts from the next one. */
void ArmRequestFault(uint32_t nth, uint32_t error);
void ArmAllocationFault(uint32_t nth);
uint32_t RequestsCounted();
uint32_t AllocationsCounted();
bool FaultFired();

/* Writes the "outstanding" line of the log at exit; set once by the
 * control layer, which can see every count. */
void SetExitReport(void (*report)(std::FILE *log));

}  // namespace zymsim

#endif
