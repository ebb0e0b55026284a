/* The flight recorder (ZYMWLAN_RECORD_RING): its setting, the ring's byte
 * and time bounds on a clock the test moves, and a dump through the exports
 * that replays in the kit.  The cases of the session need a process of
 * their own (ctest runs them so): the library reads its variables once. */
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#ifdef _WIN32
#include <process.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "core/bytes.h"
#include "record/dump_request.h"
#include "record/flight.h"
#include "recording_format.h"
#include "record/ring.h"
#include "record/session.h"
#include "crossing/crossing.h"
#include "replay/recording.h"
#include "run_program.h"
#include "zymtest.h"

using namespace zymrec;

using namespace zymtest;

namespace {

const uint64_t kSecond = 1000000;
std::atomic<uint64_t> g_now{1700000000 * kSecond};

uint64_t TestClock(void)
{
    return g_now.load();
}

std::basic_string<WCHAR> Wide(const std::string &text)
{
    return std::basic_string<WCHAR>(text.begin(), text.end());
}

/* A ring of `capacity` bytes keeping `seconds`, on the test's clock. */
struct Ring {
    RecordQueue queue;
    Ring(uint32_t capacity, uint32_t seconds)
    {
        EXPECT_TRUE(OpenQueue(&queue, capacity));
        queue.keepMicros = seconds * kSecond;
        queue.clock = TestClock;
    }
    ~Ring()
    {
        HeapFree(GetProcessHeap(), 0, queue.ring);
        DeleteCriticalSection(&queue.lock);
    }
    /* A dialogue record of `body` bytes: a block of 28 + 16 + body + 4 for
     * a body that is a multiple of 4. */
    void Add(uint32_t body)
    {
        Bytes data(body, 0x5A);
        RecordPiece piece = {data.data(), body};
        QueueRecord(&queue, kInterfaceDialogue, kRecordNotification, &piece, 1);
    }
    /* The sequence numbers of the records kept, oldest first. */
    std::vector<uint32_t> Kept(uint64_t *dropped = nullptr)
    {
        RingCopy copy;
        EXPECT_TRUE(CopyRing(&queue, &copy));
        std::vector<uint32_t> numbers;
        for (uint32_t at = 0; at + kPacketHeaderSize <= copy.length;) {
            numbers.push_back(LoadLe32(copy.bytes + at + kPacketHeaderSize + 4));
            at += LoadLe32(copy.bytes + at + 4);
        }
        if (dropped)
            *dropped = copy.dropped;
        HeapFree(GetProcessHeap(), 0, copy.bytes);
        return numbers;
    }
};

const uint32_t kBlock = 64; /* a record of a 16-byte body */

Bytes FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int ProcessId()
{
#ifdef _WIN32
    return _getpid();
#else
    return getpid();
#endif
}

#ifndef _WIN32
/* Binds this process's dump request name on `fd`: 0, or -1 while another
 * holds it. */
int BindDumpName(int fd)
{
    std::string name = ZYMWLAN_DUMP_NAME_PREFIX + std::to_string(ProcessId());
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return bind(fd, (struct sockaddr *)&address,
                (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + name.size()));
}

std::atomic<bool> g_pinFails{false};
#endif

}  // namespace

#ifndef _WIN32
/* The simulator's pinning, which the test can make fail; the library's
 * objects in this program call this one. */
extern "C" BOOL WINAPI GetModuleHandleExW(DWORD, LPCWSTR, HMODULE *module)
{
    if (module)
        *module = nullptr;
    if (g_pinFails) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}
#endif

TEST(FlightRecorder, Setting)
{
    struct Case {
        const char *text;
        bool accepted;
        uint32_t seconds, bytes;
    } cases[] = {
        {"1", true, 1, kRingDefaultBytes},
        {"86400", true, 86400, kRingDefaultBytes},
        {"086400", true, 86400, kRingDefaultBytes},
        {"86401", false, 0, 0},
        {"0", false, 0, 0},
        {"10,256", true, 10, 256},
        {"10,255", false, 0, 0},
        {"10,268435456", true, 10, 268435456},
        {"10,268435457", false, 0, 0},
        {"10,99999999999999999999", false, 0, 0},
        {"99999999999999999999", false, 0, 0},
        {"10,", false, 0, 0},
        {",4096", false, 0, 0},
        {"10,4096,", false, 0, 0},
        {"10,4096,1", false, 0, 0},
        {" 10", false, 0, 0},
        {"10 ", false, 0, 0},
        {"-10", false, 0, 0},
        {"+10", false, 0, 0},
        {"10s", false, 0, 0},
        {"ten", false, 0, 0},
    };
    for (const Case &c : cases) {
        RingSetting setting = {0, 0};
        std::basic_string<WCHAR> text = Wide(c.text);
        EXPECT_EQ(ParseRingSetting(text.c_str(), &setting) != 0, c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(setting.seconds, c.seconds) << c.text;
            EXPECT_EQ(setting.bytes, c.bytes) << c.text;
        }
    }
}

/* Blocks that fill the ring exactly all stay; one byte less and the oldest
 * goes; a block larger than the ring is dropped and the ring kept. */
TEST(FlightRecorder, ByteBound)
{
    {
        Ring ring(3 * kBlock, 60);
        for (int i = 0; i < 3; i++)
            ring.Add(16);
        uint64_t dropped = 9;
        EXPECT_EQ(ring.Kept(&dropped), (std::vector<uint32_t>{1, 2, 3}));
        EXPECT_EQ(dropped, 0u);
        ring.Add(16);
        EXPECT_EQ(ring.Kept(&dropped), (std::vector<uint32_t>{2, 3, 4}));
        EXPECT_EQ(dropped, 1u);
    }
    {
        Ring ring(3 * kBlock - 1, 60);
        for (int i = 0; i < 3; i++)
            ring.Add(16);
        uint64_t dropped = 0;
        EXPECT_EQ(ring.Kept(&dropped), (std::vector<uint32_t>{2, 3}));
        EXPECT_EQ(dropped, 1u);
    }
    {
        /* Wrapping in the middle of a block; the largest block that fits. */
        Ring ring(200, 60);
        for (int i = 0; i < 5; i++)
            ring.Add(16);
        EXPECT_EQ(ring.Kept(), (std::vector<uint32_t>{3, 4, 5}));
        ring.Add(200 - 48);
        uint64_t dropped = 0;
        EXPECT_EQ(ring.Kept(&dropped), (std::vector<uint32_t>{6}));
        EXPECT_EQ(dropped, 5u);
        ring.Add(200 - 48 + 4);
        EXPECT_EQ(ring.Kept(&dropped), (std::vector<uint32_t>{6}));
        EXPECT_EQ(dropped, 6u);
    }
}

/* A record exactly as old as the window stays; one a microsecond older goes. */
TEST(FlightRecorder, TimeBound)
{
    Ring ring(64 * kBlock, 5);
    uint64_t start = g_now.load();
    for (int i = 0; i <= 10; i++) {
        g_now = start + i * kSecond;
        ring.Add(16);
    }
    uint64_t dropped = 0;
    EXPECT_EQ(ring.Kept(&dropped), (std::vector<uint32_t>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(dropped, 5u);
    g_now = start + 10 * kSecond + 1;
    EXPECT_EQ(ring.Kept(&dropped), (std::vector<uint32_t>{7, 8, 9, 10, 11}));
    EXPECT_EQ(dropped, 6u);
    g_now = start + 16 * kSecond;
    EXPECT_EQ(ring.Kept(&dropped), std::vector<uint32_t>{});
    EXPECT_EQ(dropped, 11u);
}

/* A dump is a recording: the first blocks, the records kept, the count of
 * those that fell out; it never replaces a file. */
TEST(FlightRecorder, DumpFile)
{
    Ring ring(3 * kBlock, 60);
    for (int i = 0; i < 5; i++)
        ring.Add(16);
    std::string path = "flight-dump-" + std::to_string(ProcessId()) + ".pcapng";
    std::remove(path.c_str());
    std::basic_string<WCHAR> wide = Wide(path);
    ASSERT_EQ(WriteRingDump(&ring.queue, wide.c_str()), 0u);
    Bytes bytes = FileBytes(path);
    zymsim::Recording recording;
    std::string error;
    ASSERT_TRUE(zymsim::ReadRecording(bytes.data(), bytes.size(), &recording, &error)) << error;
    EXPECT_EQ(recording.truncatedAt, 0u);
    EXPECT_EQ(recording.dropped, 2u);
    ASSERT_EQ(recording.records.size(), 4u);
    EXPECT_EQ(recording.records[0].sequence, 3u);
    EXPECT_EQ(recording.records[3].kind, kRecordDrops);
    EXPECT_EQ(WriteRingDump(&ring.queue, wide.c_str()), (DWORD)ERROR_FILE_EXISTS);
    EXPECT_EQ(FileBytes(path), bytes);
    std::remove(path.c_str());
}

/* A dump that cannot be written whole leaves no file: the limit falls after
 * the first blocks, in the second record. */
TEST(FlightRecorder, FailedDumpLeavesNoFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "the limit is set with setrlimit";
#else
    Ring ring(3 * kBlock, 60);
    for (int i = 0; i < 3; i++)
        ring.Add(16);
    uint8_t header[kFileHeaderRoom];
    std::string path = "flight-full-" + std::to_string(ProcessId()) + ".pcapng";
    std::remove(path.c_str());
    struct rlimit saved, bound;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    bound = saved;
    bound.rlim_cur = FileHeaderBlocks(header) + kBlock + 1;
    void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &bound), 0);
    DWORD error = WriteRingDump(&ring.queue, Wide(path).c_str());
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, handler);
    EXPECT_EQ(error, (DWORD)ERROR_DISK_FULL);
    EXPECT_FALSE(std::ifstream(path).good()) << path;
    std::remove(path.c_str());
#endif
}

namespace {

#ifdef _WIN32
const char kTool[] = "zymwlan.exe";
#else
const char kTool[] = "zymwlan";
#endif

std::string Prefix(const std::string &name)
{
    return "flight-" + name;
}

/* The dump PREFIX-PID-N.pcapng. */
std::string NamedDump(const std::string &prefix, int number)
{
    return prefix + "-" + std::to_string(ProcessId()) + "-" + std::to_string(number) + ".pcapng";
}

/* The recording at `path` once it is whole, ending in its drops record; a
 * dump asked for from inside comes from the recorder's thread. */
bool WaitForDump(const std::string &path, zymsim::Recording *recording)
{
    for (int tries = 0; tries < 500; tries++) {
        Bytes bytes = FileBytes(path);
        std::string error;
        *recording = zymsim::Recording();
        if (!bytes.empty() &&
            zymsim::ReadRecording(bytes.data(), bytes.size(), recording, &error) &&
            !recording->truncatedAt && !recording->records.empty() &&
            recording->records.back().kind == kRecordDrops)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string StopReason()
{
    char text[1024];
    zymsim_replay_stop_reason(text, sizeof text);
    return text;
}

void ZYMWLAN_CALL IgnoreFrame(void *, const ZymWlanFrameRxInfo *) {}

/* What the application does in each second: a handle opened, read and
 * closed, and a frame received (injected while recording; a replay delivers
 * it itself). */
void Unit(bool inject, ZymWlanStatus expected = ZymWlanSuccess)
{
    ZymWlanHandle *handle = nullptr;
    ZymWlanStatus status = ZymWlanOpen(AdapterGuid().c_str(), &handle);
    ZymWlanHandleInfoRecord info{};
    info.size = sizeof info;
    if (status == ZymWlanSuccess)
        status = ZymWlanHandleInfo(handle, &info);
    if (status == ZymWlanSuccess)
        status = RegisterForFrameRxNotifications(handle, IgnoreFrame, nullptr);
    EXPECT_EQ(status, expected);
    if (inject && status == ZymWlanSuccess) {
        Bytes data(40, 0x5a); /* the event's words before its frame */
        Bytes frame = HexBytes(
            "40000000ffffffffffff02aabbccdd01ffffffffffff2000000007444952454354");
        data.insert(data.end(), frame.begin(), frame.end());
        InjectNotification(EventNotification(72, data));
    }
    if (handle)
        ZymWlanClose(handle);
}

}  // namespace

/* A minute on the test's clock, ten seconds kept: the dump asked for from
 * inside holds the units of seconds 49 to 59 (the one exactly ten seconds
 * old included), and they replay in order in the kit, the next one past. */
TEST(FlightRecorder, SessionReplays)
{
    std::string prefix = Prefix("replays");
    std::string dump = NamedDump(prefix, 1);
    std::remove(dump.c_str());
    SetEnvironment("ZYMWLAN_RECORD", prefix);
    SetEnvironment("ZYMWLAN_RECORD_RING", "10");
    zymsim_reset();
    ASSERT_EQ(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ZymWlanSuccess);
    ASSERT_TRUE(g_recording);
    RecordQueue *queue = RecordingQueue();
    uint64_t start = RecordTime(queue) + kSecond;
    g_now = start;
    queue->clock = TestClock;
    for (int second = 0; second < 60; second++) {
        g_now = start + second * kSecond;
        Unit(true);
    }
    ASSERT_EQ(ZymWlanRequestRecordingDump(), 1);
    zymsim::Recording recording;
    ASSERT_TRUE(WaitForDump(dump, &recording)) << dump;
    ZymWlanDeinitialize();

    size_t controls = 0;
    for (const zymsim::DialogueRecord &record : recording.records) {
        if (record.kind != kRecordDrops) {
            EXPECT_GE(record.time, start + 49 * kSecond);
        }
        controls += record.kind == kRecordControl;
    }
    ASSERT_GT(controls, 0u);
    EXPECT_EQ(controls % 11, 0u);
    /* Fallen out: the dialogue records before the first kept, and the frames
     * of seconds 0 to 48. */
    EXPECT_EQ(recording.dropped, recording.records.front().sequence - 1 + 49u);
    EXPECT_EQ(recording.frames.size(), 11u);

    zymsim_reset();
    ASSERT_EQ(zymsim_replay(dump.c_str(), 0), 0) << StopReason();
    ASSERT_EQ(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ZymWlanSuccess);
    for (int second = 49; second < 60; second++)
        Unit(false);
    EXPECT_EQ(StopReason(), "");
    Unit(false, ZymWlanFailure);
    EXPECT_NE(StopReason().find("past the recording's"), std::string::npos) << StopReason();
    ZymWlanDeinitialize();
    zymsim_replay_end();

    EXPECT_EQ(RunProgram(ProgramDirectory() + kTool, {"decode", dump}), 0);
    std::remove(dump.c_str());
}

/* From outside: zymwlan record --dump PID FILE, after the ring has let go
 * of its oldest records; the file is never one that exists. */
TEST(FlightRecorder, SessionToolDump)
{
    std::string prefix = Prefix("tool");
    std::string dump = prefix + "-" + std::to_string(ProcessId()) + ".pcapng";
    std::remove(dump.c_str());
    SetEnvironment("ZYMWLAN_RECORD", prefix);
    SetEnvironment("ZYMWLAN_RECORD_RING", "600,4096");
    zymsim_reset();
    ASSERT_EQ(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ZymWlanSuccess);
    for (int i = 0; i < 20; i++)
        Unit(true);
    std::string tool = ProgramDirectory() + kTool;
    std::string pid = std::to_string(ProcessId());
    ASSERT_EQ(RunProgram(tool, {"record", "--dump", pid, dump}), 0);
    Bytes bytes = FileBytes(dump);
    zymsim::Recording recording;
    std::string error;
    ASSERT_TRUE(zymsim::ReadRecording(bytes.data(), bytes.size(), &recording, &error)) << error;
    EXPECT_GT(recording.dropped, 0u);
    EXPECT_LE(bytes.size(), kFileHeaderRoom + 4096u + kDropsRecordSize);
    EXPECT_GT(recording.records.front().sequence, 1u);
    EXPECT_EQ(RunProgram(tool, {"decode", dump}), 0);

    EXPECT_EQ(RunProgram(tool, {"record", "--dump", pid, dump}), 2); /* exists */
    EXPECT_EQ(FileBytes(dump), bytes);
    EXPECT_EQ(RunProgram(tool, {"record", "--dump", "1", dump + ".x"}), 1); /* no recorder */
    ZymWlanDeinitialize();
    std::remove(dump.c_str());
}

/* A malformed setting: recording stays off, nothing listens, no file. */
TEST(FlightRecorder, SessionMalformed)
{
    std::string prefix = Prefix("malformed");
    SetEnvironment("ZYMWLAN_RECORD", prefix);
    SetEnvironment("ZYMWLAN_RECORD_RING", "10,4k");
    zymsim_reset();
    testing::internal::CaptureStderr();
    ASSERT_EQ(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ZymWlanSuccess);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("ZYMWLAN_RECORD_RING is not SECONDS[,BYTES]"), std::string::npos) << said;
    EXPECT_FALSE(g_recording);
    EXPECT_EQ(ZymWlanRequestRecordingDump(), 0);
    Unit(true);
    ZymWlanDeinitialize();
    EXPECT_TRUE(FileBytes(prefix).empty());
    EXPECT_TRUE(FileBytes(NamedDump(prefix, 1)).empty());
}

/* A listening name that another took first is not shared: no ring. */
TEST(FlightRecorder, SessionNameTaken)
{
#ifdef _WIN32
    std::string name = ZYMWLAN_DUMP_NAME_PREFIX + std::to_string(ProcessId());
    std::wstring wide = L"Local\\" + std::wstring(name.begin(), name.end());
    HANDLE squatter = CreateEventW(nullptr, FALSE, FALSE, wide.c_str());
    ASSERT_NE(squatter, nullptr);
#else
    int squatter = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(BindDumpName(squatter), 0);
#endif
    SetEnvironment("ZYMWLAN_RECORD", Prefix("taken"));
    SetEnvironment("ZYMWLAN_RECORD_RING", "10");
    zymsim_reset();
    testing::internal::CaptureStderr();
    ASSERT_EQ(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ZymWlanSuccess);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the name is taken"), std::string::npos) << said;
    EXPECT_FALSE(g_recording);
    ZymWlanDeinitialize();
#ifdef _WIN32
    CloseHandle(squatter);
#else
    close(squatter);
#endif
}

/* A requester that sends its path a byte at a time, for longer than the
 * library waits for a whole path, is refused once that time is up. */
TEST(FlightRecorder, TricklingRequestRefused)
{
#ifdef _WIN32
    GTEST_SKIP() << "a Windows request's path is in a mapping, not a stream";
#else
    ASSERT_TRUE(OpenDumpRequests());
    std::string name = ZYMWLAN_DUMP_NAME_PREFIX + std::to_string(ProcessId());
    std::atomic<int> sent{0};
    std::thread requester([&] {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        if (connect(fd, (struct sockaddr *)&address,
                    (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + name.size())) == 0) {
            /* 30 bytes over 3 seconds, or until the library hangs up. */
            for (int i = 0; i < 30 && send(fd, "x", 1, MSG_NOSIGNAL) == 1; i++) {
                sent++;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            shutdown(fd, SHUT_WR);
        }
        close(fd);
    });
    DumpRequest request;
    ASSERT_TRUE(NextDumpRequest(&request, 5000));
    EXPECT_EQ(request.refused, (DWORD)ERROR_INVALID_DATA);
    EXPECT_LT(sent.load(), 30);
    AnswerDumpRequest(&request, 0);
    requester.join();
    CloseDumpRequests();
#endif
}

/* A ring whose start fails after it began to listen lets go of the name. */
TEST(FlightRecorder, SessionStartFails)
{
#ifdef _WIN32
    GTEST_SKIP() << "the library's pinning is the system's";
#else
    SetEnvironment("ZYMWLAN_RECORD", Prefix("unpinned"));
    SetEnvironment("ZYMWLAN_RECORD_RING", "10");
    zymsim_reset();
    g_pinFails = true;
    testing::internal::CaptureStderr();
    ASSERT_EQ(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ZymWlanSuccess);
    std::string said = testing::internal::GetCapturedStderr();
    g_pinFails = false;
    EXPECT_NE(said.find("cannot be kept loaded"), std::string::npos) << said;
    EXPECT_FALSE(g_recording);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(BindDumpName(fd), 0) << std::strerror(errno);
    close(fd);
    ZymWlanDeinitialize();
#endif
}
