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

/* A buffer recorded without its trailing zeros: the bytes as recorded and
 * the buffer's size.  The zeros past them are read, never stored, so that a
 * size that the file claims costs no memory (ByteWindow reads them). */
struct TrimmedBuffer {
    std::vector<uint8_t> recorded;
    uint32_t size = 0;
};

/* Bytes [0, size) of which the first `recorded` are at `data` and the rest
 * are zeros. */
struct ByteWindow {
    const uint8_t *data = nullptr;
    size_t recorded = 0, size = 0;

    explicit ByteWindow(const TrimmedBuffer &b)
        : data(b.recorded.data()), recorded(b.recorded.size()), size(b.size)
    {}
    uint8_t At(size_t i) const
    {
        return i < recorded ? data[i] : 0;
    }
    uint32_t Le32(size_t i) const
    {
        return (uint32_t)At(i) | (uint32_t)At(i + 1) << 8 | (uint32_t)At(i + 2) << 16 |
               (uint32_t)At(i + 3) << 24;
    }
    /* Bytes [at, at + length), clipped to the window. */
    ByteWindow Part(size_t at, size_t length) const
    {
        ByteWindow part = *this;
        at = at < size ? at : size;
        part.size = length < size - at ? length : size - at;
        part.data = at < recorded ? data + at : nullptr;
        part.recorded = at < recorded ? recorded - at : 0;
        part.recorded = part.recorded < part.size ? part.recorded : part.size;
        return part;
    }
    /* Whether the bytes from `at` on are zeros that were never recorded. */
    bool Unrecorded(size_t at) const
    {
        return at >= recorded;
    }
};

/* One WlanIhvControl; its in and out sizes are those of request and reply. */
struct RecordedControl {
    uint8_t interfaceGuid[16] = {};
    uint32_t type = 0, result = 0, returned = 0;
    TrimmedBuffer request, reply;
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
