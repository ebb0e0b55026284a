/*
 * Builds the file header and each packet record in memory, byte by byte, so the output is
 * little-endian on any host, and hands each to the RecordFile as one record. Begin has to run
 * once, before the first Write, because frames() takes one record off the count for the header.
 */
#include "capture/pcap.h"

#include <algorithm>

namespace capture {

namespace {

void StoreLe16(uint8_t *out, uint16_t value)
{
    out[0] = (uint8_t)value;
    out[1] = (uint8_t)(value >> 8);
}

void StoreLe32(uint8_t *out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out[i] = (uint8_t)(value >> (8 * i));
}

}  // namespace

bool PcapWriter::Begin()
{
    uint8_t header[24] = {};
    StoreLe32(&header[0], 0xA1B2C3D4u); /* magic: microsecond times */
    StoreLe16(&header[4], 2);           /* version 2.4 */
    StoreLe16(&header[6], 4);
    /* bytes 8-15: time zone offset and accuracy, both 0 */
    StoreLe32(&header[16], kPcapSnapLength);
    StoreLe32(&header[20], kPcapLinkTypeIeee80211);
    return file_.Add(header, sizeof header);
}

bool PcapWriter::Write(int64_t unixNanos, const uint8_t *frame, size_t size, size_t originalSize)
{
    // 1500000000 ns become 1500000 microseconds, stored as 1 second and 500000 microseconds.
    int64_t micros = unixNanos / 1000;
    uint32_t kept = (uint32_t)std::min<size_t>(size, kPcapSnapLength);
    uint8_t record[16];
    StoreLe32(&record[0], (uint32_t)(micros / 1000000));
    StoreLe32(&record[4], (uint32_t)(micros % 1000000));
    StoreLe32(&record[8], kept);
    // Taking the larger of the two keeps the original length from falling below the bytes given.
    StoreLe32(&record[12], (uint32_t)std::min<size_t>(std::max(size, originalSize), UINT32_MAX));
    record_.assign(record, record + sizeof record);
    record_.insert(record_.end(), frame, frame + kept);
    return file_.Add(record_.data(), record_.size());
}

bool PcapWriter::Flush()
{
    return file_.Flush();
}

}  // namespace capture
