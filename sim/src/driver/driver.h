/*
 * The adapter's driver: the request envelopes it accepts and its two tables
 * of handlers, one row per named variable and one per command code.  A
 * handler is a plain function over the driver (state.h); it runs with the
 * state lock held and answers with a Windows error code.  Handlers live in files named for
 * what they serve (identity.cpp, ...); their rows go in tables.cpp.
 */
#ifndef ZYMSIM_DRIVER_H
#define ZYMSIM_DRIVER_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "base/recorded_answer.h"
#include "base/sim_platform.h"
#include "base/state_lock.h"
#include "driver/state.h"
#include "rules/table.h"

namespace zymsim {

/* Envelope words. */
const uint32_t kDirectionSet = 0xFFFEDA3Eu;
const uint32_t kDirectionGet = 0xFFFEDA3Fu;
const uint32_t kRequestMarker = 0xABADCEDEu;
const uint32_t kVariableGetCode = 0xFFE41526u;
const uint32_t kVariableSetCode = 0xFFE41527u;
const uint32_t kCommandHeaderWord = 24;
const uint32_t kCommandHeaderSize = 28;
const uint32_t kVariableGetHeaderSize = 16;
const uint32_t kVariableSetHeaderSize = 12;

/* A device record of the device-list reply: this header (device address,
 * device word, the offset and length of each block), then the blocks. */
const uint32_t kDeviceRecordAddress = 16;
const uint32_t kDeviceRecordWord = 36;
const uint32_t kDeviceRecordBlock1 = 76; /* offset, then length */
const uint32_t kDeviceRecordBlock2 = 84;
const uint32_t kDeviceRecordHeaderSize = 96;
/* The device-list payload: 0, the records' length, their count. */
const uint32_t kDeviceListHeaderSize = 12;

/* An event as the IHV notification's data: an 8-byte prefix, the 48-byte
 * message header (big-endian; the event code at 4), the event data. */
const uint32_t kEventPrefixSize = 8;
const uint32_t kEventHeaderSize = 48;
const uint32_t kEventCodeAt = kEventPrefixSize + 4;
const uint32_t kEventDataAt = kEventPrefixSize + kEventHeaderSize;
/* Event 94 carries a nested code (little-endian) first: the discovery's
 * completion is one.  Its data after the code: 4 result, 8 count, 16 the
 * records' offset, 20 their length. */
const uint32_t kEventNested = 94;
const uint32_t kNestedDiscoveryComplete = 0x40030013u;
/* The discovery start payload: the peer entries' offset at 16, their count
 * at 20. */
const uint32_t kDiscoveryStartEntries = 20;

enum class RequestKind {
    Command,
    Variable
};

/* A decoded driver request.  `data` points into the request bytes: a
 * command's payload, a variable get's parameters (after the name's NUL, and
 * after the index in the bsscfg form) or a variable set's value. */
struct DriverRequest {
    RequestKind kind = RequestKind::Command;
    bool isSet = false;
    uint32_t headerSize = 0;
    uint32_t markerOffset = 0; /* where a failed get leaves the needed length */
    uint32_t commandCode = 0;
    uint32_t parameter = 0;
    std::string name; /* without "bsscfg:" */
    bool bsscfg = false;
    uint32_t bssIndex = 0;
    const uint8_t *data = nullptr;
    uint32_t dataLength = 0;
};

/* Decodes a request strictly; false for anything that is not exactly one of
 * the three envelopes (the driver answers those with 87). */
bool DecodeDriverRequest(const Bytes &request, uint32_t outSize, DriverRequest &out);

/* Gets fill `reply` with the value or payload; the dispatcher places it and
 * answers 122 with the needed length when it does not fit. */
using VariableGet = uint32_t (*)(Driver &driver, const DriverRequest &request, Bytes &reply);
using VariableSet = uint32_t (*)(Driver &driver, const DriverRequest &request);
using CommandHandler = uint32_t (*)(Driver &driver, const DriverRequest &request, Bytes &reply);

struct DriverVariable {
    const char *name;
    VariableGet get; /* null: the variable cannot be read */
    VariableSet set; /* null: the variable cannot be written */
};

struct DriverCommand {
    uint32_t code;
    CommandHandler handler; /* for both directions; request.isSet tells which */
};

const DriverVariable *FindDriverVariable(const std::string &name);
const DriverCommand *FindDriverCommand(uint32_t code);

/* The stages of a decoded request's answer (dispatch.cpp), each writing
 * into the caller's buffer `out` once; `rule` is the request as the rules
 * see it.  First an answering rule may answer: true with *result. */
RuleRequest DriverRuleRequest(const DriverRequest &request);
bool AnswerDriverByRule(Driver &driver, const DriverRequest &request, const RuleRequest &rule,
                        uint8_t *out, uint32_t outSize, DWORD *bytesReturned, uint32_t *result);
/* Else the driver answers: looks up the request's row, runs the handler,
 * places the reply as the rules say, then runs the rules that act after an
 * answer.  Unknown names and codes give 50. */
uint32_t AnswerDriverRequest(Driver &driver, const DriverRequest &request, const RuleRequest &rule,
                             uint8_t *out, uint32_t outSize, DWORD *bytesReturned);
/* Or a recording answers in the handler's place, through the same rules. */
uint32_t AnswerDriverAsRecorded(Driver &driver, const DriverRequest &request,
                                const RuleRequest &rule, const RecordedAnswer &recorded,
                                uint8_t *out, uint32_t outSize, DWORD *bytesReturned);

/* A value of fixed size: a get answers all of it, a set must carry exactly
 * its size. */
template <size_t N>
uint32_t GetFixedValue(const std::array<uint8_t, N> &value, Bytes &reply)
{
    reply.assign(value.begin(), value.end());
    return ERROR_SUCCESS;
}

template <size_t N>
uint32_t SetFixedValue(std::array<uint8_t, N> &value, const DriverRequest &request)
{
    if (request.dataLength != N)
        return ERROR_INVALID_PARAMETER;
    std::copy(request.data, request.data + N, value.begin());
    return ERROR_SUCCESS;
}

/* ---- Handlers (identity.cpp) ---- */
uint32_t GetVersion(Driver &driver, const DriverRequest &request, Bytes &reply);
uint32_t GetP2pDevice(Driver &driver, const DriverRequest &request, Bytes &reply);

/* ---- Handlers (retry.cpp) ---- */
uint32_t GetAmpduMac(Driver &driver, const DriverRequest &request, Bytes &reply);
uint32_t GetWmeTxParams(Driver &driver, const DriverRequest &request, Bytes &reply);
uint32_t SetWmeTxParams(Driver &driver, const DriverRequest &request);
uint32_t GetTidRetryLimit(Driver &driver, const DriverRequest &request, Bytes &reply);
uint32_t SetTidRetryLimit(Driver &driver, const DriverRequest &request);

/* ---- Handlers (link.cpp) ---- */
uint32_t GetP2pInterface(Driver &driver, const DriverRequest &request, Bytes &reply);
uint32_t RssiCommand(Driver &driver, const DriverRequest &request, Bytes &reply);

/* ---- Vendor IEs (vendor_ie.cpp) ---- */
uint32_t SetVendorIes(Driver &driver, const DriverRequest &request);

/* ---- Events and their mask (events.cpp) ---- */
uint32_t GetEventMask(Driver &driver, const DriverRequest &request, Bytes &reply);
uint32_t SetEventMask(Driver &driver, const DriverRequest &request);
bool EventEnabled(const DriverState &state, uint32_t eventCode);
/* Sends an event as an IHV notification when its bit is set in the mask. */
bool SendDriverEvent(Driver &driver, uint32_t eventCode, uint32_t status, const uint8_t *address,
                     const uint8_t *data, uint32_t length);

/* ---- Discovery and the device list (discovery.cpp) ---- */
uint32_t StartDiscoveryCommand(Driver &driver, const DriverRequest &request, Bytes &reply);
uint32_t CancelDiscoveryCommand(Driver &driver, const DriverRequest &request, Bytes &reply);
uint32_t DeviceListCommand(Driver &driver, const DriverRequest &request, Bytes &reply);
/* Ends the running discovery with event 94: the given completion data, or
 * (data null) the peers in range.  False when none runs or the event is off. */
bool CompleteDiscoveryRun(Driver &driver, const uint8_t *data, uint32_t length);

/* ---- Peer frames (frames.cpp) ---- */
/* 1 sent, 0 out of range or event 72 off, -1 no such peer or frame. */
int SendPeerFrame(Driver &driver, const Address &address, uint32_t frameIndex);
/* A frame of that kind built from the peer's description: as SendPeerFrame,
 * and -1 also for a peer without a description or a kind it cannot build. */
int SendDescribedFrame(Driver &driver, const Address &address, const std::string &kind,
                       uint8_t dialogToken);
/* Periodic frames of every peer, or of one peer only: those of its frames
 * that are sending and have an interval. */
void StartPeriodicFrames(Driver &driver, const PeerSpec *onlyPeer);
void StopPeriodicFrames(Driver &driver);
/* Marks one frame sending and starts it: a frame with an interval from now
 * on at its interval (while periodic frames are on), one without once now. */
void StartPeerFrame(Driver &driver, PeerSpec &peer, uint32_t frameIndex);
/* Stops the periodic frames of a peer: one of them, or (`frameIndex` null)
 * all; a stopped frame is marked not sending. */
void StopPeerFrames(Driver &driver, const Address &peer, const uint32_t *frameIndex);

}  // namespace zymsim

#endif
