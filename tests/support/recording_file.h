/* Recordings made byte by byte (docs/recording.md): pcapng blocks, and the
 * dialogue records that go in them. */
#ifndef ZYMTEST_RECORDING_FILE_H
#define ZYMTEST_RECORDING_FILE_H

#include <string>

#include "zymtest.h"

namespace zymtest {

/* A block of `type` around `body` (padded), its length at both ends. */
Bytes Block(uint32_t type, const Bytes &body);
Bytes SectionHeader();
Bytes Interface(uint16_t linkType);
/* An enhanced packet of `captured` bytes of `data`, timed `time`
 * microseconds after 1970. */
Bytes Packet(uint32_t interfaceId, const Bytes &data, uint32_t captured, uint64_t time = 1000);
/* A dialogue record: its header of `headerLength` saying `bodyLength`. */
Bytes Dialogue(uint8_t version, uint8_t kind, uint16_t headerLength, const Bytes &body,
               uint32_t bodyLength);
/* The section header and both interfaces, then `blocks`. */
Bytes File(const std::vector<Bytes> &blocks);

/* A dialogue packet of `kind` holding `body`, timed `time`. */
Bytes DialoguePacket(uint8_t kind, const Bytes &body, uint64_t time);
/* WlanIhvControl on the adapter's interface: the request as in and out
 * buffer, answered with `result` and `reply`. */
Bytes ControlBody(uint32_t type, const Bytes &request, uint32_t result, const Bytes &reply);
/* A notification on the adapter's interface. */
Bytes NotificationBody(uint32_t source, uint32_t code, const Bytes &data);

/* Writes `bytes` to a file of that name; false when it cannot. */
bool WriteFile(const std::string &path, const Bytes &bytes);

/* A path in the system's temporary folder that no other run or call gets:
 * zymtest-PID-N-NAME (nothing is created). */
std::string TempPath(const std::string &name);

}  // namespace zymtest

#endif
