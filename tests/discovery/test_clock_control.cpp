/* The clock control as another process reaches it: requests built here byte
 * by byte, answered by the kit in this process. */
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "discovery_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include "local_socket.h"
#endif

using namespace zymtest;

namespace {

// Sends raw clock control requests to the simulator in this process and checks the word that comes
// back. Request packs the words, OwnName derives the endpoint's name from the process ID, and Send
// carries the bytes through an event and a shared mapping on Windows or a local socket elsewhere;
// kNoAnswer stands for a reply that never came. The fixture puts a 30-second discovery on the
// manual clock, so a test can start one, advance it by request and read the completions. Two
// further tests cover the socket helpers and the rule for names.
const uint32_t kNoAnswer = 0xFFFFFFFFu;

Bytes Request(uint32_t op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0)
{
    Bytes bytes;
    // Four words, low byte first, whatever the host's order: 29999 is 0x752F and goes out as 2f 75
    // 00 00. The request is always 16 bytes, with unused arguments as zero.
    for (uint32_t word : {op, a, b, c})
        for (int i = 0; i < 4; i++)
            bytes.push_back((uint8_t)(word >> (8 * i)));
    return bytes;
}

std::string OwnName()
{
#ifdef _WIN32
    return ZYMSIM_CLOCK_CONTROL_PREFIX + std::to_string(GetCurrentProcessId());
#else
    return ZYMSIM_CLOCK_CONTROL_PREFIX + std::to_string(getpid());
#endif
}

#ifdef _WIN32
/* The request in a mapping, as the tool makes it. */
uint32_t Send(const Bytes &request)
{
    const uint32_t mappingBytes = ZYMSIM_CLOCK_CONTROL_MAPPING_BYTES;
    std::string name = "Local\\" + OwnName();
    // The event is opened, not created: if it does not exist, nobody is listening and there is no
    // answer to wait for.
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, name.c_str());
    if (!ready)
        return kNoAnswer;
    name += ZYMSIM_CLOCK_CONTROL_SUFFIX;
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        mappingBytes, name.c_str());
    uint8_t *view = (uint8_t *)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    // The length is capped at the room behind the request offset, so a longer request cannot write
    // past the mapping.
    std::memcpy(
        view + ZYMSIM_CLOCK_CONTROL_REQUEST_OFFSET, request.data(),
        std::min<size_t>(request.size(), mappingBytes - ZYMSIM_CLOCK_CONTROL_REQUEST_OFFSET));
    // Signalled only once the request is in place, since the other side may read it at once.
    SetEvent(ready);
    uint32_t answer = kNoAnswer;
    for (int waited = 0; waited < 2000; waited++) {
        // Exchanging 0 for 0 changes nothing and serves as an atomic read with a full barrier. The
        // first word becomes 1 when the answer at offset 4 is ready, so the answer must not be
        // read before.
        if (InterlockedCompareExchange((volatile LONG *)view, 0, 0) == 1) {
            std::memcpy(&answer, view + 4, 4);
            break;
        }
        Sleep(1);
    }
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    CloseHandle(ready);
    return answer;
}
#else
/* The request on one connection, its end told by shutting down the writing
 * side. */
uint32_t Send(const Bytes &request)
{
    std::string name = OwnName();
    int fd = LocalSocketConnect(name.data(), name.size(), 10000);
    if (fd < 0)
        return kNoAnswer;
    uint8_t answer[4];
    // A failed send, or fewer than four bytes within the time, counts as no answer. The bytes are
    // put together low byte first, as Request sends them.
    bool answered = LocalSocketSendAll(fd, request.data(), request.size()) &&
                    LocalSocketReadAll(fd, answer, sizeof answer, 10000) ==
                        (ptrdiff_t)sizeof answer;
    close(fd);
    return answered ? (uint32_t)answer[0] | (uint32_t)answer[1] << 8 | (uint32_t)answer[2] << 16 |
                          (uint32_t)answer[3] << 24
                    : kNoAnswer;
}
#endif

class ClockControlTest : public DiscoveryTest {
  protected:
    void SetUp() override
    {
        DiscoveryTest::SetUp();
        ASSERT_TRUE(
            PatchScenario(R"({"clock": "manual", "adapter": {"discoveryDurationMs": 30000}})"));
    }
};

}  // namespace

TEST_F(ClockControlTest, AdvanceReturnsOnceWhatFellDueHasRun)
{
    // The arguments are the condition, its value and the time to wait in ms. With no discovery
    // running and no time given, the wait runs out, which is answered with 1460; once one runs,
    // the same request gets 0.
    EXPECT_EQ(Send(Request(ZYMSIM_CLOCK_CONTROL_WAIT, ZYMSIM_WAIT_DISCOVERY, 0, 0)), 1460u);
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    EXPECT_EQ(Send(Request(ZYMSIM_CLOCK_CONTROL_WAIT, ZYMSIM_WAIT_DISCOVERY, 0, 0)), 0u);
    EXPECT_EQ(Send(Request(ZYMSIM_CLOCK_CONTROL_ADVANCE, 29999)), 0u);
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(Send(Request(ZYMSIM_CLOCK_CONTROL_ADVANCE, 1)), 0u);
    /* Handled before the answer came: no wait needed. */
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(zymsim_discovery_running(), 0);
}

TEST_F(ClockControlTest, RefusesWhatItCannotDo)
{
    struct Case {
        const char *what;
        Bytes request;
        uint32_t answer;
    } cases[] = {
        {"unknown operation", Request(3, 1), 1},
        {"no operation", Request(0), 1},
        {"unknown condition", Request(ZYMSIM_CLOCK_CONTROL_WAIT, ZYMSIM_WAIT_DISCOVERY + 1), 87},
        {"event bit past the mask", Request(ZYMSIM_CLOCK_CONTROL_WAIT, ZYMSIM_WAIT_EVENT_BIT, 128),
         87},
        {"last event bit", Request(ZYMSIM_CLOCK_CONTROL_WAIT, ZYMSIM_WAIT_EVENT_BIT, 127, 0), 1460},
    };
    // An unknown operation is answered with 1, a condition or event bit out of range with 87. Bit
    // 127 is in range but not set, so its wait of 0 ms runs out instead.
    for (const Case &c : cases)
        EXPECT_EQ(Send(c.request), c.answer) << c.what;
    zymsim_set_clock(ZYMSIM_CLOCK_WALL);
    // The request is well formed, and the same kind succeeds on the manual clock, so this answer
    // is about the clock's state.
    EXPECT_EQ(Send(Request(ZYMSIM_CLOCK_CONTROL_ADVANCE, 1)), 5023u) << "on the wall clock";
}

#ifndef _WIN32
TEST_F(ClockControlTest, TakesARequestOfExactlyItsSize)
{
    Bytes request = Request(ZYMSIM_CLOCK_CONTROL_ADVANCE, 5);
    Bytes shorter(request.begin(), request.end() - 1);
    Bytes longer = request;
    longer.push_back(0);
    EXPECT_EQ(Send(shorter), 13u);
    EXPECT_EQ(Send(longer), 13u);
    EXPECT_EQ(Send(Bytes()), 13u);
    // After requests of 15, 17 and 0 bytes were refused, the one of 16 still gets through: a bad
    // request does not stop the serving.
    EXPECT_EQ(Send(request), 0u);
}

/* A sender that gave up before its answer (a tool whose wait ran out) has
 * told the user so: its advance is not carried out later. */
TEST_F(ClockControlTest, ARequestWhoseSenderHasGoneIsDropped)
{
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    std::string name = OwnName();
    int fd = LocalSocketConnect(name.data(), name.size(), 10000);
    ASSERT_GE(fd, 0);
    Bytes advance = Request(ZYMSIM_CLOCK_CONTROL_ADVANCE, 30000);
    // Sent directly, since Send would wait for the answer. MSG_NOSIGNAL turns a broken connection
    // into an error instead of a signal that ends the process.
    ASSERT_EQ(send(fd, advance.data(), advance.size(), MSG_NOSIGNAL), (ssize_t)advance.size());
    close(fd);
    // Advancing by 0 moves nothing, but its answer shows that the request before it has been dealt
    // with. Had that one been carried out, its 30000 ms would have ended the discovery.
    EXPECT_EQ(Send(Request(ZYMSIM_CLOCK_CONTROL_ADVANCE, 0)), 0u); /* served after it */
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(zymsim_discovery_running(), 1);
}

/* A listener that accepts nothing: a connection waits no longer than asked
 * once its queue is full, and a listener of this user is trusted. */
TEST(LocalSocket, AConnectionToAFullQueueWaitsOnlyItsTime)
{
    std::string name = "zymtest-full-" + std::to_string(getpid());
    int listener = LocalSocketListen(name.data(), name.size());
    ASSERT_GE(listener, 0);
    std::vector<int> queued;
    int fd;
    // Nothing accepts, so connections pile up in the listener's queue until one finds it full and
    // fails after 100 ms, leaving fd at -1. The limit of 64 keeps the loop finite if the queue
    // never fills.
    while ((fd = LocalSocketConnect(name.data(), name.size(), 100)) >= 0 && queued.size() < 64)
        queued.push_back(fd);
    EXPECT_FALSE(queued.empty()) << "this user's listener is trusted";
    EXPECT_LT(queued.size(), 64u) << "the queue never filled";
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    for (int q : queued)
        close(q);
    close(listener);
}
#endif

TEST(ClockControlName, IsOneToThirtyTwoLettersDigitsAndMarks)
{
    // The longest name allowed and the same with one more character test the limit from both
    // sides. The other refused names hold a slash, a space, a backslash or bytes outside ASCII.
    std::string longest(ZYMSIM_CLOCK_CONTROL_NAME_MAX, 'a');
    struct Case {
        std::string name;
        int valid;
    } cases[] = {
        {"4242", 1}, {"app_1.test-x", 1}, {longest, 1}, {longest + "a", 0},       {"", 0},
        {"a/b", 0},  {"a b", 0},          {"a\\b", 0},  {"\xc3\xa9t\xc3\xa9", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zymsim_clock_control_name_valid(c.name.c_str()), c.valid) << c.name;
}
