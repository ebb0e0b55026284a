/*
 * Writes a pcapng capture to a temporary file and reads it back through CaptureReader, so both
 * sides must agree on times, lengths, link type and comments. A second test covers how the capture
 * format is taken from a path's ending or from a given name.
 */
#include <gtest/gtest.h>

#include "capture/capture_reader.h"
#include "capture/capture_writer.h"
#include "capture/event_comment.h"
#include "capture/pcapng_writer.h"

namespace {

TEST(PcapngWriter, PacketsReadBackWithTheirTimesAndEvents)
{
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    capture::PcapngWriter writer(file);
    const uint8_t frame[] = {0x40, 0x00, 0x00, 0x00, 0xff};
    ASSERT_TRUE(writer.Begin("zymwlan test", "test adapter"));
    // The time ends in 891 ns, which a microsecond resolution would lose, and the original size of
    // 300 exceeds the 5 bytes stored.
    ASSERT_TRUE(writer.Write(1798060483924567891LL, frame, sizeof frame, 300, "peer 1"));
    ASSERT_TRUE(writer.Write(1798060484000000000LL, nullptr, 0, 0, ""));
    ASSERT_TRUE(writer.Flush());
    // The reader starts at the file's current position, so the flushed file has to be rewound
    // first.
    std::rewind(file);

    capture::CaptureReader reader(file);
    ASSERT_TRUE(reader.Begin()) << reader.error();
    EXPECT_STREQ(reader.format(), "pcapng");
    capture::Packet packet;
    ASSERT_EQ(reader.Read(packet), capture::CaptureReader::Result::Packet) << reader.error();
    EXPECT_EQ(packet.unixNanos, 1798060483924567891LL);
    EXPECT_EQ(packet.linkType, 105u);
    EXPECT_EQ(std::vector<uint8_t>(packet.data, packet.data + packet.size),
              std::vector<uint8_t>(frame, frame + sizeof frame));
    EXPECT_EQ(packet.originalSize, 300u);
    EXPECT_EQ(packet.comment, "peer 1");
    ASSERT_EQ(reader.Read(packet), capture::CaptureReader::Result::Packet) << reader.error();
    EXPECT_EQ(packet.size, 0u);
    // The same Packet is read into twice, so this also shows that the first comment does not
    // linger.
    EXPECT_TRUE(packet.comment.empty());
    EXPECT_EQ(reader.Read(packet), capture::CaptureReader::Result::End) << reader.error();
    std::fclose(file);
}

TEST(CaptureWriter, FormatFollowsTheNameUnlessGiven)
{
    using capture::CaptureFormat;
    EXPECT_EQ(capture::FormatOfPath("a.pcap"), CaptureFormat::Pcap);
    EXPECT_EQ(capture::FormatOfPath("A.PCAP"), CaptureFormat::Pcap);
    EXPECT_EQ(capture::FormatOfPath("a.pcapng"), CaptureFormat::Pcapng);
    EXPECT_EQ(capture::FormatOfPath("capture"), CaptureFormat::Pcapng);
    // Starts as the other format, so the check below proves that parsing wrote to it.
    CaptureFormat format = CaptureFormat::Pcapng;
    EXPECT_TRUE(capture::ParseCaptureFormat("pcap", format));
    EXPECT_EQ(format, CaptureFormat::Pcap);
    EXPECT_FALSE(capture::ParseCaptureFormat("", format));
}

}  // namespace
