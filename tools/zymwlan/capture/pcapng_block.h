/* One pcapng block built in little-endian byte order: the body's fields and
 * options, then the whole block with its type, lengths and end of options. */
#ifndef ZYMWLAN_PCAPNG_BLOCK_H
#define ZYMWLAN_PCAPNG_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace capture {

class PcapngBlock {
  public:
    void U16(uint16_t value);
    void U32(uint32_t value);
    /* Bytes padded to a multiple of 4. */
    void Bytes(const uint8_t *bytes, size_t size);
    /* An option of at most 65535 bytes of `value`, padded. */
    void Option(uint16_t code, const void *value, size_t length);
    /* The block of `type` around the body built so far, its options ended;
     * the body is emptied for the next block. */
    const std::vector<uint8_t> &Finish(uint32_t type);

  private:
    std::vector<uint8_t> body_, whole_;
};

}  // namespace capture

#endif
