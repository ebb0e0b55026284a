/* The recorded notifications of a replayed exchange: at their offsets from
 * the answer on the wall clock, and on the manual clock as it passes them,
 * to the microsecond and in the recorded order; and the recordings that a
 * replay refuses to read. */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "recording_file.h"
#include "sim_fixture.h"

using namespace simtest;
using namespace zymtest;

namespace {

using Clock = std::chrono::steady_clock;

// The recorded time of the answer. Notification offsets are added to it, which keeps them relative
// to the answer.
const uint64_t kStart = 1700000000000000ull; /* microseconds since 1970 */

// The callback's record: codes and times are parallel, so one index means the same notification in
// both, and the mutex guards the two together.
struct Arrivals {
    std::mutex mutex;
    std::vector<DWORD> codes;
    std::vector<Clock::time_point> times;
};

// Both vectors grow under one lock, so a reader does not see a code without its time.
void WINAPI Arrive(PWLAN_NOTIFICATION_DATA n, PVOID context)
{
    Arrivals *arrivals = static_cast<Arrivals *>(context);
    std::lock_guard<std::mutex> lock(arrivals->mutex);
    arrivals->codes.push_back(n->NotificationCode);
    arrivals->times.push_back(Clock::now());
}

class ReplayClockTest : public WlanTest {
  protected:
    void SetUp() override
    {
        WlanTest::SetUp();
        ASSERT_EQ(WlanRegisterNotification(client, WLAN_NOTIFICATION_SOURCE_IHV, TRUE, Arrive,
                                           &arrivals, nullptr, nullptr),
                  0u);
    }
    // The replay ends before its file is removed, and the base tear-down, which SetUp called
    // first, comes last.
    void TearDown() override
    {
        zymsim_replay_end();
        std::remove(path.c_str());
        WlanTest::TearDown();
    }
    /* Replays one exchange of `request`, followed by notifications of codes
     * 1, 2, ... at the offsets given (microseconds). */
    void Replay(const Bytes &request, const std::vector<uint64_t> &offsets)
    {
        // The exchange comes first in the recording, stamped kStart, with "0a0b" as its answer.
        std::vector<Bytes> blocks = {
            DialoguePacket(1, ControlBody(1, request, 0, HexBytes("0a0b")), kStart)};
        for (size_t i = 0; i < offsets.size(); i++)
            blocks.push_back(DialoguePacket(
                2, NotificationBody(WLAN_NOTIFICATION_SOURCE_IHV, (uint32_t)i + 1, {}),
                kStart + offsets[i]));
        ASSERT_TRUE(WriteFile(path, File(blocks)));
        ASSERT_EQ(zymsim_replay(path.c_str(), 0), 0);
    }
    // Returns a copy made under the lock, so the comparison does not race with the callback.
    std::vector<DWORD> Codes()
    {
        std::lock_guard<std::mutex> lock(arrivals.mutex);
        return arrivals.codes;
    }

    std::string path = TempPath(
        "replay-clock-" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pcapng");
    Arrivals arrivals;
};

}  // namespace

TEST_F(ReplayClockTest, ManualClockDeliversAsItPassesEachOffset)
{
    // Switched to manual before the exchange, so that no notification comes due until the test
    // advances the time.
    ASSERT_EQ(zymsim_set_clock(ZYMSIM_CLOCK_MANUAL), 0);
    Bytes request = HexBytes("01020304");
    Replay(request, {1500, 2700, 2700, 4000});
    DWORD returned = 0;
    ASSERT_EQ(Exchange(request, &returned), 0u);
    EXPECT_EQ(request, HexBytes("0a0b0000")); /* trailing zeros restored */
    EXPECT_EQ(returned, 2u);

    // Indexed by milliseconds. 1500 has not been reached at 1 ms but is passed at 2; the two at
    // 2700 arrive together at 3, in recorded order; 4000 is due exactly at 4.
    const std::vector<std::vector<DWORD>> expected = {{}, {}, {1}, {1, 2, 3}, {1, 2, 3, 4}};
    for (size_t ms = 0; ms < expected.size(); ms++) {
        SCOPED_TRACE("at " + std::to_string(ms) + " ms");
        // The first round checks time 0 without advancing.
        if (ms) {
            ASSERT_EQ(zymsim_advance_clock(1), 0);
        }
        zymsim_drain();
        EXPECT_EQ(Codes(), expected[ms]);
    }
}

TEST_F(ReplayClockTest, WallClockDeliversAtTheOffsets)
{
    // 150 ms in microseconds.
    const uint64_t kLater = 150000;
    Bytes request = HexBytes("01020304");
    Replay(request, {0, kLater});
    // Taken before the exchange, so it is no later than the answer itself. The lower bound checked
    // at the end therefore holds however slowly the test runs.
    Clock::time_point answered = Clock::now();
    ASSERT_EQ(Exchange(request), 0u);
    // Ends the wait after ten seconds if a notification does not come; the ASSERT on the codes
    // then fails.
    Clock::time_point deadline = answered + std::chrono::seconds(10);
    while (Codes().size() < 2 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(Codes(), (std::vector<DWORD>{1, 2}));
    std::lock_guard<std::mutex> lock(arrivals.mutex);
    EXPECT_GE(arrivals.times[1] - answered, std::chrono::microseconds(kLater));
}

/* A damaged length refuses the whole recording with the reason; a true last
 * block cut short leaves the rest to replay. */
TEST_F(WlanTest, ReplayRefusesADamagedRecordingAndPlaysOneCutAtTheEnd)
{
    Bytes request = HexBytes("01020304");
    Bytes exchange = DialoguePacket(1, ControlBody(1, request, 0, HexBytes("0a0b")), kStart);
    Bytes file = File({exchange, exchange});
    const size_t first = file.size() - 2 * exchange.size();
    const std::string path = TempPath("replay-damaged.pcapng");
    char reason[256];

    Bytes damaged = file;
    damaged[first + 5] ^= 0x01; /* the first packet's length, 256 bytes longer */
    ASSERT_TRUE(WriteFile(path, damaged));
    EXPECT_EQ(zymsim_replay(path.c_str(), 0), -1);
    zymsim_replay_stop_reason(reason, sizeof reason);
    EXPECT_NE(std::string(reason).find("a damaged length"), std::string::npos) << reason;

    Bytes cut(file.begin(), file.end() - 9);
    ASSERT_TRUE(WriteFile(path, cut));
    ASSERT_EQ(zymsim_replay(path.c_str(), 0), 0);
    Bytes buffer = request;
    DWORD returned = 0;
    EXPECT_EQ(Exchange(buffer, &returned), 0u);
    EXPECT_EQ(buffer, HexBytes("0a0b0000"));
    zymsim_replay_end();
    std::remove(path.c_str());
}

/* A recording over the size cap is refused before it is read (the file is
 * sparse: nothing is written). */
TEST_F(WlanTest, ReplayRefusesARecordingOverItsSizeCap)
{
    const std::string path = TempPath("replay-too-large.pcapng");
    ASSERT_TRUE(WriteFile(path, File({})));
    std::filesystem::resize_file(path, (1ull << 30) + 1);
    EXPECT_EQ(zymsim_replay(path.c_str(), 0), -1);
    char reason[256];
    zymsim_replay_stop_reason(reason, sizeof reason);
    EXPECT_NE(std::string(reason).find("larger than 1 GiB"), std::string::npos) << reason;
    std::remove(path.c_str());
}

/* A refused recording's reason is the refusing thread's: another thread
 * reads none, and its own refusal does not change this thread's. */
TEST_F(WlanTest, ReplayLoadReasonIsTheCallingThreads)
{
    auto reason = [] {
        char text[256];
        zymsim_replay_stop_reason(text, sizeof text);
        return std::string(text);
    };
    const std::string path = TempPath("replay-missing.pcapng");
    EXPECT_EQ(zymsim_replay(path.c_str(), 0), -1);
    EXPECT_NE(reason().find(path), std::string::npos) << reason();
    EXPECT_EQ(std::string(zymsim_last_error()), reason());
    std::string other;
    std::thread([&] {
        other = reason();
        EXPECT_EQ(zymsim_replay(nullptr, 0), -1);
    }).join();
    EXPECT_EQ(other, "");
    EXPECT_NE(reason().find(path), std::string::npos) << reason();

    /* A replay started since, on another thread, has a reason of its own. */
    Bytes exchange = DialoguePacket(1, ControlBody(1, HexBytes("01020304"), 0, HexBytes("0a0b")),
                                    kStart);
    const std::string good = TempPath("replay-good.pcapng");
    ASSERT_TRUE(WriteFile(good, File({exchange})));
    std::thread([&] { EXPECT_EQ(zymsim_replay(good.c_str(), 0), 0); }).join();
    EXPECT_EQ(reason().find(path), std::string::npos) << reason();
    zymsim_replay_end();
    std::remove(good.c_str());
}

namespace {

/* A variable set of "ab" to 01 02 03 04: header 0-11, name 12-14 (its NUL
 * included), value 15-18. */
Bytes VariableSet()
{
    return HexBytes("3edafeff"
                    "decead ab"
                    "2715e4ff"
                    "616200"
                    "01020304");
}

/* The rssi command with parameter 1 and a 2-byte payload: header 0-27
 * (code 16-19, parameter 20-23), payload 28-29. */
Bytes RssiCommand()
{
    return HexBytes("3fdafeff"
                    "00000000"
                    "decead ab"
                    "18000000"
                    "9f14e4ff"
                    "01000000"
                    "00000000"
                    "aabb");
}

Bytes Changed(Bytes bytes, size_t at)
{
    if (at < bytes.size())
        bytes[at] ^= 0xff;
    else
        bytes.push_back(0);
    return bytes;
}

}  // namespace

/* A request that differs is named, with the part of it that differs and the
 * record number that the dissector shows, at each edge of each part. */
TEST_F(WlanTest, ReplayNamesTheRequestAndThePartThatDiffers)
{
    struct Case {
        Bytes recorded;
        size_t at;
        const char *name;
        const char *field;
    };
    const Case cases[] = {
        {VariableSet(), 11, "set \"ab\"", "its header"},
        {VariableSet(), 12, "set \"ab\"", "its name"},
        {VariableSet(), 14, "set \"ab\"", "its name"},
        {VariableSet(), 15, "set \"ab\"", "byte 0 of its value"},
        {VariableSet(), 18, "set \"ab\"", "byte 3 of its value"},
        {VariableSet(), 19, "set \"ab\"", "past its end"},
        {RssiCommand(), 15, "get command rssi", "its header"},
        {RssiCommand(), 16, "get command rssi", "its command code"},
        {RssiCommand(), 19, "get command rssi", "its command code"},
        {RssiCommand(), 20, "get command rssi", "its parameter word"},
        {RssiCommand(), 23, "get command rssi", "its parameter word"},
        {RssiCommand(), 24, "get command rssi", "its header"},
        {RssiCommand(), 27, "get command rssi", "its header"},
        {RssiCommand(), 28, "get command rssi", "byte 0 of its payload"},
        {RssiCommand(), 29, "get command rssi", "byte 1 of its payload"},
    };
    const std::string path = TempPath("replay-names.pcapng");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.at));
        Bytes first = HexBytes("01020304");
        Bytes second = DialoguePacket(1, ControlBody(1, c.recorded, 0, {}), kStart + 1);
        second[28 + 4] = 9; /* the record number, in the packet's record header */
        ASSERT_TRUE(WriteFile(
            path, File({DialoguePacket(1, ControlBody(1, first, 0, {}), kStart), second})));
        ASSERT_EQ(zymsim_replay(path.c_str(), 0), 0);
        EXPECT_EQ(Exchange(first), 0u);
        Bytes actual = Changed(c.recorded, c.at);
        EXPECT_EQ(Exchange(actual), 5023u);
        char reason[1024];
        zymsim_replay_stop_reason(reason, sizeof reason);
        std::string expected = "request 2 differs from the recording's record 9 (" +
                               std::string(c.name) + ") at byte " + std::to_string(c.at) + " (" +
                               c.field + ")\n";
        EXPECT_EQ(std::string(reason).substr(0, expected.size()), expected) << reason;
        zymsim_replay_end();
    }
    std::remove(path.c_str());
}
