/* Names for the requests of a replay's report (replay/replay.h). */
#ifndef ZYMSIM_ANSWER_DESCRIBE_H
#define ZYMSIM_ANSWER_DESCRIBE_H

#include "replay/replay.h"

namespace zymsim {

RequestDescription DescribeRequest(DWORD type, const Bytes &request, size_t at);

}  // namespace zymsim

#endif
