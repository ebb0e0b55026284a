// The decoder's side of scripts/check-decode.
//   decode_fields edges OUT.pcap   writes the edge frames as a pcap (IEEE 802.11
//                                  link type) and prints their names and expected
//                                  differences as JSON
//   decode_fields dump IN.pcap     prints one JSON tree per frame of the capture
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "edge_frames.h"
#include "zymdecode_fields.h"

namespace {

const uint32_t kPcapMagic = 0xa1b2c3d4;
const uint32_t kLinkIeee80211 = 105;

// Writes in the machine's own byte order. The magic number goes out the same way, so a reader such
// as Dump can tell from it whether to swap.
void Put32(std::FILE *f, uint32_t v)
{
    std::fwrite(&v, 4, 1, f);
}
void Put16(std::FILE *f, uint16_t v)
{
    std::fwrite(&v, 2, 1, f);
}

std::string Json(std::string_view s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Appends the field and, by recursion, its children in order, so each call adds one complete JSON
// object to out.
void Tree(const zymdecode::Field &f, std::string &out)
{
    out += "{\"key\":" + Json(f.key) + ",\"value\":" + Json(f.value) + ",\"status\":\"" +
           zymdecode::StatusName(f.status) + "\",\"offset\":" + std::to_string(f.offset) +
           ",\"length\":" + std::to_string(f.length) + ",\"children\":[";
    bool first = true;
    for (const zymdecode::Field &c : f.children()) {
        if (!first)
            out += ',';
        first = false;
        Tree(c, out);
    }
    out += "]}";
}

int WriteEdges(const char *path)
{
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return std::perror(path), 1;
    Put32(f, kPcapMagic);
    Put16(f, 2);
    Put16(f, 4);
    Put32(f, 0);
    Put32(f, 0);
    Put32(f, 65535);
    Put32(f, kLinkIeee80211);
    std::printf("[");
    uint32_t second = 0;
    for (const zymtest::EdgeFrame &e : zymtest::EdgeFrames()) {
        // The counter gives each record its own timestamp, from 1 second up, and further down it
        // also tells the first JSON entry, which takes no comma before it.
        Put32(f, ++second);
        Put32(f, 0);
        Put32(f, uint32_t(e.bytes.size()));
        // The original length may exceed the stored one: a frame with originalSize set reads as
        // cut by the capture, one with zero there as complete at the size it has.
        Put32(f, uint32_t(e.originalSize ? e.originalSize : e.bytes.size()));
        std::fwrite(e.bytes.data(), 1, e.bytes.size(), f);
        std::printf("%s{\"name\":%s,\"differs\":%s}", second > 1 ? ",\n" : "", Json(e.name).c_str(),
                    e.differs ? Json(e.differs).c_str() : "null");
    }
    std::printf("]\n");
    // fclose writes out what is still buffered, so its result decides the exit status.
    return std::fclose(f) == 0 ? 0 : 1;
}

uint32_t Get32(const uint8_t *p, bool swap)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return swap ? __builtin_bswap32(v) : v;
}

int Dump(const char *path)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return std::perror(path), 1;
    uint8_t header[24];
    if (std::fread(header, 1, 24, f) != 24)
        return std::fprintf(stderr, "%s: no pcap header\n", path), 1;
    uint32_t magic = Get32(header, false);
    // A byte-swapped magic means the file was written in the other byte order, and the header
    // numbers read from here on are swapped too.
    bool swap = magic == __builtin_bswap32(kPcapMagic);
    if (!swap && magic != kPcapMagic)
        return std::fprintf(stderr, "%s: not a pcap file\n", path), 1;
    if (Get32(header + 20, swap) != kLinkIeee80211)
        return std::fprintf(stderr, "%s: link type is not IEEE 802.11\n", path), 1;
    uint8_t record[16];
    std::vector<uint8_t> frame;
    while (std::fread(record, 1, 16, f) == 16) {
        // Takes the captured length at offset 8, not the original one at offset 12, so a frame cut
        // by the capture and the same bytes stored as a whole frame dump alike.
        uint32_t size = Get32(record + 8, swap);
        // Checked before the resize, so a corrupt length cannot ask for a buffer of up to 4 GiB.
        if (size > 65535)
            return std::fprintf(stderr, "%s: record too large\n", path), 1;
        frame.resize(size);
        if (std::fread(frame.data(), 1, size, f) != size)
            return std::fprintf(stderr, "%s: cut short\n", path), 1;
        zymdecode::Tree tree = zymdecode::DecodeFrame(frame.data(), frame.size());
        std::string out = "{\"summary\":" + Json(zymdecode::FrameSummary(tree)) + ",\"tree\":";
        Tree(tree.root(), out);
        std::printf("%s}\n", out.c_str());
    }
    std::fclose(f);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "edges") == 0)
        return WriteEdges(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0)
        return Dump(argv[2]);
    std::fprintf(stderr, "usage: decode_fields edges OUT.pcap | dump IN.pcap\n");
    return 2;
}
