/* Reading a recording (docs/recording.md): the pcapng blocks, the frames of
 * interface 0 and the dialogue records of interface 1.  Nothing outside the
 * bytes given is read, whatever the lengths inside say. */
#ifndef ZYMSIM_REPLAY_RECORDING_H
#define ZYMSIM_REPLAY_RECORDING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recording_format.h"

namespace zymsim {

/* The record kinds, as the format names them. */
using zymrec::kRecordAdapterList;
using zymrec::kRecordClientOpen;
using zymrec::kRecordControl;
using zymrec::kRecordDeviceEnum;
using zymrec::kRecordDeviceListOpen;
using zymrec::kRecordDeviceProperty;
using zymrec::kRecordDrops;
using zymrec::kRecordNotification;

struct RecordedFrame {
    uint64_t time; /* microseconds since 1970 */
    std::vector<uint8_t> bytes;
};

struct DialogueRecord {
    uint64_t time;
    uint8_t kind;
    uint32_t sequence;
    uint32_t thread;
    std::vector<uint8_t> body;
};

/* A WlanIhvControl: the request and the reply as the call left the out
 * buffer, each given back its trailing zeros up to its size. */
struct ControlRecord {
    uint8_t interfaceGuid[16];
    uint32_t type, inSize, outSize, result, returned;
    std::vector<uint8_t> request, reply;
};

struct NotificationRecord {
    uint8_t interfaceGuid[16];
    uint32_t source, code, dataSize;
    std::vector<uint8_t> data;
};

/* SetupDiGetClassDevsW (the flags) or SetupDiEnumDeviceInfo (the member
 * index), and how it ended. */
struct DeviceCallRecord {
    uint32_t word = 0;
    bool succeeded = false;
    uint32_t error = 0;
};

/* SetupDiGetDevicePropertyW: the key, and the value when it succeeded. */
struct PropertyRecord {
    uint8_t fmtid[16];
    uint32_t pid = 0;
    bool succeeded = false;
    uint32_t error = 0, type = 0, required = 0;
    std::vector<uint8_t> value;
};

/* One adapter of a GetAdaptersAddresses list: what the library reads. */
struct AdapterRecord {
    std::string name;
    std::vector<uint8_t> physicalAddress;
};

struct Recording {
    std::string application;
    std::vector<RecordedFrame> frames;
    std::vector<DialogueRecord> records;
    uint64_t dropped = 0;
    /* Where a last block that a crash cut short begins, or 0. */
    size_t truncatedAt = 0;
};

/* The largest recording file read: held whole while it is taken apart. */
const uint64_t kMaxRecordingFileBytes = 1ull << 30;

/* The bytes of the file at `path`; false with `error` when it cannot be
 * read or is larger than kMaxRecordingFileBytes. */
bool LoadRecordingFile(const std::string &path, std::vector<uint8_t> *out, std::string *error);

/* False with `error` saying what and where when the bytes are no recording. */
bool ReadRecording(const uint8_t *data, size_t size, Recording *out, std::string *error);

bool ParseControl(const DialogueRecord &record, ControlRecord *out, std::string *error);
/* The words of a WlanIhvControl record, its request and reply left as
 * recorded (from kControlFixedSize on, without their trailing zeros). */
bool ParseControlFields(const DialogueRecord &record, zymrec::ControlFields *out,
                        std::string *error);
bool ParseNotification(const DialogueRecord &record, NotificationRecord *out, std::string *error);
bool ParseDeviceCall(const DialogueRecord &record, DeviceCallRecord *out, std::string *error);
bool ParseDeviceProperty(const DialogueRecord &record, PropertyRecord *out, std::string *error);
/* The adapters of a GetAdaptersAddresses record, its list walked within the
 * recorded buffer (32- or 64-bit layout, as the pointer size says): an
 * adapter whose name lies outside is left out, a link outside ends the
 * walk, as does a link back to a record already walked.  A call that failed
 * gives no adapters. */
bool ParseAdapterList(const DialogueRecord &record, bool *succeeded,
                      std::vector<AdapterRecord> *out, std::string *error);

}  // namespace zymsim

#endif
