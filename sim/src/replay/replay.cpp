#include "replay/replay.h"

#include <cstdio>
#include <cstring>

#include "base/state_lock.h"
#include "replay/platform.h"
#include "replay/recording.h"
#include "notify/notify.h"

namespace zymsim {

namespace {

const DWORD kStopped = 5023; /* ERROR_INVALID_STATE */
const size_t kShownBytes = 48;
/* The requests and replies that a replay holds, zeros restored, at most. */
const uint64_t kMaxReplayBytes = 256u << 20;

struct RecordedExchange {
    ControlRecord control;
    uint32_t sequence = 0; /* its record number, as the dissector shows it */
    uint64_t time;
    std::vector<NotificationRecord> followers; /* with their offsets below */
    std::vector<uint64_t> offsets;             /* microseconds after the exchange */
    // Set by Take. Only a lenient search reads it, so that two identical requests get two
    // different recorded answers.
    bool used = false;
};

struct Replay {
    bool active = false;
    bool lenient = false;
    std::vector<RecordedExchange> exchanges;
    RecordedPlatform platform;
    RequestDescriber describe = nullptr;
    // Stays put when a request does not match, and a lenient replay does not use it.
    size_t next = 0;       /* the next recorded exchange, in strict order */
    uint32_t answered = 0; /* requests seen so far */
    // Not empty once the replay has stopped. `active` stays true then, so requests fail and the
    // recorded platform is still served.
    std::string stopReason;
};

/* " (NAME)", or nothing without a name. */
std::string Named(const std::string &name)
{
    return name.empty() ? "" : " (" + name + ")";
}

/* Read and changed with the state lock held. */
Replay &State()
{
    // Allocated once and never deleted, so the state remains valid for calls made while the
    // process is shutting down.
    static Replay *replay = new Replay;
    return *replay;
}

RequestDescription Describe(const Replay &replay, DWORD type, const Bytes &request, size_t at)
{
    return replay.describe ? replay.describe(type, request, at) : RequestDescription{};
}

std::string Hex(const Bytes &bytes, size_t from)
{
    std::string out;
    char text[4];
    size_t end = std::min(bytes.size(), from + kShownBytes);
    for (size_t i = from; i < end; i++) {
        std::snprintf(text, sizeof text, "%02x", bytes[i]);
        out += (i > from ? " " : "") + std::string(text);
    }
    return out + (end < bytes.size() ? " ..." : "");
}

size_t FirstDifference(const Bytes &a, const Bytes &b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        i++;
    // When one request is the beginning of the other, this is the shorter one's length; for equal
    // bytes it is their common size, as when only the types differ.
    return i;
}

std::string Mismatch(const Replay &replay, uint32_t number, const RecordedExchange &recorded,
                     DWORD type, const Bytes &request)
{
    const ControlRecord &c = recorded.control;
    size_t at = FirstDifference(c.request, request);
    size_t from = at > 8 ? (at - 8) & ~size_t(3) : 0;
    RequestDescription was = Describe(replay, c.type, c.request, at);
    RequestDescription is = Describe(replay, type, request, at);
    std::string field = was.field.empty() ? "" : " (" + was.field + ")";
    std::string record = "record " + std::to_string(recorded.sequence);
    return "request " + std::to_string(number) + " differs from the recording's " + record +
           Named(was.name) + " at byte " + std::to_string(at) + field + "\n  recorded: type " +
           std::to_string(c.type) + Named(was.name) + ", " + std::to_string(c.request.size()) +
           " bytes, from byte " + std::to_string(from) + ": " + Hex(c.request, from) +
           "\n  actual:   type " + std::to_string(type) + Named(is.name) + ", " +
           std::to_string(request.size()) + " bytes, from byte " + std::to_string(from) + ": " +
           Hex(request, from);
}

bool Same(const RecordedExchange &recorded, DWORD type, const Bytes &request)
{
    return recorded.control.type == type && recorded.control.request == request;
}

/* The recorded exchange that answers this request, or null with the replay
 * stopped. */
RecordedExchange *Match(Replay &replay, DWORD type, const Bytes &request)
{
    uint32_t number = ++replay.answered;
    if (replay.lenient) {
        for (RecordedExchange &e : replay.exchanges) {
            if (!e.used && Same(e, type, request))
                return &e;
        }
        replay.stopReason = "request " + std::to_string(number) +
                            Named(Describe(replay, type, request, 0).name) +
                            " has no unused identical request in the recording";
        return nullptr;
    }
    if (replay.next >= replay.exchanges.size()) {
        replay.stopReason = "request " + std::to_string(number) +
                            Named(Describe(replay, type, request, 0).name) +
                            " is past the recording's " + std::to_string(replay.exchanges.size()) +
                            " requests";
        return nullptr;
    }
    RecordedExchange &e = replay.exchanges[replay.next];
    if (!Same(e, type, request)) {
        replay.stopReason = Mismatch(replay, number, e, type, request);
        return nullptr;
    }
    replay.next++;
    return &e;
}

void Deliver(const NotificationRecord &n)
{
    Notification out;
    out.source = n.source;
    out.code = n.code;
    std::memcpy(&out.interfaceGuid, n.interfaceGuid, sizeof(GUID));
    out.data = n.data;
    QueueNotification(std::move(out));
}

/* The exchanges in order, each with the notifications recorded after it. */
bool Collect(const Recording &recording, std::vector<RecordedExchange> *out, std::string *error)
{
    uint64_t held = 0;
    for (const DialogueRecord &record : recording.records) {
        if (record.kind == kRecordControl) {
            RecordedExchange e;
            if (!ParseControl(record, &e.control, error))
                return false;
            held += e.control.request.size() + e.control.reply.size();
            if (held > kMaxReplayBytes)
                return *error = "its requests and replies come to more than " +
                                std::to_string(kMaxReplayBytes >> 20) + " MiB",
                       false;
            e.time = record.time;
            e.sequence = record.sequence;
            out->push_back(std::move(e));
        } else if (record.kind == kRecordNotification && !out->empty()) {
            NotificationRecord n;
            if (!ParseNotification(record, &n, error))
                return false;
            RecordedExchange &last = out->back();
            last.offsets.push_back(record.time > last.time ? record.time - last.time : 0);
            last.followers.push_back(std::move(n));
        }
    }
    return true;
}

}  // namespace

bool StartReplay(const std::string &path, bool lenient, RequestDescriber describe,
                 std::string *error)
{
    Bytes bytes;
    if (!LoadRecordingFile(path, &bytes, error))
        return false;
    Recording recording;
    if (!ReadRecording(bytes.data(), bytes.size(), &recording, error))
        return false;
    Replay replay;
    if (!Collect(recording, &replay.exchanges, error) ||
        !CollectPlatform(recording, &replay.platform, error))
        return false;
    replay.active = true;
    replay.lenient = lenient;
    replay.describe = describe;
    StateLock lock;
    State() = std::move(replay);
    return true;
}

void StopReplay()
{
    StateLock lock;
    State() = Replay();
}

std::string ReplayStopReason()
{
    StateLock lock;
    return State().stopReason;
}

/* A part of the recorded platform in force, copied to `out`; false
 * without it. */
template <typename T>
static bool PlatformPart(std::optional<T> RecordedPlatform::*part, T *out)
{
    StateLock lock;
    const std::optional<T> &held = State().platform.*part;
    if (!State().active || !held)
        return false;
    *out = *held;
    return true;
}

bool ReplayedDeviceNodes(std::vector<DeviceNodeSpec> *out)
{
    return PlatformPart(&RecordedPlatform::deviceNodes, out);
}

bool ReplayedNetworkAdapters(std::vector<NetworkAdapterSpec> *out)
{
    return PlatformPart(&RecordedPlatform::networkAdapters, out);
}

/* The exchange that answers the request, or null once the replay has
 * stopped (said once, when it stops). */
static RecordedExchange *Take(Replay &replay, DWORD type, const Bytes &request)
{
    // Later requests return here without being counted, which keeps the first reason and prints it
    // once.
    if (!replay.active || !replay.stopReason.empty())
        return nullptr;
    RecordedExchange *e = Match(replay, type, request);
    if (!e) {
        std::fprintf(stderr, "zymsim: replay stopped: %s\n", replay.stopReason.c_str());
        std::fflush(stderr);
        return nullptr;
    }
    e->used = true;
    return e;
}

RecordedAnswer TakeRecordedAnswer(DWORD type, const Bytes &request)
{
    StateLock lock;
    RecordedExchange *e = Take(State(), type, request);
    RecordedAnswer answer;
    if (!e) {
        answer.result = kStopped;
        return answer;
    }
    const ControlRecord &c = e->control;
    answer.result = c.result;
    answer.returned = c.returned;
    answer.out = c.reply.data();
    answer.size = c.reply.size();
    for (size_t i = 0; i < e->followers.size(); i++) {
        NotificationRecord n = e->followers[i];
        ScheduleMicroseconds(e->offsets[i], [n] { Deliver(n); });
    }
    return answer;
}

void PassOverInReplay(DWORD type, const Bytes &request)
{
    StateLock lock;
    Replay &replay = State();
    if (replay.lenient)
        replay.answered++;
    else
        Take(replay, type, request);
}

}  // namespace zymsim
