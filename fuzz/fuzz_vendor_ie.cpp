/* Vendor IE arrays for ZymWlanUpdateVndrIes: the status and the exact bytes
 * sent to the driver must be those of an independent encoding of the two
 * lists.  Input: the delete and the add count (bit 7: no array), then per IE
 * its class, frame flags (LE16), OUI, data length, a byte whose bit 0 swaps
 * a null data pointer for a non-null one or back, and its data. */
#include "support.h"

using namespace fuzz;

struct Ie {
    ZymWlanVendorIe ie;
    bool hasData;
    std::vector<uint8_t> data; /* dataLength bytes, or one for a pointer with no length */
};

struct List {
    std::vector<Ie> ies;
    std::vector<ZymWlanVendorIe> array;
    uint32_t count = 0;
    bool noArray = false;
};

static List ReadList(Input &in, uint8_t countByte)
{
    List list;
    list.count = countByte & 7;
    list.noArray = (countByte & 0x80) != 0;
    for (uint32_t i = 0; i < list.count; i++) {
        Ie ie = {};
        ie.ie.ieClass = in.Byte() % 4;
        ie.ie.frameFlags = in.Le16();
        for (uint8_t &b : ie.ie.oui)
            b = in.Byte();
        ie.ie.dataLength = in.Byte();
        ie.hasData = (ie.ie.dataLength != 0) != ((in.Byte() & 1) != 0);
        ie.data = in.Take(ie.ie.dataLength);
        ie.data.resize(ie.ie.dataLength ? ie.ie.dataLength : 1);
        list.ies.push_back(std::move(ie));
    }
    for (Ie &ie : list.ies) {
        ie.ie.data = ie.hasData ? ie.data.data() : nullptr;
        list.array.push_back(ie.ie);
    }
    return list;
}

static const ZymWlanVendorIe *ArrayOf(const List &list)
{
    return list.noArray ? nullptr : list.array.data();
}

static ZymWlanStatus Validate(const List &list)
{
    if (list.count == 0)
        return ZymWlanSuccess;
    if (list.noArray)
        return ZymWlanInvalidParameter;
    static const uint32_t allowed[] = {0, 0x37, 0x1FF};
    for (const ZymWlanVendorIe &ie : list.array) {
        if (ie.ieClass != 1 && ie.ieClass != 2)
            return ZymWlanBadIeClass;
        if ((ie.frameFlags & allowed[ie.ieClass]) == 0)
            return ZymWlanBadIeFrameFlags;
        if (ie.dataLength > 252)
            return ZymWlanIeTooLong;
        if ((ie.data == nullptr) != (ie.dataLength == 0))
            return ZymWlanInvalidParameter;
    }
    return ZymWlanSuccess;
}

static void PutLe32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(v >> (8 * i)));
}

static void Block(std::vector<uint8_t> &out, const char *command, const List &list)
{
    if (list.count == 0)
        return;
    out.insert(out.end(), command, command + 4);
    PutLe32(out, list.count);
    for (const ZymWlanVendorIe &ie : list.array) {
        PutLe32(out, ie.ieClass == 1 ? (ie.frameFlags & 0x37) : (ie.frameFlags & 0x1FF) << 12);
        out.push_back(0);
        out.push_back((uint8_t)(ie.dataLength + 3));
        out.insert(out.end(), ie.oui, ie.oui + 3);
        out.insert(out.end(), ie.data, ie.data + ie.dataLength);
    }
}

/* The driver variable set request: its header, the name, a NUL, the value. */
static std::vector<uint8_t> ExpectedRequest(const List &deletes, const List &adds)
{
    std::vector<uint8_t> request;
    PutLe32(request, 0xFFFEDA3Eu);
    PutLe32(request, 0xABADCEDEu);
    PutLe32(request, 0xFFE41527u);
    static const char name[] = "p2p_vndr_ie";
    request.insert(request.end(), name, name + sizeof name);
    Block(request, "del", deletes);
    Block(request, "add", adds);
    return request;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static uint32_t runs;
    if (++runs % 4096 == 0)
        zymsim_reset(); /* forgets the vendor IEs in force */
    ZymWlanHandle *handle = Handle();
    Input in(bytes, size);
    uint8_t deleteCount = in.Byte(), addCount = in.Byte();
    List deletes = ReadList(in, deleteCount);
    List adds = ReadList(in, addCount);

    ZymWlanStatus expected = Validate(deletes);
    if (expected == ZymWlanSuccess)
        expected = Validate(adds);
    std::vector<uint8_t> request;
    if (expected == ZymWlanSuccess) {
        request = ExpectedRequest(deletes, adds);
        if (request.size() > 12 + 512)
            expected = ZymWlanFailure;
    }

    zymsim_trace_clear();
    ZymWlanStatus status = ZymWlanUpdateVndrIes(handle, ArrayOf(deletes), deletes.count,
                                                ArrayOf(adds), adds.count);
    FUZZ_CHECK(status == expected);
    ZymSimExchange exchange;
    if (status != ZymWlanSuccess) {
        FUZZ_CHECK(zymsim_trace_count() == 0);
        return 0;
    }
    FUZZ_CHECK(zymsim_trace_count() == 1 && zymsim_trace_get(0, &exchange) == 0);
    FUZZ_CHECK(exchange.inSize == request.size());
    FUZZ_CHECK(std::memcmp(exchange.request, request.data(), request.size()) == 0);
    return 0;
}
