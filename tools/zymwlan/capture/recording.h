/* Reading a library recording (docs/recording.md) on top of the capture
 * reader: the frames of interface 0 and the driver dialogue of interface 1.
 * The file is outside input: every length is checked against the record it
 * lies in. */
#ifndef ZYMWLAN_CAPTURE_RECORDING_H
#define ZYMWLAN_CAPTURE_RECORDING_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace capture {

struct RecordedFrame {
    int64_t unixNanos = 0;
    std::vector<uint8_t> bytes; /* from the frame control field */
};

/* One WlanIhvControl, request and reply given back their trailing zeros. */
struct RecordedControl {
    int64_t unixNanos = 0; /* when it was recorded */
    uint8_t interfaceGuid[16] = {};
    uint32_t type = 0, inSize = 0, outSize = 0, result = 0, returned = 0;
    std::vector<uint8_t> request, reply;
};

/* A device node's property as SetupDiGetDevicePropertyW read it. */
struct RecordedProperty {
    uint32_t node = 0;    /* the member index of the last SetupDiEnumDeviceInfo */
    uint8_t key[20] = {}; /* fmtid GUID, pid */
    std::vector<uint8_t> value;
};

struct Recording {
    std::vector<RecordedFrame> frames;
    std::vector<RecordedControl> controls;
    std::vector<RecordedProperty> properties;
    bool cutShort = false; /* the last block was cut short */
};

/* False with `error` when the file is no recording. */
bool ReadRecording(std::FILE *file, Recording &out, std::string &error);

}  // namespace capture

#endif
