/* The fault point of WlanIhvControl (base/fault_point.h): each request is
 * counted and, for the log, named by command or variable. */
#ifndef ZYMSIM_REQUEST_FAULT_H
#define ZYMSIM_REQUEST_FAULT_H

#include "base/byte_string.h"
#include "base/sim_platform.h"

namespace zymsim {

/* "get ver", "set event_msgs", "get device-list", "set 0x0E0501FF",
 * "service", or the type and size of a request the driver cannot take
 * apart. */
std::string RequestName(DWORD type, const Bytes &request, DWORD outSize);

/* True with `error` when this request is the armed fault point. */
bool RequestFaulted(DWORD type, const Bytes &request, DWORD outSize, DWORD &error);

}  // namespace zymsim

#endif
