/* The recording reader on files that are not what it expects: each gives
 * an error that says what and where, and a last block cut short is left out. */
#include <string>

#include "replay/recording.h"
#include "zymtest.h"

using namespace zymtest;

namespace {

void PutLe16(Bytes &out, uint16_t v)
{
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

/* A block of `type` around `body` (padded), its length at both ends. */
Bytes Block(uint32_t type, const Bytes &body)
{
    Bytes out;
    uint32_t length = 12 + (uint32_t)((body.size() + 3) & ~size_t(3));
    PutLe32(out, type);
    PutLe32(out, length);
    out.insert(out.end(), body.begin(), body.end());
    out.resize(length - 4, 0);
    PutLe32(out, length);
    return out;
}

Bytes SectionHeader()
{
    Bytes body;
    PutLe32(body, 0x1A2B3C4D);
    PutLe16(body, 1);
    PutLe16(body, 0);
    PutLe32(body, 0xFFFFFFFF);
    PutLe32(body, 0xFFFFFFFF);
    return Block(0x0A0D0D0A, body);
}

Bytes Interface(uint16_t linkType)
{
    Bytes body;
    PutLe16(body, linkType);
    PutLe16(body, 0);
    PutLe32(body, 0);
    return Block(1, body);
}

Bytes Packet(uint32_t interfaceId, const Bytes &data, uint32_t captured)
{
    Bytes body;
    PutLe32(body, interfaceId);
    PutLe32(body, 0);
    PutLe32(body, 1000);
    PutLe32(body, captured);
    PutLe32(body, captured);
    body.insert(body.end(), data.begin(), data.end());
    return Block(6, body);
}

Bytes Dialogue(uint8_t version, uint8_t kind, uint16_t headerLength, const Bytes &body,
               uint32_t bodyLength)
{
    Bytes out = {version, kind};
    PutLe16(out, headerLength);
    PutLe32(out, 1);
    PutLe32(out, 7);
    PutLe32(out, bodyLength);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes File(const std::vector<Bytes> &blocks)
{
    Bytes out = SectionHeader();
    Bytes frames = Interface(105), dialogue = Interface(147);
    out.insert(out.end(), frames.begin(), frames.end());
    out.insert(out.end(), dialogue.begin(), dialogue.end());
    for (const Bytes &b : blocks)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

struct BadCase {
    const char *name;
    Bytes file;
    const char *error;
};

}  // namespace

TEST(RecordingReader, RefusesWhatIsNoRecording)
{
    Bytes good = Dialogue(1, 8, 16, Bytes(8, 0), 8);
    Bytes wrongTrailer = File({Packet(1, good, (uint32_t)good.size())});
    wrongTrailer[wrongTrailer.size() - 1] ^= 1;
    Bytes bigEndian = SectionHeader();
    std::swap(bigEndian[8], bigEndian[11]);
    std::swap(bigEndian[9], bigEndian[10]);
    Bytes oddLength = File({});
    oddLength.insert(oddLength.end(), {6, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const BadCase cases[] = {
        {"empty", Bytes(), "not a pcapng file"},
        {"a classic pcap", HexBytes("d4c3b2a1020004000000000000000000ffff000069000000"),
         "not a pcapng file"},
        {"big-endian", bigEndian, "big-endian"},
        {"length not a multiple of 4", oddLength, "a multiple of 4"},
        {"trailer differs", wrongTrailer, "differs from the one at its start"},
        {"packet longer than its block", File({Packet(1, good, 400)}), "runs past its block"},
        {"interface not described", File({Packet(2, good, (uint32_t)good.size())}),
         "not described"},
        {"another format version", File({Packet(1, Dialogue(2, 1, 16, {}, 0), 16)}),
         "format version 2"},
        {"body past the record", File({Packet(1, Dialogue(1, 1, 16, {}, 100), 16)}), "do not fit"},
        {"header shorter than 16", File({Packet(1, Dialogue(1, 1, 8, {}, 0), 16)}), "do not fit"},
        {"record shorter than its header", File({Packet(1, Bytes(10, 1), 10)}), "shorter than"},
    };
    for (const BadCase &c : cases) {
        zymsim::Recording recording;
        std::string error;
        EXPECT_FALSE(zymsim::ReadRecording(c.file.data(), c.file.size(), &recording, &error))
            << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(RecordingReader, LeavesOutALastBlockCutShort)
{
    Bytes record = Dialogue(1, 8, 16, HexBytes("0500000000000000"), 8);
    Bytes file = File({Packet(1, record, (uint32_t)record.size())});
    size_t whole = file.size();
    Bytes second = Packet(1, record, (uint32_t)record.size());
    file.insert(file.end(), second.begin(), second.end() - 7);
    zymsim::Recording recording;
    std::string error;
    ASSERT_TRUE(zymsim::ReadRecording(file.data(), file.size(), &recording, &error)) << error;
    EXPECT_EQ(recording.records.size(), 1u);
    EXPECT_EQ(recording.dropped, 5u);
    EXPECT_EQ(recording.truncatedAt, whole);
}

TEST(RecordingReader, ControlLengthsMustFit)
{
    Bytes body(44, 0);
    SetLe32(body, 20, 4); /* in size */
    SetLe32(body, 24, 4); /* out size */
    SetLe32(body, 36, 8); /* request recorded: more than the in size */
    body.resize(52, 0xAB);
    zymsim::DialogueRecord record{0, 1, 3, 0, body};
    zymsim::ControlRecord control;
    std::string error;
    EXPECT_FALSE(zymsim::ParseControl(record, &control, &error));
    EXPECT_NE(error.find("record 3"), std::string::npos) << error;

    /* Sizes that only ask for memory. */
    SetLe32(record.body, 36, 0);
    SetLe32(record.body, 24, 0xFFFFFFF0u);
    EXPECT_FALSE(zymsim::ParseControl(record, &control, &error));
    EXPECT_NE(error.find("out size over"), std::string::npos) << error;
    SetLe32(record.body, 24, 4);

    /* Trailing zeros restored up to the sizes given. */
    SetLe32(record.body, 36, 2);
    SetLe32(record.body, 40, 1);
    record.body.resize(47);
    ASSERT_TRUE(zymsim::ParseControl(record, &control, &error)) << error;
    EXPECT_EQ(control.request, HexBytes("abab0000"));
    EXPECT_EQ(control.reply, HexBytes("ab000000"));
}
