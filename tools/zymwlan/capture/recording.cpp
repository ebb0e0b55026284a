#include "capture/recording.h"

#include "capture/capture_reader.h"
#include "recording_format.h"

namespace capture {

namespace {

using namespace zymrec;

TrimmedBuffer Trimmed(const uint8_t *p, uint32_t recorded, uint32_t size)
{
    return TrimmedBuffer{std::vector<uint8_t>(p, p + recorded), size};
}

bool Control(const uint8_t *b, size_t size, RecordedControl &out, std::string &error)
{
    if (size < kControlFixedSize)
        return error = "a WlanIhvControl record shorter than 44 bytes", false;
    ControlFields fields;
    if (!ReadControlFields(b, size, &fields))
        return error = "a WlanIhvControl record whose lengths do not fit it", false;
    for (int i = 0; i < 16; i++)
        out.interfaceGuid[i] = b[kControlGuid + i];
    out.type = fields.type;
    out.result = fields.result;
    out.returned = fields.returned;
    const uint8_t *request = b + kControlFixedSize;
    out.request = Trimmed(request, fields.requestLength, fields.inSize);
    out.reply = Trimmed(request + fields.requestLength, fields.replyLength, fields.outSize);
    return true;
}

/* {key (20), succeeded, last error, type, required size, buffer size,
 * value length, the value}; only values that were read are kept. */
bool Property(const uint8_t *b, size_t size, uint32_t node, Recording &out, std::string &error)
{
    if (size < kPropertyFixedSize || Le32(b + kPropertyValueLength) > size - kPropertyFixedSize)
        return error = "a device property record whose lengths do not fit it", false;
    if (Le32(b + kPropertySucceeded) != 1)
        return true;
    RecordedProperty property;
    property.node = node;
    for (uint32_t i = 0; i < kPropertyKeySize; i++)
        property.key[i] = b[i];
    const uint8_t *value = b + kPropertyFixedSize;
    property.value.assign(value, value + Le32(b + kPropertyValueLength));
    out.properties.push_back(std::move(property));
    return true;
}

bool Dialogue(const Packet &packet, Recording &out, uint32_t &node, std::string &error)
{
    const uint8_t *data = packet.data;
    if (packet.size < kRecordHeaderSize)
        return error = "a dialogue record shorter than its header", false;
    if (data[kRecordVersionAt] != kRecordVersion)
        return error = "a dialogue record of format version " +
                       std::to_string(data[kRecordVersionAt]) + " (this reader knows 1)",
               false;
    if (!RecordLengthsFit(data, (uint32_t)packet.size))
        return error = "a dialogue record whose lengths do not fit it", false;
    uint32_t headerLength = Le16(data + kRecordHeaderLengthAt);
    uint32_t bodyLength = (uint32_t)packet.size - headerLength;
    const uint8_t *body = data + headerLength;
    uint8_t kind = data[kRecordKindAt];
    if (kind == kRecordDeviceEnum && bodyLength >= 4)
        node = Le32(body);
    if (kind == kRecordDeviceProperty)
        return Property(body, bodyLength, node, out, error);
    if (kind != kRecordControl)
        return true;
    RecordedControl control;
    if (!Control(data + headerLength, bodyLength, control, error))
        return false;
    out.controls.push_back(std::move(control));
    return true;
}

}  // namespace

// On false, out may still hold what was read before the failure.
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
            // Set before the record is parsed: one packet of this link type is enough to mark the
            // file as a recording.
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
