/* The test kit's fault log (ZYMSIM_FAULT_LOG, zymsim.h): the requests and
 * allocations of one run by name, and what it left outstanding at exit. */
#ifndef ZYMWLAN_FAULT_LOG_H
#define ZYMWLAN_FAULT_LOG_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cli {

struct FaultLog {
    std::vector<std::string> requests;    /* request k is [k - 1] */
    std::vector<std::string> allocations; /* the same for allocations */
    bool ended = false;                   /* the exit line was written */
    /* The counts of the exit line that are not zero: "heap 2". */
    std::vector<std::pair<std::string, uint32_t>> outstanding;
};

/* False when the file cannot be read; lines it does not know are passed
 * over, and a point out of sequence ends the list it belongs to. */
bool ReadFaultLog(const std::string &path, FaultLog &out);

}  // namespace cli

#endif
