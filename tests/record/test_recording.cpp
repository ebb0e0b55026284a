/* Recording through the library's exports, checked against the simulator's
 * own trace of what crossed.  ctest runs each case in a process of its own:
 * the library reads ZYMWLAN_RECORD at the first ZymWlanInitialize only. */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "replay/recording.h"
#include "run_program.h"
#include "zymtest.h"

using namespace zymtest;

/* The library reads ZYMWLAN_RECORD once: a case after another in the same
 * process (a run without ctest's filters) has nothing to test. */
static bool g_processTaken;
// Must stand first in the body of a test, before the environment is changed: GTEST_SKIP returns
// from the function it is written in. The do/while makes the macro a single statement.
#define TAKE_PROCESS()                                                       \
    do {                                                                     \
        if (g_processTaken)                                                  \
            GTEST_SKIP() << "needs a process of its own (ctest runs it so)"; \
        g_processTaken = true;                                               \
    } while (0)

namespace {

// The process number keeps cases that run side by side in one directory apart. A file left over
// under the same name is removed, because the library does not record over an existing one.
std::string ScratchPath(const std::string &name)
{
#ifdef _WIN32
    int pid = _getpid();
#else
    int pid = getpid();
#endif
    std::string path = "recording-" + name + "-" + std::to_string(pid) + ".pcapng";
    std::remove(path.c_str());
    return path;
}

// A file that does not exist gives no bytes, the same as an empty one. Where the difference
// matters the caller has to check for itself.
Bytes FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// To be called once the session is closed. Uses EXPECT because a function that returns a value
// cannot use ASSERT; after a failure the caller goes on with what was read. A nonzero truncatedAt
// would mean that the file ends inside a block.
zymsim::Recording ReadBack(const std::string &path)
{
    Bytes bytes = FileBytes(path);
    zymsim::Recording recording;
    std::string error;
    EXPECT_TRUE(zymsim::ReadRecording(bytes.data(), bytes.size(), &recording, &error)) << error;
    EXPECT_EQ(recording.truncatedAt, 0u);
    return recording;
}

std::vector<zymsim::ControlRecord> Controls(const zymsim::Recording &recording)
{
    std::vector<zymsim::ControlRecord> out;
    for (const zymsim::DialogueRecord &record : recording.records) {
        zymsim::ControlRecord control;
        std::string error;
        if (record.kind == zymsim::kRecordControl) {
            EXPECT_TRUE(zymsim::ParseControl(record, &control, &error)) << error;
            // Added even when the parse failed, so that the n-th entry still belongs to the n-th
            // control record.
            out.push_back(control);
        }
    }
    return out;
}

size_t CountKind(const zymsim::Recording &recording, uint8_t kind)
{
    size_t n = 0;
    for (const zymsim::DialogueRecord &record : recording.records)
        n += record.kind == kind;
    return n;
}

// One run of the library from initialize to deinitialize. The constructor resets the simulator and
// clears its trace, so ZYMWLAN_RECORD must be set before it, and scenario changes and rules come
// after it. The tests put it in a block of its own because the recording is read after the
// destructor has run.
struct Session {
    ZymWlanHandle *handle = nullptr;
    Session()
    {
        zymsim_reset();
        zymsim_trace_clear();
        EXPECT_EQ(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ZymWlanSuccess);
        EXPECT_EQ(ZymWlanOpen(AdapterGuid().c_str(), &handle), ZymWlanSuccess);
    }
    ~Session()
    {
        // Close comes before deinitialize. This also runs when an ASSERT leaves a test early.
        ZymWlanClose(handle);
        ZymWlanDeinitialize();
    }
};

}  // namespace

static void ZYMWLAN_CALL IgnoreFrame(void *, const ZymWlanFrameRxInfo *) {}

TEST(Recording, Session)
{
    TAKE_PROCESS();
    // The order matters: the path must be in the environment before Session initializes the
    // library, which reads it then and not again.
    std::string path = ScratchPath("session");
    SetEnvironment("ZYMWLAN_RECORD", path);
    Bytes frame = HexBytes("40000000ffffffffffff02aabbccdd01ffffffffffff2000000007444952454354");
    // Declared outside the session's block because it is looked for in the recording after the
    // session has closed.
    Bytes event;
    {
        Session session;
        ZymWlanHandleInfoRecord info{};
        info.size = sizeof info;
        ASSERT_EQ(ZymWlanHandleInfo(session.handle, &info), ZymWlanSuccess);
        ASSERT_EQ(RegisterForFrameRxNotifications(session.handle, IgnoreFrame, nullptr),
                  ZymWlanSuccess);
        Bytes data = frame;
        // The event's data is thus 40 bytes and then the frame. The frame must later appear on its
        // own without those 40 bytes.
        data.insert(data.begin(), 40, 0x5a); /* the event's words before its frame */
        event = EventNotification(72, data);
        InjectNotification(event);
        int32_t rssi = 0;
        Bytes peer = HexBytes("021122334455");
        EXPECT_EQ(ZymWlanGetRssi(session.handle, peer.data(), &rssi), ZymWlanSuccess);
    }
    // Taken after the session has closed, so that it covers whatever crossed during the close as
    // well. The trace stays until the next Session clears it.
    std::vector<Exchange> trace = Trace();
    zymsim::Recording recording = ReadBack(path);
    EXPECT_EQ(recording.application, "zymwlanapi " ZYMWLAN_VERSION_STRING);

    /* Every exchange, as the simulated service saw it, in order. */
    std::vector<zymsim::ControlRecord> controls = Controls(recording);
    // An ASSERT, because the loop uses one index for both lists.
    ASSERT_EQ(controls.size(), trace.size());
    // Keeps the loop from passing with next to nothing to compare.
    ASSERT_GT(trace.size(), 3u);
    for (size_t i = 0; i < trace.size(); i++) {
        SCOPED_TRACE("exchange " + std::to_string(i));
        EXPECT_EQ(controls[i].type, trace[i].type);
        EXPECT_EQ(controls[i].result, trace[i].result);
        EXPECT_EQ(controls[i].returned, trace[i].bytesReturned);
        EXPECT_TRUE(SameBytes(trace[i].request, controls[i].request));
        EXPECT_TRUE(SameBytes(trace[i].reply, controls[i].reply));
    }

    /* The notification whole, and its frame on the 802.11 interface. */
    bool seen = false;
    for (const zymsim::DialogueRecord &record : recording.records) {
        zymsim::NotificationRecord notification;
        std::string error;
        // Other notifications may be in the recording too; it is enough that one of them holds the
        // injected bytes unchanged.
        if (record.kind == zymsim::kRecordNotification &&
            zymsim::ParseNotification(record, &notification, &error) &&
            notification.data == event) {
            EXPECT_EQ(notification.source, 0x40u);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
    // Exactly one frame, although the event is also kept whole as a notification: the frame is
    // written a second time, on its own interface.
    ASSERT_EQ(recording.frames.size(), 1u);
    EXPECT_TRUE(SameBytes(frame, recording.frames[0].bytes));

    /* The platform's answers to the peer lookup of the RSSI. */
    EXPECT_EQ(CountKind(recording, zymsim::kRecordClientOpen), 1u);
    EXPECT_EQ(CountKind(recording, zymsim::kRecordDeviceListOpen), 1u);
    EXPECT_GE(CountKind(recording, zymsim::kRecordDeviceProperty), 3u);
    EXPECT_GE(CountKind(recording, zymsim::kRecordAdapterList), 1u);

    /* Numbered from 1 without a gap, times in order, nothing dropped. */
    uint64_t lastTime = 0;
    for (size_t i = 0; i < recording.records.size(); i++) {
        EXPECT_EQ(recording.records[i].sequence, i + 1);
        EXPECT_NE(recording.records[i].thread, 0u);
        // Equal times are allowed, since two records can fall within one tick of the clock.
        EXPECT_GE(recording.records[i].time, lastTime);
        lastTime = recording.records[i].time;
    }
    EXPECT_EQ(recording.dropped, 0u);
    std::remove(path.c_str());
}

TEST(Recording, DropsCounted)
{
    TAKE_PROCESS();
    std::string path = ScratchPath("drops");
    SetEnvironment("ZYMWLAN_RECORD", path);
    // A queue this small cannot hold many records at once, so a quick run of calls overflows it.
    SetEnvironment("ZYMWLAN_RECORD_QUEUE_BYTES", "256");
    const int kCalls = 200;
    {
        Session session;
        for (int i = 0; i < kCalls; i++) {
            ZymWlanHandleInfoRecord info{};
            info.size = sizeof info;
            ASSERT_EQ(ZymWlanHandleInfo(session.handle, &info), ZymWlanSuccess);
        }
    }
    zymsim::Recording recording = ReadBack(path);
    // Without a single drop the sums below would prove nothing, so the test stops here.
    ASSERT_GT(recording.dropped, 0u);
    /* What is missing is counted, and the numbers show where. */
    uint32_t numbered = 0;
    // The highest number given to a record that was kept. Drops records are left out, as they tell
    // of losses and are not part of the traffic.
    for (const zymsim::DialogueRecord &record : recording.records)
        if (record.kind != zymsim::kRecordDrops)
            numbered = record.sequence > numbered ? record.sequence : numbered;
    size_t kept = recording.records.size() - CountKind(recording, zymsim::kRecordDrops);
    // A lost record uses up its number too. With 3 kept and 2 lost the highest number seen is at
    // most 5, and less if the last ones were lost.
    EXPECT_LE(numbered, kept + recording.dropped);
    // Every exchange in the trace was either kept or counted as lost. The 1 is the record this
    // session makes besides its exchanges.
    EXPECT_EQ(kept + recording.dropped, 1 + Trace().size());
    std::remove(path.c_str());
}

TEST(Recording, ExistingFileKept)
{
    TAKE_PROCESS();
    std::string path = ScratchPath("existing");
    {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the library sees it.
        std::ofstream(path, std::ios::binary) << "keep";
    }
    SetEnvironment("ZYMWLAN_RECORD", path);
#ifndef _WIN32
    ::testing::internal::CaptureStderr();
#endif
    {
        // The library must work as usual when it cannot record: opening and asking succeed just
        // the same.
        Session session;
        ZymWlanHandleInfoRecord info{};
        info.size = sizeof info;
        EXPECT_EQ(ZymWlanHandleInfo(session.handle, &info), ZymWlanSuccess);
    }
    // A second initialize in the same process must neither try again nor repeat the message.
    EXPECT_EQ(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ZymWlanSuccess);
    ZymWlanDeinitialize();
#ifndef _WIN32
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("not recording to " + path), std::string::npos) << said;
    // Searches on from one character past the first match, so a result means that the message came
    // twice.
    EXPECT_EQ(said.find("not recording", said.find("not recording") + 1), std::string::npos)
        << "said more than once: " << said;
#endif
    // The file must hold its old text and nothing more: neither emptied nor added to.
    Bytes kept = FileBytes(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep");
    std::remove(path.c_str());
}

TEST(Recording, LinkNotFollowed)
{
    TAKE_PROCESS();
#ifdef _WIN32
    GTEST_SKIP() << "CREATE_NEW refuses any existing name on Windows";
#else
    // The target is never created, so the link points at nothing. An ordinary open that creates
    // files would follow it and make the target.
    std::string target = ScratchPath("link-target");
    std::string path = ScratchPath("link");
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    SetEnvironment("ZYMWLAN_RECORD", path);
    {
        // Initializing is enough, since the recording is opened then.
        Session session;
    }
    EXPECT_TRUE(FileBytes(target).empty());
    // The check above cannot tell a missing file from an empty one. This one can: the stream is
    // good only if the target exists.
    std::ifstream probe(target);
    EXPECT_FALSE(probe.good()) << "the link was followed";
    // Removes the link itself, not what it points to.
    std::remove(path.c_str());
#endif
}

namespace {

// What the application gets to see, kept to compare a replay with the recorded run. The status
// begins as a failure, so that an answer never filled in does not pass for a success.
struct Answers {
    std::string version;
    int32_t rssi = 0;
    ZymWlanStatus rssiStatus = ZymWlanFailure;
};

// Always the version first and then the RSSI. A replay expects the requests in the order recorded,
// so changing this order or adding a call changes recording and replay alike.
Answers Ask(ZymWlanHandle *handle, const char *peerAddress = "021122334455")
{
    Answers out;
    ZymWlanHandleInfoRecord info{};
    info.size = sizeof info;
    EXPECT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanSuccess);
    out.version = (const char *)info.versionText;
    Bytes peer = HexBytes(peerAddress);
    out.rssiStatus = ZymWlanGetRssi(handle, peer.data(), &out.rssi);
    return out;
}

/* Records a session of `asks` rounds of Ask, made after the scenario
 * `patch` was put in force; the path of the recording. */
std::string RecordAsks(const std::string &name, int asks, Answers *first,
                       const char *peerAddress = "021122334455", const char *patch = "{}")
{
    std::string path = ScratchPath(name);
    SetEnvironment("ZYMWLAN_RECORD", path);
    Session session;
    // Patched after Session, whose constructor resets the scenario and would undo it.
    EXPECT_TRUE(PatchScenario(patch));
    for (int i = 0; i < asks; i++) {
        Answers answers = Ask(session.handle, peerAddress);
        // The answers of the first round stand for all of them, as the scenario does not change in
        // between.
        if (i == 0)
            *first = answers;
    }
    // The session ends as the function returns, so the caller gets the path of a finished
    // recording.
    return path;
}

// Why the replay stopped, or "" while it is still in step with the recording. The tests check for
// "" after the answers, since a replay can stop without any answer looking wrong.
std::string StopReason()
{
    char text[1024];
    zymsim_replay_stop_reason(text, sizeof text);
    return text;
}

}  // namespace

TEST(Recording, Replay)
{
    TAKE_PROCESS();
    Answers recorded;
    std::string path = RecordAsks("replay", 1, &recorded);
    ASSERT_EQ(recorded.rssiStatus, ZymWlanSuccess);

    /* The driver changes; the replay answers as the recording did. */
    zymsim_reset();
    // The simulated driver now has a version other than the recorded one, so the old version can
    // come from the recording alone.
    ASSERT_TRUE(PatchScenario(R"({"adapter": {"version": "zym-p2p 0.0.0.0"}})"));
    ASSERT_EQ(zymsim_replay(path.c_str(), 0), 0) << StopReason();
    {
        // Opened by hand and not through Session, because the reset in its constructor would take
        // back the version just patched.
        ZymWlanHandle *handle = nullptr;
        ASSERT_EQ(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ZymWlanSuccess);
        ASSERT_EQ(ZymWlanOpen(AdapterGuid().c_str(), &handle), ZymWlanSuccess);
        Answers replayed = Ask(handle);
        EXPECT_EQ(replayed.version, recorded.version);
        EXPECT_EQ(replayed.rssiStatus, recorded.rssiStatus);
        EXPECT_EQ(replayed.rssi, recorded.rssi);
        EXPECT_EQ(StopReason(), "");

        /* A request the recording does not hold next stops it, by number. */
        uint8_t blob[16];
        // All recorded requests have been answered at this point, so one more of any kind is past
        // the end.
        uint32_t size = sizeof blob;
        EXPECT_NE(ZymWlanApiGetFrameRetryRestoreBlob(handle, ZymWlanAcVoice, blob, &size),
                  ZymWlanSuccess);
        std::string reason = StopReason();
        EXPECT_NE(reason.find("past the recording's"), std::string::npos) << reason;
        ZymWlanClose(handle);
        ZymWlanDeinitialize();
    }

    /* In order, byte for byte: the first request, differently. */
    zymsim_reset();
    // Starts the same recording again from its first request.
    ASSERT_EQ(zymsim_replay(path.c_str(), 0), 0);
    {
        // Session resets the simulator, but the replay stays in force. Opening makes no request
        // that is compared, so the call below is number 1 and meets the recorded first request,
        // which is another one.
        Session session;
        uint8_t blob[16];
        uint32_t size = sizeof blob;
        EXPECT_NE(ZymWlanApiGetFrameRetryRestoreBlob(session.handle, ZymWlanAcVoice, blob, &size),
                  ZymWlanSuccess);
    }
    std::string reason = StopReason();
    EXPECT_NE(reason.find("request 1 differs from the recording"), std::string::npos) << reason;
    EXPECT_NE(reason.find("recorded:"), std::string::npos) << reason;
    EXPECT_NE(reason.find("actual:"), std::string::npos) << reason;
    // The replay would otherwise go on past this test; it is ended before its file is removed.
    zymsim_replay_end();
    std::remove(path.c_str());
}

/* Rules act on replayed requests as on simulated ones: a fault answers in
 * the recording's place, a cut shortens a recorded reply, and the replay
 * goes on after them in either mode. */
TEST(Recording, ReplayUnderRules)
{
    TAKE_PROCESS();
    Answers recorded;
    // Two rounds are recorded because each pass below asks twice: once with the rules acting and
    // once after them.
    std::string path = RecordAsks("rules", 2, &recorded);
    ASSERT_EQ(recorded.rssiStatus, ZymWlanSuccess);
    // The cut leaves three characters, so a version no longer than that would show no difference.
    ASSERT_GT(recorded.version.size(), 3u);

    const uint32_t kRssiCommand = 0xFFE4149Fu;
    for (uint32_t flags : {0u, (uint32_t)ZYMSIM_REPLAY_LENIENT}) {
        SCOPED_TRACE(flags ? "lenient" : "strict");
        zymsim_reset();
        // Both passes start the recording from the beginning, first in strict and then in lenient
        // mode.
        ASSERT_EQ(zymsim_replay(path.c_str(), flags), 0) << StopReason();
        // Comes before the rules are added, as its constructor resets the simulator.
        Session session;
        ZymSimFault fault = Fault(31);
        zymsim_fail_command(kRssiCommand, &fault);
        ZymSimRule cut{};
        cut.match = ZYMSIM_MATCH_VARIABLE;
        cut.name = "ver";
        cut.action = ZYMSIM_ACT_CUT_REPLY;
        cut.value = 3;
        ASSERT_EQ(zymsim_add_rule(&cut), 0);

        Answers faulted = Ask(session.handle);
        // The rule cuts the recorded reply to 3 bytes, and the library must give exactly those as
        // the version.
        EXPECT_EQ(faulted.version, recorded.version.substr(0, 3));
        // The recording holds a success for this request, so the failure shows that the fault was
        // answered in its place.
        EXPECT_EQ(faulted.rssiStatus, ZymWlanFailure);
        // Each rule has acted once and is spent. In strict mode this round matches only if the
        // faulted request also used up its recorded counterpart; otherwise the replay would now be
        // one request behind.
        Answers after = Ask(session.handle);
        EXPECT_EQ(after.version, recorded.version);
        EXPECT_EQ(after.rssiStatus, ZymWlanSuccess);
        EXPECT_EQ(after.rssi, recorded.rssi);
        // One for the fault and one for the cut. The count starts anew in each pass.
        EXPECT_EQ(zymsim_rules_fired(), 2u);
        EXPECT_EQ(StopReason(), "");
    }
    zymsim_replay_end();
    std::remove(path.c_str());
}

/* A recording made where the peer's device node and the local adapters are
 * other than the scenario's replays with its own: the RSSI lookup finds
 * what the recording found, and its requests match the recorded ones. */
TEST(Recording, ReplayServesRecordedPlatform)
{
    TAKE_PROCESS();
    const char *patch = R"({
      "networkAdapters": [
        {"name": "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", "physicalAddress": "5a:79:6d:00:00:42",
         "p2pIfIndex": 5}],
      "deviceNodes": [{"deviceAddress": "02:99:00:00:00:01"}, {"present": true}],
      "peers": [{"deviceAddress": "02:77:66:55:44:33", "interfaceAddress": "02:77:66:55:44:34",
                 "connected": true, "rssi": -33}]})";
    Answers recorded;
    // The peer asked for is the one the patch adds, with an RSSI of its own that shows where an
    // answer came from.
    std::string path = RecordAsks("platform", 1, &recorded, "027766554433", patch);
    ASSERT_EQ(recorded.rssiStatus, ZymWlanSuccess);
    ASSERT_EQ(recorded.rssi, -33);

    for (uint32_t flags : {0u, (uint32_t)ZYMSIM_REPLAY_LENIENT}) {
        SCOPED_TRACE(flags ? "lenient" : "strict");
        // Takes the patch back, so from here on the recording alone knows this peer.
        zymsim_reset();
        ASSERT_EQ(zymsim_replay(path.c_str(), flags), 0) << StopReason();
        Session session;
        Answers replayed = Ask(session.handle, "027766554433");
        EXPECT_EQ(replayed.rssiStatus, ZymWlanSuccess);
        EXPECT_EQ(replayed.rssi, -33);
        EXPECT_EQ(StopReason(), "");
    }

    /* Once the replay ends, the scenario's serve again: no such peer. */
    zymsim_replay_end();
    {
        // The same question without the replay. That it fails here shows that the answers above
        // did not come from the scenario.
        Session session;
        int32_t rssi = 0;
        Bytes peer = HexBytes("027766554433");
        EXPECT_EQ(ZymWlanGetRssi(session.handle, peer.data(), &rssi), ZymWlanUnavailable);
    }
    std::remove(path.c_str());
}

namespace {

/* The enhanced packet blocks of a recording in file order: interface,
 * dialogue kind (0 on interface 0), data, and where each block ends. */
struct FileBlock {
    uint32_t interfaceId;
    uint8_t kind;
    Bytes data;
    size_t end;
};

// Walks the blocks by their lengths, without the reader under test, so that the order of blocks
// and their ends can be checked on their own. Stops without an error at the first length that
// cannot be right; a caller that needs the whole file covered compares the last end with the
// file's size.
std::vector<FileBlock> PacketBlocks(const Bytes &file)
{
    std::vector<FileBlock> out;
    size_t at = 0;
    // `at` never passes the end, because a block is stepped over only if it fits in what is left.
    // The subtraction therefore cannot wrap around.
    while (file.size() - at >= 12) {
        uint32_t type = Le32(&file[at]), length = Le32(&file[at + 4]);
        // A block has at least its type and its two lengths, 12 bytes. Accepting a length of 0
        // would also keep the loop in place for ever.
        if (length < 12 || length > file.size() - at)
            break;
        // An enhanced packet has 28 bytes before its data and 4 after it, 32 in all without any
        // data.
        if (type == 6 && length >= 32) {
            uint32_t captured = Le32(&file[at + 20]);
            if (captured <= length - 32) {
                FileBlock block{Le32(&file[at + 8]), 0,
                                Bytes(&file[at + 28], &file[at + 28] + captured), at + length};
                // The kind is the second byte of the record header. Data on interface 0 is a raw
                // frame, whose second byte means something else, so its kind stays 0.
                if (block.interfaceId == 1 && captured > 1)
                    block.kind = block.data[1];
                out.push_back(block);
            }
        }
        at += length;
    }
    return out;
}

/* Runs `program` with one argument; its exit code, or -1 when it did not
 * exit (a signal). */
int RunChild(const std::string &program, const std::string &argument)
{
    return RunProgram(program, {argument});
}

#ifdef _WIN32
const char kExitChild[] = "record_exit_child.exe";
const char kExitChildInKit[] = "..\\testkit\\record_exit_child_kit.exe";
#else
const char kExitChild[] = "record_exit_child";
#endif

/* How many records of each kind (frames under 0) a recording holds. */
std::map<uint8_t, size_t> KindCounts(const zymsim::Recording &recording)
{
    std::map<uint8_t, size_t> out;
    for (const zymsim::DialogueRecord &record : recording.records)
        out[record.kind]++;
    // Set even when there are no frames, so that two recordings without any compare as equal. No
    // other record can fall under 0 as long as no kind has that number.
    out[0] = recording.frames.size();
    return out;
}

/* The exit child ends in every way a process can short of being killed:
 * each recording holds what the one ended by ZymWlanDeinitialize holds. */
void CheckEndings(const std::string &child)
{
    // "deinit" must stay first: it fills the reference that the other endings are compared with.
    std::vector<std::string> modes = {"deinit", "return", "exit", "callback-exit"};
#ifdef _WIN32
    modes.push_back("exit-process");
#endif
    std::map<uint8_t, size_t> reference;
    for (const std::string &mode : modes) {
        SCOPED_TRACE(mode);
        std::string path = ScratchPath("end-" + mode);
        // The child takes the path from the environment, and so each mode writes a file of its
        // own.
        SetEnvironment("ZYMWLAN_RECORD", path);
        ASSERT_EQ(RunChild(child, mode), 0);
        zymsim::Recording recording = ReadBack(path);
        std::map<uint8_t, size_t> kinds = KindCounts(recording);
        EXPECT_EQ(recording.dropped, 0u);
        // Losing records at the end would leave the numbers without a gap, which is why the counts
        // are compared as well.
        for (size_t i = 0; i < recording.records.size(); i++)
            EXPECT_EQ(recording.records[i].sequence, i + 1);
        if (mode == "deinit") {
            reference = kinds;
            // These two checks keep the reference itself from being empty, in which case every
            // ending would agree with it.
            EXPECT_EQ(kinds[0], 1u);
            EXPECT_GT(kinds[zymsim::kRecordControl], 20u);
        } else {
            // Counts are compared and not bytes, since times and thread numbers differ from run to
            // run.
            EXPECT_EQ(kinds, reference);
        }
        std::remove(path.c_str());
    }
}

}  // namespace

TEST(Recording, EndOfProcess)
{
    TAKE_PROCESS();
    CheckEndings(ProgramDirectory() + kExitChild);
}

TEST(Recording, EndOfProcessInKit)
{
    TAKE_PROCESS();
#ifdef _WIN32
    SetEnvironment("ZYMSIM_SCENARIO", "builtin");
    CheckEndings(ProgramDirectory() + kExitChildInKit);
#else
    GTEST_SKIP() << "the test kit is a Windows DLL";
#endif
}

/* Under drops a frame is in the file only with the notification that
 * carried it, just before it. */
TEST(Recording, FrameFollowsItsNotification)
{
    TAKE_PROCESS();
    std::string path = ScratchPath("frames");
    SetEnvironment("ZYMWLAN_RECORD", path);
    // Small enough that the 3000 events below overflow it, yet big enough that some get through;
    // both are checked after the session.
    SetEnvironment("ZYMWLAN_RECORD_QUEUE_BYTES", "1024");
    const int kEvents = 3000;
    {
        Session session;
        ASSERT_EQ(RegisterForFrameRxNotifications(session.handle, IgnoreFrame, nullptr),
                  ZymWlanSuccess);
        for (int i = 0; i < kEvents; i++) {
            Bytes data(40, 0x5a);
            Bytes frame = HexBytes("40000000ffffffffffff02aabbccdd01ffffffffffff20000000");
            // The number of the event, low byte first, makes each frame unlike the others: event
            // 2999 ends in b7 0b. Without it a frame behind the wrong notification would look
            // right.
            frame.push_back((uint8_t)i), frame.push_back((uint8_t)(i >> 8));
            data.insert(data.end(), frame.begin(), frame.end());
            Bytes event = EventNotification(72, data);
            zymsim_inject_notification(0x40, 0, nullptr, event.data(), (uint32_t)event.size());
        }
        zymsim_drain();
    }
    zymsim::Recording recording = ReadBack(path);
    // Both are needed: without drops nothing is put to the test, and without frames the loop below
    // checks nothing.
    EXPECT_GT(recording.dropped, 0u);
    EXPECT_GT(recording.frames.size(), 0u);
    std::vector<FileBlock> blocks = PacketBlocks(FileBytes(path));
    size_t frames = 0;
    for (size_t i = 0; i < blocks.size(); i++) {
        if (blocks[i].interfaceId != 0)
            continue;
        frames++;
        // A frame cannot be the first block, as its notification comes before it. This also guards
        // the index on the next line.
        ASSERT_GT(i, 0u);
        const FileBlock &before = blocks[i - 1];
        ASSERT_EQ(before.kind, zymsim::kRecordNotification) << "frame block " << i;
        const Bytes &frame = blocks[i].data;
        // Guards the step back from the end in the comparison below.
        ASSERT_GE(before.data.size(), frame.size());
        // The frame is the last part of the event's data, so the notification's final bytes must
        // be the frame's own, down to the event number.
        EXPECT_TRUE(std::equal(frame.begin(), frame.end(), before.data.end() - frame.size()))
            << "frame block " << i << " follows another frame's notification";
    }
    // The reader and the walk over the blocks must find the same number of frames, so none was
    // passed over here.
    EXPECT_EQ(frames, recording.frames.size());
    std::remove(path.c_str());
}

#ifndef _WIN32
namespace {

/* Sequence number of a dialogue block; 0 for a frame. */
uint32_t BlockSequence(const FileBlock &block)
{
    // The number lies at bytes 4 to 7 of the record header. Records are numbered from 1, so 0 is
    // free to mean that there is none.
    return block.interfaceId == 1 && block.data.size() >= 8 ? Le32(&block.data[4]) : 0;
}

}  // namespace
#endif

/* A file that cannot grow (a file size limit) ends at a whole block, with a
 * drops record that counts what did not reach it: the limit one byte before
 * a block's end, at it, one byte after, and where the drops record after
 * that block just does not fit and just fits. */
TEST(Recording, FileFull)
{
    TAKE_PROCESS();
#ifdef _WIN32
    GTEST_SKIP() << "the limit is set with setrlimit";
#else
    std::string child = ProgramDirectory() + kExitChild;
    std::string path = ScratchPath("full-reference");
    SetEnvironment("ZYMWLAN_RECORD", path);
    ASSERT_EQ(RunChild(child, "deinit"), 0);
    // The same session without a limit, to find out where each block ends and how many there are.
    std::vector<FileBlock> reference = PacketBlocks(FileBytes(path));
    std::remove(path.c_str());
    size_t cut = reference.size() / 2;
    // From the middle on, the first control record. Its block has at least 28 + 16 + 44 + 4 = 92
    // bytes, more than a drops record, so a drops record fits in its place even when the limit is
    // one byte short of its end.
    while (cut < reference.size() && reference[cut].kind != zymsim::kRecordControl)
        cut++;
    ASSERT_LT(cut, reference.size());
    // A drops record is 28 bytes of packet block, 16 of record header, 8 of count and 4 for the
    // length at the end: 56 in all.
    const size_t end = reference[cut].end, kDropsRecord = 28 + 16 + 8 + 4;
    // If the chosen block ended at 1000, limits of 999, 1000, 1001 and 1055 would keep just the
    // blocks before it. At 1000 it would fit by itself, but with no room for the drops record
    // after it, so it has to give way. From 1056 on both fit.
    struct {
        size_t limit, whole; /* blocks of the session kept */
    } cases[] = {{end - 1, cut},
                 {end, cut},
                 {end + 1, cut},
                 {end + kDropsRecord - 1, cut},
                 {end + kDropsRecord, cut + 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        path = ScratchPath("full");
        SetEnvironment("ZYMWLAN_RECORD", path);
        SetEnvironment("ZYMTEST_FILE_LIMIT", std::to_string(c.limit));
        // The child must still succeed: a recording that is full is no failure for the
        // application.
        ASSERT_EQ(RunChild(child, "deinit"), 0);
        // Taken out again at once, so that the limit reaches no other child.
        unsetenv("ZYMTEST_FILE_LIMIT");
        Bytes file = FileBytes(path);
        EXPECT_LE(file.size(), c.limit);
        // Also checks that the file does not end inside a block.
        zymsim::Recording recording = ReadBack(path);
        std::vector<FileBlock> kept = PacketBlocks(file);
        // At least one block more than those of the session, which is the drops record. It also
        // makes the indexes below valid.
        ASSERT_GT(kept.size(), c.whole);
        EXPECT_EQ(kept.back().kind, zymsim::kRecordDrops);
        // The walk stops at a damaged block, so an end that equals the file's size shows that
        // nothing is left over behind the drops record.
        EXPECT_EQ(kept.back().end, file.size());
        size_t records = 0;
        for (const FileBlock &block : kept)
            records += block.kind != zymsim::kRecordDrops;
        // Nothing is lost without being counted. Frames count as well: they have kind 0 here and
        // are part of the reference's size.
        EXPECT_EQ(records + recording.dropped, reference.size());
        // The kept blocks must be the first ones of the session in their old order, not just the
        // right number of them.
        for (size_t i = 0; i < c.whole; i++) {
            EXPECT_EQ(kept[i].interfaceId, reference[i].interfaceId) << "block " << i;
            EXPECT_EQ(BlockSequence(kept[i]), BlockSequence(reference[i])) << "block " << i;
        }
        // Goes over the drops record too, which must not carry the number of the block that was
        // left out.
        for (const FileBlock &block : kept)
            EXPECT_NE(BlockSequence(block), BlockSequence(reference[c.whole]))
                << "the block past the limit is in the file";
        std::remove(path.c_str());
    }
#endif
}
