#include "recording_file.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "recording_format.h"

namespace zymtest {

using namespace zymrec;

static void PutLe16(Bytes &out, uint16_t v)
{
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

Bytes Block(uint32_t type, const Bytes &body)
{
    Bytes out;
    uint32_t length = kBlockMinSize + Padded4((uint32_t)body.size());
    PutLe32(out, type);
    PutLe32(out, length);
    out.insert(out.end(), body.begin(), body.end());
    out.resize(length - 4, 0);
    PutLe32(out, length);
    return out;
}

Bytes SectionHeader()
{
    Bytes body;
    PutLe32(body, kByteOrderMagic);
    PutLe16(body, 1);
    PutLe16(body, 0);
    PutLe32(body, 0xFFFFFFFF);
    PutLe32(body, 0xFFFFFFFF);
    return Block(kBlockSectionHeader, body);
}

Bytes Interface(uint16_t linkType)
{
    Bytes body;
    PutLe16(body, linkType);
    PutLe16(body, 0);
    PutLe32(body, 0);
    return Block(kBlockInterface, body);
}

Bytes Packet(uint32_t interfaceId, const Bytes &data, uint32_t captured, uint64_t time)
{
    Bytes body;
    PutLe32(body, interfaceId);
    PutLe32(body, (uint32_t)(time >> 32));
    PutLe32(body, (uint32_t)time);
    PutLe32(body, captured);
    PutLe32(body, captured);
    body.insert(body.end(), data.begin(), data.end());
    return Block(kBlockEnhancedPacket, body);
}

Bytes Dialogue(uint8_t version, uint8_t kind, uint16_t headerLength, const Bytes &body,
               uint32_t bodyLength)
{
    // The header written is always 16 bytes (1 + 1 + 2 + 4 + 4 + 4), whatever `headerLength` says.
    Bytes out = {version, kind};
    PutLe16(out, headerLength);
    PutLe32(out, 1);
    PutLe32(out, 7);
    PutLe32(out, bodyLength);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes File(const std::vector<Bytes> &blocks)
{
    Bytes out = SectionHeader();
    Bytes frames = Interface(kLinkIeee80211), dialogue = Interface(kLinkUser0);
    out.insert(out.end(), frames.begin(), frames.end());
    out.insert(out.end(), dialogue.begin(), dialogue.end());
    for (const Bytes &b : blocks)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

Bytes DialoguePacket(uint8_t kind, const Bytes &body, uint64_t time)
{
    Bytes record = Dialogue(kRecordVersion, kind, kRecordHeaderSize, body, (uint32_t)body.size());
    return Packet(kInterfaceDialogue, record, (uint32_t)record.size(), time);
}

Bytes ControlBody(uint32_t type, const Bytes &request, uint32_t result, const Bytes &reply)
{
    Bytes body = AdapterGuidBytes();
    uint32_t size = (uint32_t)request.size();
    // Seven words, 28 bytes, follow the 16 of the GUID, so the request starts at 44 and the reply
    // directly after it.
    for (uint32_t word :
         {type, size, size, result, (uint32_t)reply.size(), size, (uint32_t)reply.size()})
        PutLe32(body, word);
    body.insert(body.end(), request.begin(), request.end());
    body.insert(body.end(), reply.begin(), reply.end());
    return body;
}

Bytes NotificationBody(uint32_t source, uint32_t code, const Bytes &data)
{
    Bytes body = AdapterGuidBytes();
    for (uint32_t word : {source, code, (uint32_t)data.size()})
        PutLe32(body, word);
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

bool WriteFile(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
    return out.good();
}

}  // namespace zymtest

std::string zymtest::TempPath(const std::string &name)
{
#ifdef _WIN32
    int pid = _getpid();
#else
    int pid = getpid();
#endif
    static std::atomic<unsigned> next{0};
    std::error_code ignored;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ignored);
    std::string file = "zymtest-" + std::to_string(pid) + "-" + std::to_string(++next) + "-" + name;
    return (folder / file).string();
}
