#include "capture/recording.h"

#include "capture/capture_reader.h"

namespace capture {

namespace {

const uint32_t kLinkIeee80211 = 105;
const uint32_t kLinkUser0 = 147;
const uint32_t kRecordHeaderSize = 16;
const uint8_t kKindControl = 1, kKindDeviceEnum = 5, kKindDeviceProperty = 6;
const size_t kControlFixedSize = 44;
/* More than any buffer that the library offers. */
const uint32_t kMaxExchangeBytes = 16u << 20;

uint32_t Le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

std::vector<uint8_t> Restored(const uint8_t *p, uint32_t recorded, uint32_t size)
{
    std::vector<uint8_t> bytes(p, p + recorded);
    bytes.resize(size, 0);
    return bytes;
}

bool Control(const uint8_t *b, size_t size, RecordedControl &out, std::string &error)
{
    if (size < kControlFixedSize)
        return error = "a WlanIhvControl record shorter than 44 bytes", false;
    for (int i = 0; i < 16; i++)
        out.interfaceGuid[i] = b[i];
    out.type = Le32(b + 16);
    out.inSize = Le32(b + 20);
    out.outSize = Le32(b + 24);
    out.result = Le32(b + 28);
    out.returned = Le32(b + 32);
    uint32_t requestLength = Le32(b + 36), replyLength = Le32(b + 40);
    size_t rest = size - kControlFixedSize;
    if (out.inSize > kMaxExchangeBytes || out.outSize > kMaxExchangeBytes || requestLength > rest ||
        replyLength > rest - requestLength || requestLength > out.inSize ||
        replyLength > out.outSize)
        return error = "a WlanIhvControl record whose lengths do not fit it", false;
    out.request = Restored(b + kControlFixedSize, requestLength, out.inSize);
    out.reply = Restored(b + kControlFixedSize + requestLength, replyLength, out.outSize);
    return true;
}

/* {key (20), succeeded, last error, type, required size, buffer size,
 * value length, the value}; only values that were read are kept. */
bool Property(const uint8_t *b, size_t size, uint32_t node, Recording &out, std::string &error)
{
    if (size < 44 || Le32(b + 40) > size - 44)
        return error = "a device property record whose lengths do not fit it", false;
    if (Le32(b + 20) != 1)
        return true;
    RecordedProperty property;
    property.node = node;
    for (int i = 0; i < 20; i++)
        property.key[i] = b[i];
    property.value.assign(b + 44, b + 44 + Le32(b + 40));
    out.properties.push_back(std::move(property));
    return true;
}

bool Dialogue(const Packet &packet, Recording &out, uint32_t &node, std::string &error)
{
    const uint8_t *data = packet.data;
    if (packet.size < kRecordHeaderSize)
        return error = "a dialogue record shorter than its header", false;
    if (data[0] != 1)
        return error = "a dialogue record of format version " + std::to_string(data[0]) +
                       " (this reader knows 1)",
               false;
    uint32_t headerLength = (uint32_t)(data[2] | data[3] << 8), bodyLength = Le32(data + 12);
    if (headerLength < kRecordHeaderSize || headerLength > packet.size ||
        bodyLength > packet.size - headerLength)
        return error = "a dialogue record whose lengths do not fit it", false;
    const uint8_t *body = data + headerLength;
    if (data[1] == kKindDeviceEnum && bodyLength >= 4)
        node = Le32(body);
    if (data[1] == kKindDeviceProperty)
        return Property(body, bodyLength, node, out, error);
    if (data[1] != kKindControl)
        return true;
    RecordedControl control;
    control.unixNanos = packet.unixNanos;
    if (!Control(data + headerLength, bodyLength, control, error))
        return false;
    out.controls.push_back(std::move(control));
    return true;
}

}  // namespace

bool ReadRecording(std::FILE *file, Recording &out, std::string &error)
{
    out = Recording();
    CaptureReader reader(file);
    if (!reader.Begin())
        return error = reader.error(), false;
    if (std::string(reader.format()) != "pcapng")
        return error = "a classic pcap file, not a recording (pcapng)", false;
    bool dialogue = false;
    uint32_t node = 0;
    for (;;) {
        Packet packet;
        CaptureReader::Result result = reader.Read(packet);
        if (result == CaptureReader::Result::End)
            break;
        if (result == CaptureReader::Result::Error) {
            /* A crash may cut the last block short: what came before stands. */
            if (!dialogue || reader.error().find("cut short") == std::string::npos)
                return error = reader.error(), false;
            out.cutShort = true;
            break;
        }
        std::string where = "packet " + std::to_string(packet.number) + ": ";
        if (packet.linkType == kLinkIeee80211) {
            out.frames.push_back(
                RecordedFrame{packet.unixNanos, {packet.data, packet.data + packet.size}});
        } else if (packet.linkType == kLinkUser0) {
            dialogue = true;
            if (!Dialogue(packet, out, node, error))
                return error = where + error, false;
        }
    }
    if (!dialogue)
        return error = "no driver dialogue in it: not a recording of the library", false;
    return true;
}

}  // namespace capture
