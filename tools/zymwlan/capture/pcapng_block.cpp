#include "capture/pcapng_block.h"

#include <algorithm>

#include "capture/pcapng_codes.h"

namespace capture {

namespace {

void Put16(std::vector<uint8_t> &out, uint16_t value)
{
    out.push_back((uint8_t)value);
    out.push_back((uint8_t)(value >> 8));
}

void Put32(std::vector<uint8_t> &out, uint32_t value)
{
    Put16(out, (uint16_t)value);
    Put16(out, (uint16_t)(value >> 16));
}

}  // namespace

void PcapngBlock::U16(uint16_t value)
{
    Put16(body_, value);
}

void PcapngBlock::U32(uint32_t value)
{
    Put32(body_, value);
}

void PcapngBlock::Bytes(const uint8_t *bytes, size_t size)
{
    if (size)
        body_.insert(body_.end(), bytes, bytes + size);
    while (body_.size() % 4)
        body_.push_back(0);
}

void PcapngBlock::Option(uint16_t code, const void *value, size_t length)
{
    length = std::min<size_t>(length, 0xFFFF);
    U16(code);
    U16((uint16_t)length);
    Bytes((const uint8_t *)value, length);
}

const std::vector<uint8_t> &PcapngBlock::Finish(uint32_t type)
{
    U32(pcapng::kOptEnd);
    uint32_t length = (uint32_t)(body_.size() + 12);
    whole_.clear();
    whole_.reserve(length);
    Put32(whole_, type);
    Put32(whole_, length);
    whole_.insert(whole_.end(), body_.begin(), body_.end());
    Put32(whole_, length);
    body_.clear();
    return whole_;
}

}  // namespace capture
