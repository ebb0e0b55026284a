/*
 * Builds small pcap, pcapng and gzip files in memory, reads them back through CaptureReader and
 * compares packets, times, comments and error texts with what the bytes say. ReadAll is the common
 * path for the reader tests: it turns bytes into a file, calls Begin once and then Read until
 * something other than a packet comes back. Damage is made by cutting or changing a good file, so
 * the byte offsets in the expected errors follow from the sizes of the parts before it. The later
 * tests hand packets straight to the radiotap and frame code without a reader, and the last one
 * takes event comments to text and back.
 */
#include <gtest/gtest.h>

#ifdef ZYMWLAN_HAVE_ZLIB
#include <zlib.h>
#endif

#include "capture/capture_reader.h"
#include "capture/event_comment.h"
#include "capture/wlan_frame.h"
#include "capture_bytes.h"

namespace {

using namespace capturetest;
using capture::CaptureReader;
using capture::Packet;

/* What a reader gives of a whole file. */
struct ReadBack {
    bool begun = false;
    std::vector<Packet> packets;
    std::vector<std::vector<uint8_t>> data;
    // Starts as Error, so a file that Begin refuses does not look like one that was read to its
    // end.
    CaptureReader::Result last = CaptureReader::Result::Error;
    std::string error;
};

ReadBack ReadAll(const std::vector<uint8_t> &bytes)
{
    ReadBack out;
    std::FILE *file = FileOf(bytes);
    CaptureReader reader(file);
    out.begun = reader.Begin();
    Packet packet;
    // Testing begun first keeps Read from being called after a failed Begin. The result that stops
    // the loop stays in last, which is how the tests tell a clean End from an Error.
    while (out.begun && (out.last = reader.Read(packet)) == CaptureReader::Result::Packet) {
        out.packets.push_back(packet);
        // Packet holds a bare pointer to its bytes, so they are copied while the packet is
        // current. Compare contents through data[i]; the pointer inside packets[i] is not for use
        // after the loop.
        out.data.emplace_back(packet.data, packet.data + packet.size);
    }
    out.error = reader.error();
    std::fclose(file);
    return out;
}

// Six bytes are enough to tell the frame apart, and since six is no multiple of four, each pcapng
// block that carries it needs two bytes of padding, which must not show up in the packet.
const std::vector<uint8_t> kFrame = {0x40, 0x00, 0x00, 0x00, 0xff, 0xff};

TEST(CaptureReader, ReadsPcapInBothByteOrdersWithMicroOrNanoseconds)
{
    for (bool big : {false, true}) {
        for (bool nanos : {false, true}) {
            SCOPED_TRACE(std::string(big ? "big" : "little") + (nanos ? " ns" : " us"));
            Bytes file = PcapHeader(big, nanos, 105);
            file.Add(PcapRecord(big, 1798060483, nanos ? 924567891 : 924567, kFrame));
            // A record of zero bytes is still a packet and must not be taken for the end. Its
            // fraction of 1 reads as 1 nanosecond or as 1000, depending on the file's resolution.
            file.Add(PcapRecord(big, 1798060484, 1, {}));
            ReadBack r = ReadAll(file);
            ASSERT_TRUE(r.begun) << r.error;
            EXPECT_EQ(r.last, CaptureReader::Result::End) << r.error;
            ASSERT_EQ(r.packets.size(), 2u);
            EXPECT_EQ(r.packets[0].number, 1u);
            EXPECT_EQ(r.packets[0].linkType, 105u);
            EXPECT_EQ(r.packets[0].unixNanos,
                      nanos ? 1798060483924567891LL : 1798060483924567000LL);
            EXPECT_EQ(r.data[0], kFrame);
            EXPECT_EQ(r.packets[1].unixNanos, 1798060484000000000LL + (nanos ? 1 : 1000));
            EXPECT_EQ(r.packets[1].size, 0u);
        }
    }
}

TEST(CaptureReader, ReadsPcapngSectionsOfBothOrdersWithSeveralInterfaces)
{
    Bytes file = Section(false);
    file.Add(Interface(false, 105));    /* microseconds */
    file.Add(Interface(false, 127, 9)); /* nanoseconds */
    // The packet names interface 1, whose resolution of 9 means 10^-9 s, so its ticks are already
    // nanoseconds. Interface 0 gives no resolution and falls back to microseconds, so the later
    // packet's 1798060483924567 ticks are multiplied by 1000.
    file.Add(Enhanced(false, 1, 1798060483924567891ULL, kFrame, "second interface"));
    file.Add(Block(false, 5, Order(false).U32(0).U32(0).U32(0))); /* statistics: skipped */
    file.Add(Enhanced(false, 0, 1798060483924567ULL, kFrame));
    // A simple packet block has only the original length before its data, with no interface number
    // and no timestamp. The reader therefore gives it to the section's first interface and leaves
    // hasTime false.
    file.Add(Block(false, 3, Order(false).U32(6).Add(kFrame).Pad())); /* simple packet */
    file.Add(Section(true));                      /* a new section forgets the interfaces */
    file.Add(Interface(true, 105, 0x80 | 20));    /* 2^-20 s */
    file.Add(Interface(true, 105, 6, 1LL << 32)); /* seconds added: 2^32 */
    // With 2^20 ticks to a second, 1 << 19 is half a second, hence the expected 500000000 ns after
    // the whole seconds. A reader that ignored the high bit of the resolution would take 20 as a
    // power of ten.
    file.Add(Enhanced(true, 0, (1798060483ULL << 20) + (1 << 19), kFrame));
    file.Add(Enhanced(true, 1, 5, kFrame));
    ReadBack r = ReadAll(file);
    ASSERT_TRUE(r.begun) << r.error;
    EXPECT_EQ(r.last, CaptureReader::Result::End) << r.error;
    ASSERT_EQ(r.packets.size(), 5u);
    EXPECT_EQ(r.packets[0].linkType, 127u);
    EXPECT_EQ(r.packets[0].unixNanos, 1798060483924567891LL);
    EXPECT_EQ(r.packets[0].comment, "second interface");
    EXPECT_EQ(r.packets[1].linkType, 105u);
    EXPECT_EQ(r.packets[1].unixNanos, 1798060483924567000LL);
    EXPECT_TRUE(r.packets[1].comment.empty());
    EXPECT_FALSE(r.packets[2].hasTime);
    EXPECT_EQ(r.data[2], kFrame);
    EXPECT_EQ(r.packets[3].unixNanos, 1798060483500000000LL);
    EXPECT_EQ(r.packets[4].unixNanos, (1LL << 32) * 1000000000 + 5000);
    /* interfaces are numbered through the file, the second section's after the first's */
    const uint64_t kInterfaces[] = {1, 0, 0, 2, 3};
    for (size_t i = 0; i < r.packets.size(); i++)
        EXPECT_EQ(r.packets[i].interface, kInterfaces[i]) << i;
    for (size_t i = 0; i < r.packets.size(); i++) {
        EXPECT_EQ(r.packets[i].number, i + 1);
        EXPECT_EQ(r.data[i], kFrame);
    }
}

/* Ticks, resolution and offset are the file's words: each step of the
 * conversion is checked, and a time past int64 nanoseconds is held at the
 * end it passed.  Boundaries one below, at and one above each overflow. */
TEST(CaptureReader, TimesAtTheEdgesOfInt64AreHeldNotWrapped)
{
    const int64_t kMax = INT64_MAX, kMin = INT64_MIN;
    // INT64_MAX is 9223372036854775807, so after this many whole seconds 854775807 ns still fit.
    // That remainder gives the cases one below, at and one above the end.
    const int64_t kTopSeconds = kMax / 1000000000; /* 9223372036 */
    const struct {
        const char *name;
        // The low seven bits are the exponent and the high bit picks base 2 over base 10: 9 is
        // 10^-9 s, 0x80 | 34 is 2^-34 s. In the last form 2^33 ticks make half a second, and 3 <<
        // 61 ticks of 2^-63 s make 0.75 s.
        int tsresol;
        // Whole seconds added to the time. They join the ticks' whole seconds before the scaling
        // to nanoseconds: 2^63 ticks of one second with an offset of -(2^63 - 1) leave 1 s and not
        // a held value. Once the seconds alone pass an end the result stays there, so -9223372037
        // s with 999999999 ns more is still INT64_MIN.
        int64_t offset;
        uint64_t ticks;
        int64_t nanos;
    } kCases[] = {
        {"offset times 1e9 below", 9, kTopSeconds, 0, kTopSeconds * 1000000000},
        {"offset times 1e9 above", 9, kTopSeconds + 1, 0, kMax},
        {"offset and ticks one below", 9, kTopSeconds, 854775806, kMax - 1},
        {"offset and ticks at", 9, kTopSeconds, 854775807, kMax},
        {"offset and ticks one above", 9, kTopSeconds, 854775808, kMax},
        {"largest offset", 9, kMax, 1, kMax},
        {"negative offset in range", 9, -kTopSeconds, 0, -kTopSeconds * 1000000000},
        {"negative offset one above", 9, -kTopSeconds - 1, 0, kMin},
        {"negative offset with ticks", 9, -kTopSeconds - 1, 999999999, kMin},
        {"smallest offset", 6, kMin, 0, kMin},
        {"seconds at int64", 0, 0, (uint64_t)kMax, kMax},
        {"seconds past int64", 0, 0, (uint64_t)kMax + 1, kMax},
        {"seconds past int64, offset back", 0, -kMax, (uint64_t)kMax + 1, 1000000000},
        {"all ticks, smallest offset", 0, kMin, UINT64_MAX, kMax},
        {"10^-18", 18, 0, 1500000000000000000ULL, 1500000000},
        {"2^0", 0x80, 0, 5, 5000000000LL},
        {"2^-34", 0x80 | 34, 0, 1ULL << 33, 500000000},
        {"2^-35", 0x80 | 35, 0, 1ULL << 34, 500000000},
        {"2^-63", 0x80 | 63, 0, 3ULL << 61, 750000000},
        {"2^-64", 0x80 | 64, 0, 1ULL << 63, 500000000},
        {"2^-127", 0x80 | 127, 0, UINT64_MAX, 0},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes file = Section(false);
        file.Add(Interface(false, 105, c.tsresol, c.offset));
        file.Add(Enhanced(false, 0, c.ticks, kFrame));
        ReadBack r = ReadAll(file);
        // A time that had to be held does not cost the packet: the file is still read and the
        // packet delivered.
        ASSERT_EQ(r.packets.size(), 1u) << r.error;
        EXPECT_EQ(r.packets[0].unixNanos, c.nanos);
    }
}

TEST(CaptureReader, RefusesDamageWithWhereAndWhat)
{
    // The pcap offsets below come from a 24-byte file header and records of 16 + 6 = 22 bytes:
    // packet 2 starts at 24 + 22 = 46, and with two bytes removed 20 of its 22 are present.
    Bytes pcap = PcapHeader(false, false, 105);
    Bytes good = PcapRecord(false, 1, 0, kFrame);
    // The section block takes 28 bytes and the plain interface block 20, so the block that follows
    // them is reported at byte 48.
    Bytes section = Section(false);
    Bytes iface = Interface(false, 105);
    Bytes epb = Enhanced(false, 0, 0, kFrame);
    // A block length must be a multiple of four, which 30 is not.
    Bytes badLength = Order(false).U32(6).U32(30).U32(0).U32(0);
    Bytes differ = epb;
    // The last four bytes of a block repeat its length. Flipping one bit of the low byte changes
    // that copy alone and keeps it a multiple of four, so the disagreement is the one thing wrong.
    differ[differ.size() - 4] ^= 4;
    // The block ends right after its five fixed words, so a captured length of 100 has no bytes
    // behind it.
    Bytes overClaim = Block(false, 6, Order(false).U32(0).U32(0).U32(0).U32(100).U32(100));
    // Here the packet is empty and valid, and the option header announces 40 bytes of text where
    // the block ends at once.
    Bytes option = Block(false, 6, Order(false).U32(0).U32(0).U32(0).U32(0).U32(0).U16(1).U16(40));
    Bytes noMagic = section;
    // Offset 8 follows the block type and length and is where the byte-order magic starts; without
    // it the reader cannot know the order of the section's numbers.
    noMagic[8] = 0;
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
        // A part of the expected message, searched anywhere in the reader's error.
        const char *error;
    } kCases[] = {
        {"empty", {}, "the file is empty"},
        {"text",
         {'h', 'e', 'l', 'l', 'o'},
         "not a pcap or pcapng capture (it starts with bytes 68656c6c)"},
        {"pcap header alone", pcap, ""},
        {"pcap records whole", Bytes(pcap).Add(good).Add(good), ""},
        {"pcap header short",
         {pcap.begin(), pcap.begin() + 10},
         "cut short in the pcap file header at byte 0: 10 of 24 bytes"},
        {"pcap packet cut", Bytes(pcap).Add(good).Add({good.begin(), good.end() - 2}),
         "cut short in packet 2 at byte 46: 20 of 22 bytes present"},
        {"pcap packet huge", Bytes(pcap).Add(Order(false).U32(0).U32(0).U32(300000).U32(300000)),
         "packet 1 at byte 24 claims 300000 bytes"},
        {"block length", Bytes(section).Add(iface).Add(badLength),
         "block of type 6 at byte 48 has a bad length 30"},
        {"lengths differ", Bytes(section).Add(iface).Add(differ), "its two lengths differ"},
        {"packet past block", Bytes(section).Add(iface).Add(overClaim),
         "claims 100 captured bytes; its block holds 0"},
        {"no interface", Bytes(section).Add(epb), "names interface 0; its section describes 0"},
        {"option past block", Bytes(section).Add(iface).Add(option),
         "option 1 runs past the block"},
        {"no byte order", noMagic, "has no byte-order magic"},
        {"block cut", Bytes(section).Add(iface).Add({epb.begin(), epb.end() - 5}),
         "cut short in packet 1 at byte 48"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ReadBack r = ReadAll(c.bytes);
        if (!*c.error) { /* whole records only: a clean end */
            EXPECT_TRUE(r.begun && r.last == CaptureReader::Result::End) << r.error;
            continue;
        }
        // Damage may be found by Begin or by a later Read, so either a false begun or a last other
        // than End counts as a refusal.
        EXPECT_FALSE(r.begun && r.last == CaptureReader::Result::End);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

#ifdef ZYMWLAN_HAVE_ZLIB
/* `bytes` as one gzip member, as gzip writes it. */
std::vector<uint8_t> Gzip(const std::vector<uint8_t> &bytes)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own
    // format.
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound depends on the stream's settings, so it comes after deflateInit2. The buffer
    // must hold the whole output, because the single deflate call below has to reach Z_STREAM_END.
    std::vector<uint8_t> out(deflateBound(&z, bytes.size()) + 32);
    z.next_in = const_cast<uint8_t *>(bytes.data());
    z.avail_in = (uInt)bytes.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes SomePcapng()
{
    Bytes file = Section(false);
    file.Add(Interface(false, 105, 9));
    // The times are one nanosecond apart, so a packet lost, repeated or out of order shows in
    // unixNanos although the frames are all alike. Every third packet, from the first on, has a
    // comment, which makes the block sizes vary.
    for (uint64_t i = 0; i < 40; i++)
        file.Add(Enhanced(false, 0, 1798060483000000000ULL + i, kFrame, i % 3 ? "" : "note"));
    return file;
}

/* A compressed file gives the packets that the file itself gives, in one
 * gzip member or in several (as `cat a.gz b.gz` makes), whatever their
 * boundaries cut. */
TEST(CaptureReader, ReadsGzipCompressedCapturesAsTheirOwnBytes)
{
    Bytes pcap = PcapHeader(true, true, 127);
    for (uint32_t i = 0; i < 30; i++)
        pcap.Add(PcapRecord(true, 1798060483 + i, i, kFrame));
    Bytes pcapng = SomePcapng();
    // The offset of the first packet block, after the section and interface blocks. Splitting one
    // byte before, at and after it puts a member boundary around a block boundary.
    const size_t kBlock = Section(false).size() + Interface(false, 105, 9).size();
    const struct {
        const char *name;
        std::vector<uint8_t> plain;
        // Offsets into plain in ascending order, since each member runs from the previous split to
        // the next and the last one takes the rest. {100, 101} gives members of 100 bytes, 1 byte
        // and the remainder.
        std::vector<size_t> splits; /* where a new member starts */
    } kCases[] = {
        {"pcap", pcap, {}},
        {"pcapng", pcapng, {}},
        {"members split one before a block", pcapng, {kBlock - 1}},
        {"members split at a block", pcapng, {kBlock}},
        {"members split one after a block", pcapng, {kBlock + 1}},
        {"members of 1 and of the rest", pcapng, {1}},
        {"three members", pcapng, {100, 101}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> gz;
        size_t from = 0;
        for (size_t split : c.splits) {
            gz = Cat(gz, Gzip({c.plain.begin() + from, c.plain.begin() + split}));
            from = split;
        }
        gz = Cat(gz, Gzip({c.plain.begin() + from, c.plain.end()}));
        ReadBack plain = ReadAll(c.plain), unzipped = ReadAll(gz);
        ASSERT_TRUE(unzipped.begun) << unzipped.error;
        EXPECT_EQ(unzipped.last, CaptureReader::Result::End) << unzipped.error;
        ASSERT_EQ(unzipped.packets.size(), plain.packets.size());
        EXPECT_EQ(unzipped.data, plain.data);
        for (size_t i = 0; i < plain.packets.size(); i++) {
            EXPECT_EQ(unzipped.packets[i].unixNanos, plain.packets[i].unixNanos);
            EXPECT_EQ(unzipped.packets[i].comment, plain.packets[i].comment);
        }
    }
}

TEST(CaptureReader, RefusesDamagedGzipDataAfterThePacketsBeforeIt)
{
    Bytes pcapng = SomePcapng();
    std::vector<uint8_t> gz = Gzip(pcapng);
    std::vector<uint8_t> flipped = gz;
    flipped[gz.size() / 2] ^= 0x55;
    std::vector<uint8_t> crc = gz;
    // The trailer is eight bytes, the checksum and then the length, four each, so size - 6 is the
    // checksum's third byte.
    crc[gz.size() - 6] ^= 1; /* the CRC-32 of the trailer */
    // Both magic bytes are needed before the data counts as gzip: 0x1f alone is reported as a
    // short file header, while 1f 8b alone is reported as gzip data cut short.
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *error;
    } kCases[] = {
        {"magic alone", {0x1f, 0x8b}, "the gzip data is cut short at byte 0"},
        {"one byte of the magic", {0x1f}, "cut short in the file header at byte 0: 1 of 4"},
        {"second magic byte one above",
         {0x1f, 0x8c, 8, 0},
         "not a pcap or pcapng capture (it starts with bytes 1f8c0800)"},
        {"second magic byte one below", {0x1f, 0x8a, 8, 0}, "(it starts with bytes 1f8a0800)"},
        {"trailer cut by one byte", {gz.begin(), gz.end() - 1}, "the gzip data is cut short"},
        {"cut in the middle", {gz.begin(), gz.begin() + gz.size() / 2}, "cut short"},
        /* inflated, a flipped byte may make other bytes before the checksum is read */
        {"a byte flipped", flipped, " at byte "},
        {"checksum wrong", crc, "the gzip data is damaged: incorrect data check"},
        {"garbage after the member", Cat(gz, {'x', 'y', 'z'}), "the gzip data is damaged"},
        {"no capture inside", Gzip({'h', 'e', 'l', 'l', 'o'}), "not a pcap or pcapng capture"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ReadBack r = ReadAll(c.bytes);
        // The checksum case inflates to a complete capture, so this also requires that the trailer
        // is verified before the reader reports End.
        EXPECT_FALSE(r.begun && r.last == CaptureReader::Result::End);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}
#else
TEST(CaptureReader, RefusesGzipCompressedCapturesByName)
{
    // The bytes are recognised as gzip and refused in Begin, with a message that names the
    // compression and not merely an unknown format.
    ReadBack r = ReadAll({0x1f, 0x8b, 0x08, 0x00, 0, 0, 0, 0, 0, 0x03});
    EXPECT_FALSE(r.begun);
    EXPECT_NE(r.error.find("gzip-compressed, and this build of zymwlan reads no compressed"),
              std::string::npos)
        << r.error;
}
#endif

/* Radiotap with TSFT, flags, rate, channel and signal; `flags` 0x10 says
 * the frame ends in its FCS. */
Bytes Radiotap(uint8_t flags, uint16_t length = 24)
{
    Bytes b;
    // Bits 0, 1, 2, 3 and 5 are set in 0x2F, and the fields follow in bit order. The clock fills
    // bytes 8 to 15, flags are at 16, rate at 17, channel at 18 and signal at 22, and one more
    // byte brings the header to 24. The length argument changes only the stated length, which lets
    // a test claim more than is there.
    b.U8(0).U8(0).U16(length).U32(0x2F); /* TSFT, flags, rate, channel, signal */
    b.U32(0).U32(0);                     /* TSFT, at 8 */
    // The signal is a signed byte: 0xD0 is 208 - 256 = -48 dBm. The rate counts units of 500 kb/s.
    b.U8(flags).U8(2).U16(2437).U16(0x00A0).U8(0xD0).U8(0);
    return b;
}

TEST(Radiotap, HeaderIsSkippedWithTheFcsAndGivesSignalAndChannel)
{
    Packet packet;
    packet.linkType = 127;
    Bytes bytes = Radiotap(0x10).Add(kFrame).Add({1, 2, 3, 4});
    packet.data = bytes.data();
    // The packet is 24 + 6 + 4 = 34 bytes; taking off the header and the FCS leaves the six of
    // kFrame in both size and originalSize.
    packet.size = packet.originalSize = bytes.size();
    capture::WlanFrame frame;
    std::string error;
    ASSERT_TRUE(capture::FrameOfPacket(packet, frame, error)) << error;
    EXPECT_EQ(std::vector<uint8_t>(frame.data, frame.data + frame.size), kFrame);
    EXPECT_EQ(frame.originalSize, kFrame.size());
    EXPECT_TRUE(frame.radiotap.hasSignal);
    EXPECT_EQ(frame.radiotap.signalDbm, -48);
    EXPECT_EQ(frame.radiotap.frequencyMhz, 2437u);

    // Of 34 bytes 28 remain, so four frame bytes follow the header and none may be taken off as
    // FCS. originalSize still describes the whole packet, so the header and FCS are deducted there
    // and it stays 6.
    packet.size = bytes.size() - 6; /* cut inside the frame: the FCS is not there */
    ASSERT_TRUE(capture::FrameOfPacket(packet, frame, error));
    EXPECT_EQ(frame.size, kFrame.size() - 2);
    EXPECT_EQ(frame.originalSize, kFrame.size());
}

TEST(Radiotap, FcsIsCheckedWhereThePacketHoldsItWhole)
{
    const uint8_t kCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // This is the standard check value of CRC-32 for the digits 1 to 9, which pins polynomial, bit
    // order and final inversion.
    EXPECT_EQ(capture::Crc32(kCheck, sizeof kCheck), 0xcbf43926u);
    EXPECT_EQ(capture::Crc32(kCheck, 0), 0u);
    /* kFrame's CRC-32, least significant byte first */
    const std::vector<uint8_t> kGood = {0x30, 0xb9, 0xbc, 0x00};
    const struct {
        const char *name;
        uint8_t flags;
        std::vector<uint8_t> fcs;
        size_t cut; /* bytes the capture leaves out */
        bool hasFcs, good;
    } kCases[] = {
        {"good", 0x10, kGood, 0, true, true},
        {"one bit off", 0x10, {0x31, 0xb9, 0xbc, 0x00}, 0, true, false},
        {"last byte off", 0x10, {0x30, 0xb9, 0xbc, 0x01}, 0, true, false},
        {"cut by one byte", 0x10, kGood, 1, false, false},
        {"no FCS flagged", 0x00, kGood, 0, false, false},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = Radiotap(c.flags).Add(kFrame).Add(c.fcs);
        Packet packet;
        packet.linkType = 127;
        packet.data = bytes.data();
        packet.originalSize = bytes.size();
        // With one byte cut, three of the four FCS bytes are present. They still do not count as
        // frame data, but no verdict can be given, so hasFcs is false.
        packet.size = bytes.size() - c.cut;
        capture::WlanFrame frame;
        std::string error;
        ASSERT_TRUE(capture::FrameOfPacket(packet, frame, error)) << error;
        EXPECT_EQ(frame.hasFcs, c.hasFcs);
        // good is read only when hasFcs is set, so the test asks nothing of its value otherwise.
        EXPECT_EQ(frame.hasFcs && frame.fcs.good, c.good);
        EXPECT_EQ(frame.radiotap.flags, c.flags);
        EXPECT_TRUE(frame.radiotap.hasRate);
        EXPECT_EQ(frame.radiotap.rate, 2u);
    }
}

TEST(Radiotap, DamagedHeadersAreRefused)
{
    Bytes chained;
    // The top bit of a presence word says that another word follows. A 12-byte header has room for
    // words at 4 and 8, and the second one announces a third at 12, past the end.
    chained.U8(0).U8(0).U16(12).U32(0x80000000).U32(0x80000000);
    const struct {
        const char *name;
        Bytes bytes;
        const char *error;
    } kCases[] = {
        {"short", Bytes().U8(0).U8(0).U16(8), "cut short: 4 of 8"},
        {"version", Bytes().U8(1).U8(0).U16(8).U32(0), "version 1"},
        {"beyond the packet", Radiotap(0, 40), "header of 40 bytes is longer than the packet's 24"},
        {"under 8", Bytes().U8(0).U8(0).U16(6).U32(0), "header of 6 bytes is too short"},
        {"presence words", chained, "presence words run past"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        capture::Radiotap radiotap;
        std::string error;
        EXPECT_FALSE(capture::ParseRadiotap(c.bytes.data(), c.bytes.size(), radiotap, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(WlanFrame, OtherLinkTypesAreRefusedByName)
{
    EXPECT_TRUE(capture::IsWlanLinkType(105));
    EXPECT_TRUE(capture::IsWlanLinkType(127));
    EXPECT_FALSE(capture::IsWlanLinkType(1));
    EXPECT_NE(capture::LinkTypeRefusal(1).find("link type 1 (Ethernet) holds no 802.11 frames"),
              std::string::npos);
    // A link type without a known name is reported by number alone, with no parentheses between
    // the number and the verb.
    EXPECT_EQ(capture::LinkTypeRefusal(4000).find("link type 4000 holds"), 0u);
}

TEST(EventComment, RoundTripsAndOnlyItsOwnForm)
{
    capture::EventFacts facts = {{0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x01}, 16, false};
    std::string text = capture::EventComment(facts);
    EXPECT_EQ(text, "peer 02:aa:bb:cc:dd:01, frame kind 16, no frame");
    capture::EventFacts back;
    ASSERT_TRUE(capture::ParseEventComment(text, back));
    EXPECT_EQ(back.frameKind, 16u);
    EXPECT_FALSE(back.hasFrame);
    EXPECT_EQ(0, memcmp(back.peer, facts.peer, 6));
    // The form is matched strictly: the frame kind is required, hex digits are lower case, nothing
    // may follow the text, and a kind that does not fit in 32 bits is refused rather than wrapped.
    for (const char *other : {"", "peer 02:aa:bb:cc:dd:01", "peer 02:AA:bb:cc:dd:01, frame kind 16",
                              "peer 02:aa:bb:cc:dd:01, frame kind 16 ",
                              "peer 02:aa:bb:cc:dd:01, frame kind 99999999999"})
        EXPECT_FALSE(capture::ParseEventComment(other, back)) << other;
}

}  // namespace
