/*
 * Writes records through PcapWriter to temporary files and checks the raw bytes at fixed offsets,
 * without the project's own reader, so a mistake shared by writer and reader would still show.
 * Each test flushes the writer before ReadAll rewinds the same file, and closes the file itself.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "capture/pcap.h"

namespace {

std::vector<uint8_t> ReadAll(std::FILE *file)
{
    std::rewind(file);
    std::vector<uint8_t> bytes;
    int c;
    // The result stays an int until it is compared, since the test frame holds 0xff, which a
    // signed char would confuse with EOF.
    while ((c = std::fgetc(file)) != EOF)
        bytes.push_back((uint8_t)c);
    return bytes;
}

uint32_t Le32(const std::vector<uint8_t> &b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

TEST(Pcap, HeaderAndRecordsAsReadersExpectThem)
{
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    capture::PcapWriter writer(file);
    const uint8_t frame[] = {0x40, 0x00, 0x00, 0x00, 0xff};
    ASSERT_TRUE(writer.Begin());
    /* 2026-12-23T21:14:43.924567891Z */
    ASSERT_TRUE(writer.Write(1798060483924567891LL, frame, sizeof frame));
    // A frame of no bytes still gets its 16-byte record header.
    ASSERT_TRUE(writer.Write(1798060484000000000LL, frame, 0));
    ASSERT_TRUE(writer.Flush());
    std::vector<uint8_t> b = ReadAll(file);
    std::fclose(file);

    const std::vector<uint8_t> header = {0xd4, 0xc3, 0xb2, 0xa1, 2,    0,    4, 0, 0,   0, 0, 0,
                                         0,    0,    0,    0,    0xff, 0xff, 0, 0, 105, 0, 0, 0};
    ASSERT_EQ(b.size(), 24u + 16 + 5 + 16);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 24), header);
    EXPECT_EQ(Le32(b, 24), 1798060483u);
    // The 924567891 ns are cut to microseconds; rounding would give 924568.
    EXPECT_EQ(Le32(b, 28), 924567u);
    EXPECT_EQ(Le32(b, 32), 5u);
    EXPECT_EQ(Le32(b, 36), 5u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 40, b.begin() + 45),
              std::vector<uint8_t>(frame, frame + 5));
    // Records follow without padding: 24 + 16 + 5 puts the second at byte 45.
    EXPECT_EQ(Le32(b, 45), 1798060484u);
    EXPECT_EQ(Le32(b, 49), 0u);
    EXPECT_EQ(Le32(b, 53), 0u);
}

TEST(Pcap, FrameBeyondTheSnapLengthIsCutAndKeepsItsLength)
{
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    capture::PcapWriter writer(file);
    std::vector<uint8_t> frame(capture::kPcapSnapLength + 100, 0x5a);
    // Begin is not called, so the record starts at byte 0, with its stored length at 8 and its
    // original length at 12.
    ASSERT_TRUE(writer.Write(0, frame.data(), frame.size()));
    ASSERT_TRUE(writer.Flush());
    std::vector<uint8_t> b = ReadAll(file);
    std::fclose(file);
    ASSERT_EQ(b.size(), 16u + capture::kPcapSnapLength);
    EXPECT_EQ(Le32(b, 8), capture::kPcapSnapLength);
    EXPECT_EQ(Le32(b, 12), frame.size());
}

TEST(Pcap, FrameCutBeforeTheWriterKeepsItsOriginalLength)
{
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    capture::PcapWriter writer(file);
    const uint8_t kept[3] = {0xd0, 0x00, 0x3a};
    // The last argument is the length on the air, for a frame that was already shortened to 3
    // bytes.
    ASSERT_TRUE(writer.Write(0, kept, sizeof kept, 5000));
    ASSERT_TRUE(writer.Flush());
    std::vector<uint8_t> b = ReadAll(file);
    std::fclose(file);
    ASSERT_EQ(b.size(), 16u + 3);
    EXPECT_EQ(Le32(b, 8), 3u);
    EXPECT_EQ(Le32(b, 12), 5000u);
}

}  // namespace
