/* ZymWlanUpdateVndrIes: removes and adds the vendor IEs that the adapter
 * places in its own frames, in one write of "p2p_vndr_ie". */
#include <string.h>

#include "core/bytes.h"
#include "core/library.h"
#include "core/memory.h"
#include "core/status.h"
#include "ie/vendor_ie.h"
#include "transport/variables.h"

/* Frame flags that each class allows; class 0 is refused before the table
 * is read. */
static const uint32_t kAllowedFrameFlags[] = {0, 0x37u, 0x1FFu};
// Must equal the number of rows in kAllowedFrameFlags, because the class check in
// ValidateVendorIes uses it as the bound for indexing that table.
enum : uint32_t {
    kVendorIeClassCount = 3u
};

/* Checks one list; *total receives the sum of its data lengths. */
static ZymWlanStatus ValidateVendorIes(const ZymWlanVendorIe *list, uint32_t count, uint32_t *total)
{
    *total = 0;
    // An empty list is valid even with a null pointer; its total stays 0.
    if (count == 0)
        return ZymWlanSuccess;
    if (!list)
        return ZymWlanInvalidParameter;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; i++) {
        const ZymWlanVendorIe *ie = &list[i];
        // Comes before the frame flag test, which indexes the table by ieClass.
        if (ie->ieClass == 0 || ie->ieClass >= kVendorIeClassCount)
            return ZymWlanBadIeClass;
        // One allowed bit is enough. For class 1 (0x37), flags 0x48 leave nothing and are refused,
        // while 0x41 passes and PacketFlags later drops the 0x40.
        if ((ie->frameFlags & kAllowedFrameFlags[ie->ieClass]) == 0)
            return ZymWlanBadIeFrameFlags;
        if (ie->dataLength > ZYMWLAN_VENDOR_IE_MAX_DATA)
            return ZymWlanIeTooLong;
        // Pointer and length must agree: null data goes with length 0 only, and a non-null pointer
        // needs at least one byte.
        if ((ie->data == nullptr) != (ie->dataLength == 0))
            return ZymWlanInvalidParameter;
        /* Saturates: a sum this large can never be sent anyway. */
        sum = sum > UINT32_MAX - ie->dataLength ? UINT32_MAX : sum + ie->dataLength;
    }
    *total = sum;
    return ZymWlanSuccess;
}

/* One block's size; 0 for an empty list, which has no block.  Computed
 * wide: a huge count must not wrap around to a small size. */
static uint64_t BlockSize(uint32_t count, uint32_t dataTotal)
{
    if (count == 0)
        return 0;
    // Two items with 5 data bytes between them take 8 + 2 * 9 + 5 = 31 bytes.
    return kVendorIeBlockHeaderSize + (uint64_t)count * kVendorIeItemHeaderSize + dataTotal;
}

static uint32_t PacketFlags(const ZymWlanVendorIe *ie)
{
    // Class 2 flags move up 12 bits, so 0x1FF becomes 0x1FF000 and cannot overlap the low bits
    // that class 1 uses.
    uint32_t flags = ie->frameFlags & kAllowedFrameFlags[ie->ieClass];
    return ie->ieClass == 2 ? flags << kVendorIeClass2Shift : flags;
}

// Expects entries that passed ValidateVendorIes, since PacketFlags indexes by class unchecked.
uint32_t WriteVendorIeBlock(const char *command, const ZymWlanVendorIe *list, uint32_t count,
                            uint8_t *dest, uint32_t space)
{
    if (space < kVendorIeBlockHeaderSize)
        return 0;
    // Copies three letters and the terminating NUL, which fills the four-byte command field.
    memcpy(dest, command, 4);
    StoreLe32(dest + 4, count);
    uint32_t written = kVendorIeBlockHeaderSize;
    for (uint32_t i = 0; i < count; i++) {
        const ZymWlanVendorIe *ie = &list[i];
        uint32_t itemSize = kVendorIeItemHeaderSize + ie->dataLength;
        // written never exceeds space, so the subtraction cannot wrap.
        if (itemSize > space - written)
            break;
        uint8_t *item = dest + written;
        StoreLe32(item, PacketFlags(ie));
        item[4] = 0;
        // The length byte counts the OUI as well as the data: 5 data bytes give 8.
        item[5] = (uint8_t)(ie->dataLength + kVendorIeOuiSize);
        memcpy(item + 6, ie->oui, kVendorIeOuiSize);
        // An item without data has a null pointer, which must not reach memcpy.
        if (ie->dataLength)
            memcpy(item + kVendorIeItemHeaderSize, ie->data, ie->dataLength);
        written += itemSize;
    }
    return written;
}

ZymWlanStatus BuildVendorIeBlocks(const ZymWlanVendorIe *deleteIes, uint32_t deleteCount,
                                  const ZymWlanVendorIe *addIes, uint32_t addCount, uint8_t *buffer,
                                  uint32_t *size)
{
    uint32_t deleteTotal, addTotal;
    ZymWlanStatus status = ValidateVendorIes(deleteIes, deleteCount, &deleteTotal);
    // addTotal is set only when this second check runs, and is read only if both succeed.
    if (status == ZymWlanSuccess)
        status = ValidateVendorIes(addIes, addCount, &addTotal);
    if (status != ZymWlanSuccess)
        return status;

    uint64_t needed = BlockSize(deleteCount, deleteTotal) + BlockSize(addCount, addTotal);
    // *size is 32 bits wide and could not report a larger total.
    if (needed > UINT32_MAX)
        return ZymWlanFailure;
    if (!buffer) {
        *size = (uint32_t)needed;
        return ZymWlanSuccess;
    }
    // On this failure *size keeps the caller's value.
    if (*size < needed)
        return ZymWlanBufferTooSmall;
    uint32_t written = 0;
    // The add block follows directly. One delete without data takes 17 bytes, so the add block
    // starts at offset 17.
    if (deleteCount)
        written = WriteVendorIeBlock("del", deleteIes, deleteCount, buffer, (uint32_t)needed);
    if (addCount)
        written += WriteVendorIeBlock("add", addIes, addCount, buffer + written,
                                      (uint32_t)needed - written);
    *size = (uint32_t)needed;
    return ZymWlanSuccess;
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanUpdateVndrIes(ZymWlanHandle *handle,
                                                               const ZymWlanVendorIe *deleteIes,
                                                               uint32_t deleteCount,
                                                               const ZymWlanVendorIe *addIes,
                                                               uint32_t addCount)
{
    if (!handle)
        return ZymWlanNullArgument;
    uint32_t size = 0;
    // First pass, without a buffer, validates the lists and measures them; nothing is allocated
    // for bad input.
    ZymWlanStatus status = BuildVendorIeBlocks(deleteIes, deleteCount, addIes, addCount, nullptr,
                                               &size);
    if (status != ZymWlanSuccess)
        return status;
    uint8_t *value = (uint8_t *)HeapAllocZeroed(size);
    if (!value)
        return ZymWlanOutOfMemory;
    // The second pass validates again and checks the new total against the allocated size before
    // it writes.
    status = BuildVendorIeBlocks(deleteIes, deleteCount, addIes, addCount, value, &size);
    if (status == ZymWlanSuccess)
        status = ReportResult(WriteVariable(handle->context, "p2p_vndr_ie", value, size));
    HeapFreeBlock(value);
    return status;
}
