/* A recorded answer as the caller's buffer receives it: as recorded, or
 * with its reply data changed by the rules around the recorded bytes, and
 * never past the out size the caller gave. */
#include <cstdio>

#include "recording_file.h"
#include "sim_fixture.h"

using namespace simtest;
using namespace zymtest;

namespace {

const uint64_t kStart = 1700000000000000ull;
const uint8_t kGuard = 0xC5;
const uint32_t kNoRule = UINT32_MAX;

struct Answer {
    DWORD result = 0;
    DWORD returned = 0;
    Bytes out; /* the out buffer, its size as the caller gave it */
    bool guardKept = true;
};

Bytes Pattern(size_t size, uint8_t first)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = (uint8_t)(first + i);
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes Slice(const Bytes &bytes, size_t from, size_t to)
{
    return Bytes(bytes.begin() + from, bytes.begin() + to);
}

/* A get of "ver" in a 40-byte buffer: header 0-15, the name 16-19. */
Bytes VersionGet()
{
    Bytes request = Join({HexBytes("3fdafeff 2615e4ff 28000000 decead ab 76657200"), Bytes(20)});
    return request;
}

/* The peer IE request offering 16 bytes: header 0-27 (length word 24-27),
 * the query 28-43. */
Bytes IeRequest()
{
    return HexBytes("00101800 00000000 1c000000 00000000 1c000000 10000000 10000000"
                    "00000000 10000000 021122334455 0000");
}

class ReplayAnswerTest : public WlanTest {
  protected:
    void TearDown() override
    {
        zymsim_replay_end();
        zymsim_clear_rules();
        std::remove(path.c_str());
        WlanTest::TearDown();
    }
    /* Replays one exchange of `request` whose recorded out buffer is
     * `reply` and whose bytes returned are `returned`. */
    void Record(DWORD type, const Bytes &request, DWORD result, const Bytes &reply, DWORD returned)
    {
        Bytes body = ControlBody(type, request, result, reply);
        /* After the GUID: type, in size, out size, result, bytes returned. */
        body[24] = (uint8_t)reply.size();
        body[32] = (uint8_t)returned;
        ASSERT_TRUE(WriteFile(path, File({DialoguePacket(1, body, kStart)})));
        char reason[256];
        ASSERT_EQ(zymsim_replay(path.c_str(), 0), 0)
            << (zymsim_replay_stop_reason(reason, sizeof reason), reason);
    }
    /* Sends `request` with an out buffer of `outSize` bytes, all of them
     * guard bytes, followed by 8 more that nothing may write. */
    Answer Send(DWORD type, const Bytes &request, DWORD outSize)
    {
        Bytes in = request;
        Bytes out(outSize + 8, kGuard);
        Answer answer;
        answer.result = WlanIhvControl(client, &guid, (WLAN_IHV_CONTROL_TYPE)type, (DWORD)in.size(),
                                       in.data(), outSize, out.data(), &answer.returned);
        answer.out.assign(out.begin(), out.begin() + outSize);
        for (size_t i = outSize; i < out.size(); i++)
            answer.guardKept = answer.guardKept && out[i] == kGuard;
        return answer;
    }
    static void Expect(const Answer &answer, DWORD result, DWORD returned, const Bytes &out)
    {
        EXPECT_EQ(answer.result, result);
        EXPECT_EQ(answer.returned, returned);
        EXPECT_EQ(answer.out, out);
        EXPECT_TRUE(answer.guardKept);
    }
    /* A rule of `action` (none: kNoRule), its data the first `replaced`
     * bytes of `replacement`. */
    static ZymSimRule Rule(uint32_t match, const char *name, uint32_t action, uint32_t value,
                           const Bytes &replacement, size_t replaced)
    {
        ZymSimRule rule{};
        rule.match = match;
        rule.name = name;
        rule.action = action;
        rule.value = value;
        rule.data = replaced ? replacement.data() : nullptr;
        rule.dataLength = (uint32_t)replaced;
        return rule;
    }
    /* The answer to `request` replayed from `recorded` under `rule`, in an
     * out buffer of the request's size. */
    Answer UnderRule(const ZymSimRule &rule, DWORD type, const Bytes &request,
                     const Bytes &recorded, DWORD recordedReturned)
    {
        zymsim_clear_rules();
        if (rule.action != kNoRule) {
            EXPECT_EQ(zymsim_add_rule(&rule), 0);
        }
        Record(type, request, 0, recorded, recordedReturned);
        Answer answer = Send(type, request, (DWORD)request.size());
        zymsim_replay_end();
        return answer;
    }

    std::string path =
        "replay-answer-" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pcapng";
};

}  // namespace

/* A request that the driver cannot take apart gets the recorded out buffer
 * as far as the caller's out size only. */
TEST_F(ReplayAnswerTest, RecordedReplyLongerThanTheBufferStopsAtItsEnd)
{
    Bytes request = Pattern(12, 1);
    Bytes reply = Pattern(24, 0x80);
    Record(1, request, 0, reply, 24);
    Answer answer = Send(1, request, 10);
    Expect(answer, 0, 24, Slice(reply, 0, 10));
}

/* A recorded get's reply data go through the rules and are written with
 * the recorded bytes around them: header 0-15, recorded data 16-21, bytes
 * past the recorded end 22-39 (room for 24 bytes of data). */
TEST_F(ReplayAnswerTest, RecordedGetUnderTheRules)
{
    const Bytes request = VersionGet();
    const Bytes data = Pattern(6, 0xD1);
    const Bytes recorded = Join({Slice(request, 0, 16), data, Pattern(18, 0x40)});
    const Bytes replacement = Pattern(25, 0x60);
    const Bytes marked = [&] {
        Bytes out = recorded;
        out[12] = 25; /* the length needed, in the marker's place */
        out[13] = out[14] = out[15] = 0;
        return out;
    }();
    struct Case {
        const char *what;
        uint32_t action;
        uint32_t value;
        size_t replaced; /* bytes of `replacement` for ZYMSIM_ACT_REPLY */
        DWORD recordedReturned;
        DWORD result, returned;
        Bytes out;
    };
    const Case cases[] = {
        {"no rule", kNoRule, 0, 0, 22, 0, 22, recorded},
        {"cut", ZYMSIM_ACT_CUT_REPLY, 3, 0, 22, 0, 19,
         Join({Slice(recorded, 0, 19), Bytes(3), Slice(recorded, 22, 40)})},
        {"cut by one byte", ZYMSIM_ACT_CUT_REPLY, 5, 0, 22, 0, 21,
         Join({Slice(recorded, 0, 21), Bytes(1), Slice(recorded, 22, 40)})},
        {"pad", ZYMSIM_ACT_PAD_REPLY, 2, 0, 22, 0, 24,
         Join({Slice(recorded, 0, 22), Bytes(2), Slice(recorded, 24, 40)})},
        {"replaced to the room", ZYMSIM_ACT_REPLY, 0, 24, 22, 0, 40,
         Join({Slice(recorded, 0, 16), Slice(replacement, 0, 24)})},
        {"replaced past the room", ZYMSIM_ACT_REPLY, 0, 25, 22, ERROR_INSUFFICIENT_BUFFER, 22,
         marked},
        {"returned just the header", ZYMSIM_ACT_PAD_REPLY, 2, 0, 16, 0, 18,
         Join({Slice(recorded, 0, 16), Bytes(2), Slice(recorded, 18, 40)})},
        {"returned less than the header", ZYMSIM_ACT_PAD_REPLY, 2, 0, 15, 0, 15, recorded},
        {"returned the out size", ZYMSIM_ACT_CUT_REPLY, 3, 0, 40, 0, 19,
         Join({Slice(recorded, 0, 19), Bytes(21)})},
        {"returned past the out size", ZYMSIM_ACT_CUT_REPLY, 3, 0, 41, 0, 41, recorded},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZymSimRule rule = Rule(ZYMSIM_MATCH_VARIABLE, "ver", c.action, c.value, replacement,
                               c.replaced);
        Answer answer = UnderRule(rule, 1, request, recorded, c.recordedReturned);
        Expect(answer, c.result, c.returned, c.out);
    }
}

/* Rules that act on a later recorded get: one that lets the first through
 * counts it and cuts the second; one that grows the data after a probe pads
 * the get after it. */
TEST_F(ReplayAnswerTest, RulesActOnALaterRecordedGet)
{
    const Bytes request = VersionGet();
    const Bytes recorded = Join({Slice(request, 0, 16), Pattern(6, 0xD1), Bytes(18)});
    Bytes get = ControlBody(1, request, 0, recorded);
    get[32] = 22; /* bytes returned */
    Bytes probe = ControlBody(1, request, ERROR_INSUFFICIENT_BUFFER, request);
    probe[32] = 0;

    ASSERT_TRUE(WriteFile(
        path, File({DialoguePacket(1, get, kStart), DialoguePacket(1, get, kStart + 1)})));
    ASSERT_EQ(zymsim_replay(path.c_str(), 0), 0);
    ZymSimRule cut = Rule(ZYMSIM_MATCH_VARIABLE, "ver", ZYMSIM_ACT_CUT_REPLY, 3, {}, 0);
    cut.skip = 1;
    ASSERT_EQ(zymsim_add_rule(&cut), 0);
    Expect(Send(1, request, 40), 0, 22, recorded);
    Expect(Send(1, request, 40), 0, 19, Join({Slice(recorded, 0, 19), Bytes(21)}));
    zymsim_replay_end();

    ASSERT_TRUE(WriteFile(
        path, File({DialoguePacket(1, probe, kStart), DialoguePacket(1, get, kStart + 1)})));
    ASSERT_EQ(zymsim_replay(path.c_str(), 0), 0);
    ZymSimRule grow = Rule(ZYMSIM_MATCH_VARIABLE, "ver", ZYMSIM_ACT_GROW_AFTER_PROBE, 2, {}, 0);
    ASSERT_EQ(zymsim_add_rule(&grow), 0);
    EXPECT_EQ(Send(1, request, 40).result, (DWORD)ERROR_INSUFFICIENT_BUFFER);
    Expect(Send(1, request, 40), 0, 24, recorded);
}

/* The same for the peer IE request, whose reply data the length word at 24
 * counts: header 0-27 saying 6, data 28-33, bytes past them 34-43 (16
 * bytes offered). */
TEST_F(ReplayAnswerTest, RecordedIeReplyUnderTheRules)
{
    const Bytes request = IeRequest();
    const Bytes data = Pattern(6, 0xD1);
    auto withLength = [](Bytes bytes, uint8_t length) {
        bytes[24] = length;
        return bytes;
    };
    const Bytes recorded = withLength(Join({Slice(request, 0, 28), data, Pattern(10, 0x40)}), 6);
    const Bytes replacement = Pattern(17, 0x60);
    struct Case {
        const char *what;
        uint32_t action;
        uint32_t value;
        size_t replaced;
        uint8_t lengthWord;
        DWORD result, returned;
        Bytes out;
    };
    const Case cases[] = {
        {"no rule", kNoRule, 0, 0, 6, 0, 34, recorded},
        {"cut", ZYMSIM_ACT_CUT_REPLY, 2, 0, 6, 0, 30,
         withLength(Join({Slice(recorded, 0, 30), Bytes(4), Slice(recorded, 34, 44)}), 2)},
        {"replaced to the offered length", ZYMSIM_ACT_REPLY, 0, 16, 6, 0, 44,
         withLength(Join({Slice(recorded, 0, 28), Slice(replacement, 0, 16)}), 16)},
        {"replaced past the offered length", ZYMSIM_ACT_REPLY, 0, 17, 6, ERROR_MORE_DATA, 34,
         withLength(recorded, 17)},
        {"length word short of the bytes returned", ZYMSIM_ACT_CUT_REPLY, 2, 0, 5, 0, 30,
         withLength(Join({Slice(recorded, 0, 30), Bytes(4), Slice(recorded, 34, 44)}), 2)},
        {"length word past the bytes returned", ZYMSIM_ACT_CUT_REPLY, 2, 0, 7, 0, 34,
         withLength(recorded, 7)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZymSimRule rule = Rule(ZYMSIM_MATCH_SERVICE, nullptr, c.action, c.value, replacement,
                               c.replaced);
        Answer answer = UnderRule(rule, 0, request, withLength(recorded, c.lengthWord), 34);
        Expect(answer, c.result, c.returned, c.out);
    }
}
