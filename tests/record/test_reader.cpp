/* The recording reader on files that are not what it expects: each gives
 * an error that says what and where, and only the file's true last block,
 * cut short, is left out. */
#include <string>

#include "recording_file.h"
#include "replay/recording.h"

using namespace zymtest;

namespace {

// A damaged file and a piece of the message it must give. The piece is searched for inside the
// error, so the rest of the wording may change freely.
struct BadCase {
    const char *name;
    Bytes file;
    const char *error;
};

}  // namespace

TEST(RecordingReader, RefusesWhatIsNoRecording)
{
    // The arguments are the format version, the kind, the header length, the body and the body
    // length the header states. The last is passed apart from the body so that the cases below can
    // make the two disagree.
    Bytes good = Dialogue(1, 8, 16, Bytes(8, 0), 8);
    Bytes wrongTrailer = File({Packet(1, good, (uint32_t)good.size())});
    // The file ends with the last block's second copy of its length, low byte first. Flipping a
    // bit in its last byte makes it differ from the first copy by 2^24.
    wrongTrailer[wrongTrailer.size() - 1] ^= 1;
    Bytes bigEndian = SectionHeader();
    // Bytes 8 to 11 of the section header are the byte-order mark of pcapng; reversing them makes
    // the file claim the other byte order.
    std::swap(bigEndian[8], bigEndian[11]);
    std::swap(bigEndian[9], bigEndian[10]);
    Bytes oddLength = File({});
    // A block of type 6 that gives its length as 13. Sixteen bytes are there, so the file does not
    // run out and the odd length alone is at fault.
    oddLength.insert(oddLength.end(), {6, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Each case is meant to break one rule and keep the others. For instance, `good` has 16 + 8 =
    // 24 bytes, so a captured length of 400 runs past its block, and interface 2 is one more than
    // the interfaces 0 and 1 that the file describes.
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
    // The body is the number 5 as eight bytes, low byte first, which the reader adds to `dropped`.
    Bytes record = Dialogue(1, 8, 16, HexBytes("0500000000000000"), 8);
    Bytes file = File({Packet(1, record, (uint32_t)record.size())});
    size_t whole = file.size();
    Bytes second = Packet(1, record, (uint32_t)record.size());
    // Seven bytes less takes away the whole length at the block's end and three bytes before it.
    file.insert(file.end(), second.begin(), second.end() - 7);
    zymsim::Recording recording;
    std::string error;
    ASSERT_TRUE(zymsim::ReadRecording(file.data(), file.size(), &recording, &error)) << error;
    EXPECT_EQ(recording.records.size(), 1u);
    // A reader that also took the cut block would count 5 + 5 = 10.
    EXPECT_EQ(recording.dropped, 5u);
    EXPECT_EQ(recording.truncatedAt, whole);
}

namespace {

/* Two dialogue packets after the headers; `second` is where the last
 * begins. */
Bytes TwoRecords(size_t *second)
{
    Bytes record = Dialogue(1, 8, 16, HexBytes("0500000000000000"), 8);
    Bytes file = File({Packet(1, record, (uint32_t)record.size())});
    *second = file.size();
    // The same record again, so the two packet blocks have the same size.
    Bytes last = Packet(1, record, (uint32_t)record.size());
    file.insert(file.end(), last.begin(), last.end());
    return file;
}

bool Reads(const Bytes &file, zymsim::Recording *recording, std::string *error)
{
    return zymsim::ReadRecording(file.data(), file.size(), recording, error);
}

}  // namespace

TEST(RecordingReader, EveryCutOfTheLastBlockLeavesOutOnlyIt)
{
    size_t second;
    Bytes file = TwoRecords(&second);
    // Starts one byte into the last block: a cut exactly at `second` would leave a whole file with
    // nothing to report.
    for (size_t end = second + 1; end < file.size(); end++) {
        zymsim::Recording recording;
        std::string error;
        ASSERT_TRUE(Reads(Bytes(file.begin(), file.begin() + (ptrdiff_t)end), &recording, &error))
            << end << ": " << error;
        EXPECT_EQ(recording.records.size(), 1u) << end;
        EXPECT_EQ(recording.truncatedAt, second) << end;
    }
    zymsim::Recording recording;
    std::string error;
    ASSERT_TRUE(Reads(file, &recording, &error)) << error;
    EXPECT_EQ(recording.records.size(), 2u);
    // Zero stands for a file that was not cut, which is clear because no packet block can begin at
    // offset 0.
    EXPECT_EQ(recording.truncatedAt, 0u);
}

TEST(RecordingReader, ACutBeforeThePacketsIsRefused)
{
    Bytes file = File({});
    const size_t sectionEnd = SectionHeader().size(), interfacesEnd = file.size();
    // Unlike a cut last packet, a cut in the section header or an interface description is an
    // error: without these the packets could not be read. The cuts begin at 12 bytes, the smallest
    // size of a pcapng block.
    for (size_t end = 12; end < interfacesEnd; end++) {
        if (end == sectionEnd || end == sectionEnd + Interface(105).size())
            continue; /* between blocks: whole ones */
        zymsim::Recording recording;
        std::string error;
        EXPECT_FALSE(Reads(Bytes(file.begin(), file.begin() + (ptrdiff_t)end), &recording, &error))
            << end;
        const char *expected = end < sectionEnd ? "the section header runs past the end"
                                                : "before the interfaces are described runs past";
        EXPECT_NE(error.find(expected), std::string::npos) << end << ": " << error;
    }
}

/* One bit flipped in any length of an early block: never a silent cut. */
TEST(RecordingReader, AFlippedBitInAnEarlyLengthIsRefused)
{
    size_t second;
    // Two records are needed so that the damaged block is not the last one. A length that grows
    // past the end of the file looks much like a block cut short, and the reader must not drop the
    // rest of the file for it.
    Bytes file = TwoRecords(&second);
    const size_t first = File({}).size(), blockLength = second - first;
    struct Field {
        const char *name;
        size_t at;
        int bits;
    };
    // Offsets count from the first packet block. Its packet data begins at 28, so the record's
    // header length lies at 28 + 2 and its body length at 28 + 12.
    const Field fields[] = {
        {"block length", first + 4, 32},
        {"captured length", first + 20, 32},
        {"record header length", first + 28 + 2, 16},
        {"record body length", first + 28 + 12, 32},
        {"block length at its end", first + blockLength - 4, 32},
    };
    for (const Field &f : fields) {
        for (int bit = 0; bit < f.bits; bit++) {
            // A fresh copy for each bit, so that exactly one is wrong at a time.
            Bytes damaged = file;
            // Bit 10, for example, is bit 2 of the second byte: 10 / 8 = 1 and 10 % 8 = 2.
            damaged[f.at + bit / 8] ^= (uint8_t)(1u << (bit % 8));
            zymsim::Recording recording;
            std::string error;
            EXPECT_FALSE(Reads(damaged, &recording, &error)) << f.name << ", bit " << bit;
        }
    }
}

TEST(RecordingReader, ControlLengthsMustFit)
{
    // The fixed part of a control body takes 44 bytes; the recorded request and then the recorded
    // reply follow it.
    Bytes body(44, 0);
    SetLe32(body, 20, 4); /* in size */
    SetLe32(body, 24, 4); /* out size */
    SetLe32(body, 36, 8); /* request recorded: more than the in size */
    // The eight bytes after the fixed part are really there, so the request is refused for being
    // longer than the in size, not for missing data.
    body.resize(52, 0xAB);
    // The third value is the sequence number, which the error must name. The record has its own
    // copy of the body, so the changes below go to `record.body`.
    zymsim::DialogueRecord record{0, 1, 3, 0, body};
    zymsim::ControlRecord control;
    std::string error;
    EXPECT_FALSE(zymsim::ParseControl(record, &control, &error));
    EXPECT_NE(error.find("record 3"), std::string::npos) << error;

    /* Sizes that only ask for memory. */
    SetLe32(record.body, 36, 0);
    // Almost 4 GB with hardly any data behind it. As a short reply is filled up with zeros to its
    // out size, this must be refused before that is done.
    SetLe32(record.body, 24, 0xFFFFFFF0u);
    EXPECT_FALSE(zymsim::ParseControl(record, &control, &error));
    EXPECT_NE(error.find("out size over"), std::string::npos) << error;
    SetLe32(record.body, 24, 4);

    /* Trailing zeros restored up to the sizes given. */
    SetLe32(record.body, 36, 2);
    // Two bytes of request and one of reply are kept, 44 + 2 + 1 = 47 in all. Filled up to their
    // sizes of 4, they become ab ab 00 00 and ab 00 00 00.
    SetLe32(record.body, 40, 1);
    record.body.resize(47);
    ASSERT_TRUE(zymsim::ParseControl(record, &control, &error)) << error;
    EXPECT_EQ(control.request, HexBytes("abab0000"));
    EXPECT_EQ(control.reply, HexBytes("ab000000"));
}

/* An adapter list recorded by a 32-bit process: its links and names
 * resolved against the recorded buffer's address, whatever they say. */
TEST(RecordingReader, AdapterListWalkedInsideItsBuffer)
{
    // The pointers in the list are addresses of the process that recorded it. Subtracting kBase
    // turns one into an offset: the name at kBase + 112 lies at byte 112, just after the two
    // records of 56 bytes.
    const uint32_t kBase = 0x10000, kRecord = 56; /* 4-byte pointers */
    Bytes list(2 * kRecord, 0);
    SetLe32(list, 8, kBase + kRecord);      /* next */
    SetLe32(list, 12, kBase + 2 * kRecord); /* name */
    list[44] = 0x5a, list[49] = 0x07;       /* physical address */
    SetLe32(list, 52, 6);                   /* its length */
    // The second record points back to the first, so a walk that merely followed the links would
    // never end.
    SetLe32(list, kRecord + 8, kBase);      /* next: back to the first */
    // Lies below kBase, so it is no place in the buffer. The second record gives no adapter, which
    // is why one is expected below.
    SetLe32(list, kRecord + 12, 0x9999);    /* name: outside */
    std::string name = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
    list.insert(list.end(), name.begin(), name.end() + 1);

    Bytes body;
    // Seven words come before the list. The first is the result of the call, the fourth, at offset
    // 12, the pointer size, and the last the number of list bytes that follow.
    for (uint32_t word : {0u, (uint32_t)list.size() + 64, 0u, 4u, kBase, 0u, (uint32_t)list.size()})
        PutLe32(body, word);
    body.insert(body.end(), list.begin(), list.end());
    zymsim::DialogueRecord record{0, zymsim::kRecordAdapterList, 9, 0, body};
    bool succeeded = false;
    std::vector<zymsim::AdapterRecord> adapters;
    std::string error;
    ASSERT_TRUE(zymsim::ParseAdapterList(record, &succeeded, &adapters, &error)) << error;
    EXPECT_TRUE(succeeded);
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].name, name);
    EXPECT_EQ(adapters[0].physicalAddress, HexBytes("5a0000000007"));

    SetLe32(record.body, 0, 111); /* the call failed: no list */
    ASSERT_TRUE(zymsim::ParseAdapterList(record, &succeeded, &adapters, &error)) << error;
    EXPECT_FALSE(succeeded);
    // The vector still held the adapter of the parse before, so a failed call must clear it.
    EXPECT_TRUE(adapters.empty());

    // The result still says that the call failed, so this also shows that the pointer size is
    // checked when there is no list to walk.
    SetLe32(record.body, 12, 6);
    EXPECT_FALSE(zymsim::ParseAdapterList(record, &succeeded, &adapters, &error));
    EXPECT_NE(error.find("record 9: a pointer size of 6"), std::string::npos) << error;
}
