/* The tool's recording reader and the scenario made from a recording: the
 * sizes a file claims cost no memory, the zeros a recording leaves out come
 * back where a scenario takes them, and no more than the cap of them. */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "capture/recording.h"
#include "capture_bytes.h"
#include "commands/scenario_recording.h"

namespace {

using namespace capturetest;
using capture::RecordedControl;
using capture::Recording;

const uint32_t kGet = 0xFFFEDA3F, kVariableGet = 0xFFE41526, kMarker = 0xABADCEDE;
const uint32_t kDeviceList = 0x0E050106;
const uint32_t kSixteenMiB = 16u << 20;

/* A driver-dialogue block: the record header, then a WlanIhvControl body. */
Bytes ControlBlock(uint32_t number, uint32_t inSize, uint32_t outSize, uint32_t returned,
                   const Bytes &request, const Bytes &reply)
{
    Bytes body = Order(false);
    for (int i = 0; i < 16; i++)
        body.U8(0x11);
    body.U32(1).U32(inSize).U32(outSize).U32(0).U32(returned);
    body.U32((uint32_t)request.size()).U32((uint32_t)reply.size()).Add(request).Add(reply);
    Bytes record = Order(false).U8(1).U8(1).U16(16).U32(number).U32(7).U32((uint32_t)body.size());
    return Enhanced(false, 1, number, record.Add(body));
}

Bytes RecordingFile(const std::vector<Bytes> &blocks)
{
    Bytes file = Section(false);
    file.Add(Interface(false, 105)).Add(Interface(false, 147));
    for (const Bytes &block : blocks)
        file.Add(block);
    return file;
}

bool Read(const Bytes &file, Recording &recording, std::string &error)
{
    std::FILE *f = FileOf(file);
    bool read = capture::ReadRecording(f, recording, error);
    std::fclose(f);
    return read;
}

struct Converted {
    bool ok = false;
    std::string error;
    nlohmann::json scenario;
};

Converted Convert(const Recording &recording, bool anonymize = false)
{
    Converted out;
    std::string text, notes;
    out.ok = cli::ScenarioFromRecording(recording, anonymize, text, notes, out.error);
    if (out.ok)
        out.scenario = nlohmann::json::parse(text);
    return out;
}

RecordedControl Control(const Bytes &request, uint32_t inSize, const Bytes &reply, uint32_t outSize,
                        uint32_t returned)
{
    RecordedControl c;
    c.type = 1;
    c.returned = returned;
    c.request = {request, inSize};
    c.reply = {reply, outSize};
    return c;
}

/* A read of variable `name`, its reply's value after the 16-byte header. */
RecordedControl VariableRead(const std::string &name, const Bytes &reply, uint32_t returned,
                             uint32_t inSize = 64)
{
    Bytes request = Order(false).U32(kGet).U32(kVariableGet).U32(0).U32(0);
    for (char c : name)
        request.U8((uint8_t)c);
    return Control(request, inSize, reply, 64, returned);
}

/* A device-list get whose reply holds `records` (recorded) in a list of
 * `listLength` bytes and `count` records, `returned` bytes in all. */
RecordedControl DeviceListRead(const Bytes &records, uint32_t listLength, uint32_t count,
                               uint32_t returned)
{
    Bytes request =
        Order(false).U32(kGet).U32(0).U32(kMarker).U32(24).U32(kDeviceList).U32(0).U32(0);
    Bytes reply = Order(false);
    for (int i = 0; i < 28; i++)
        reply.U8(0);
    reply.U32(0).U32(listLength).U32(count).Add(records);
    return Control(request, (uint32_t)request.size(), reply, returned, returned);
}

/* A 96-byte device record of `address`, block 1 at 96 of `length1` bytes,
 * of which `recorded1` are recorded (0xB1) and the rest left out. */
Bytes DeviceRecord(uint8_t address, uint32_t length1, uint32_t recorded1)
{
    Bytes r = Order(false);
    for (int i = 0; i < 16; i++)
        r.U8(0);
    r.Add({0x02, 0, 0, 0, 0, address});
    while (r.size() < 76)
        r.U8(0);
    r.U32(96).U32(length1).U32(96).U32(0);
    while (r.size() < 96)
        r.U8(0);
    for (uint32_t i = 0; i < recorded1; i++)
        r.U8(0xB1);
    return r;
}

TEST(Recording, ClaimedSizesCostNoMemory)
{
    /* The file that once took gigabytes: every record claims 16 MiB in and
     * out and records nothing of either. */
    std::vector<Bytes> blocks;
    for (uint32_t i = 1; i <= 1000; i++)
        blocks.push_back(ControlBlock(i, kSixteenMiB, kSixteenMiB, kSixteenMiB, {}, {}));
    Recording recording;
    std::string error;
    ASSERT_TRUE(Read(RecordingFile(blocks), recording, error)) << error;
    ASSERT_EQ(recording.controls.size(), 1000u);
    for (const RecordedControl &c : recording.controls) {
        EXPECT_EQ(c.request.size, kSixteenMiB);
        EXPECT_EQ(c.reply.size, kSixteenMiB);
        EXPECT_EQ(c.request.recorded.capacity() + c.reply.recorded.capacity(), 0u);
    }
    Converted converted = Convert(recording);
    ASSERT_TRUE(converted.ok) << converted.error;
    EXPECT_TRUE(converted.scenario["peers"].empty());

    /* One byte over the largest buffer is refused. */
    blocks = {ControlBlock(1, kSixteenMiB + 1, 0, 0, {}, {})};
    EXPECT_FALSE(Read(RecordingFile(blocks), recording, error));
    EXPECT_NE(error.find("lengths do not fit"), std::string::npos) << error;
}

TEST(Recording, LeftOutZerosAreReadBackAtEveryBoundary)
{
    /* Index 0x0201 after the 16-byte header: its high bytes may be left out. */
    Bytes header = Order(false).U32(0).U32(0).U32(0).U32(0);
    struct Case {
        uint32_t recorded, returned;
        int64_t index; /* -1: none (fewer than 4 bytes returned) */
    } cases[] = {{18, 20, 0x201}, {19, 20, 0x201}, {20, 20, 0x201},
                 {18, 19, -1},    {18, 64, 0x201}, {18, 65, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE("recorded " + std::to_string(c.recorded) + ", returned " +
                     std::to_string(c.returned));
        Bytes reply = header;
        reply.Add({0x01, 0x02, 0, 0});
        reply.resize(c.recorded);
        Recording recording;
        recording.controls.push_back(VariableRead("p2p_dev", reply, c.returned));
        Converted converted = Convert(recording);
        ASSERT_TRUE(converted.ok) << converted.error;
        const nlohmann::json &adapter = converted.scenario["adapter"];
        if (c.index < 0)
            EXPECT_FALSE(adapter.contains("p2pDeviceIndex"));
        else
            EXPECT_EQ(adapter["p2pDeviceIndex"], c.index);
    }
}

TEST(Recording, AVariableNameEndsAtItsNulRecordedOrLeftOut)
{
    /* "p2p_dev" is 7 bytes after the 16-byte header; its NUL is left out. */
    Bytes reply = Order(false).U32(0).U32(0).U32(0).U32(0).U32(5);
    for (uint32_t inSize : {23u, 24u}) {
        SCOPED_TRACE(inSize);
        Recording recording;
        recording.controls.push_back(VariableRead("p2p_dev", reply, 20, inSize));
        Converted converted = Convert(recording);
        ASSERT_TRUE(converted.ok) << converted.error;
        EXPECT_EQ(converted.scenario["adapter"].contains("p2pDeviceIndex"), inSize == 24);
    }
}

TEST(Recording, AVersionThatIsNotUtf8StillMakesJson)
{
    Bytes reply = Order(false).U32(0).U32(0).U32(0).U32(0).Add({'z', 'y', 'm', 0xA0, '7'});
    Recording recording;
    recording.controls.push_back(VariableRead("ver", reply, (uint32_t)reply.size()));
    Converted converted = Convert(recording);
    ASSERT_TRUE(converted.ok) << converted.error;
    EXPECT_EQ(converted.scenario["adapter"]["version"], "zym\xEF\xBF\xBD"
                                                        "7");
}

TEST(Recording, RestoredZerosStopAtTheCap)
{
    /* A block of one recorded byte and the rest left out: kMaxRestoredZeros
     * zeros are given back, one more is refused. */
    for (uint64_t zeros : {cli::kMaxRestoredZeros, cli::kMaxRestoredZeros + 1}) {
        SCOPED_TRACE(zeros);
        uint32_t length1 = (uint32_t)zeros + 1, listLength = 96 + length1;
        Recording recording;
        recording.controls.push_back(
            DeviceListRead(DeviceRecord(1, length1, 1), listLength, 1, 28 + 12 + listLength));
        Converted converted = Convert(recording);
        if (zeros > cli::kMaxRestoredZeros) {
            EXPECT_FALSE(converted.ok);
            EXPECT_NE(converted.error.find("more than 16 MiB of the zeros"), std::string::npos)
                << converted.error;
            continue;
        }
        ASSERT_TRUE(converted.ok) << converted.error;
        std::string block1 = converted.scenario["peers"][0]["block1"];
        ASSERT_EQ(block1.size(), 2 * (size_t)length1);
        EXPECT_EQ(block1.substr(0, 4), "b100");
        EXPECT_EQ(block1.find_first_not_of('0', 2), std::string::npos);
    }
}

TEST(Recording, DeviceRecordsPastTheRecordedBytesAreTakenOnce)
{
    /* Two recorded records, then a list that claims a million more of zeros. */
    Bytes records = DeviceRecord(1, 2, 2);
    records.Add(DeviceRecord(2, 2, 2));
    uint32_t listLength = 98 * 2 + 96 * 100000;
    Recording recording;
    recording.controls.push_back(
        DeviceListRead(records, listLength, 1000000, 28 + 12 + listLength));
    Converted converted = Convert(recording);
    ASSERT_TRUE(converted.ok) << converted.error;
    const nlohmann::json &peers = converted.scenario["peers"];
    ASSERT_EQ(peers.size(), 3u);
    EXPECT_EQ(peers[0]["deviceAddress"], "02:00:00:00:00:01");
    EXPECT_EQ(peers[1]["block1"], "b1b1");
    EXPECT_EQ(peers[2]["deviceAddress"], "00:00:00:00:00:00");
    EXPECT_EQ(peers[2]["block1"], "");
}

TEST(Recording, AFrameSentAgainGetsItsShortestGapInWholeMilliseconds)
{
    struct Case {
        int64_t first, second;
        int64_t intervalMs; /* 0: none */
    } cases[] = {
        {0, 2499999, 2},
        {0, 2500000, 3},
        {0, 499999, 1},
        {5, 5, 0},
        {7, 5, 0},
        {INT64_MIN, INT64_MAX, INT64_MAX / 1000000 + 1},
        {INT64_MAX, INT64_MIN, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        Recording recording;
        for (int64_t when : {c.first, c.second}) {
            capture::RecordedFrame frame{when, std::vector<uint8_t>(24, 0)};
            frame.bytes[0] = 0x40;
            recording.frames.push_back(frame);
        }
        Converted converted = Convert(recording);
        ASSERT_TRUE(converted.ok) << converted.error;
        const nlohmann::json &frame = converted.scenario["peers"][0]["frames"][0];
        if (c.intervalMs)
            EXPECT_EQ(frame["intervalMs"], c.intervalMs);
        else
            EXPECT_FALSE(frame.contains("intervalMs"));
    }
}

/* A management frame of `subtype` from 02:00:00:00:00:`sender` with `body`. */
capture::RecordedFrame FrameFrom(uint8_t subtype, uint8_t sender, const Bytes &body)
{
    capture::RecordedFrame frame;
    frame.bytes.assign(24, 0);
    frame.bytes[0] = (uint8_t)(subtype << 4);
    frame.bytes[10] = 0x02;
    frame.bytes[15] = sender;
    frame.bytes.insert(frame.bytes.end(), body.begin(), body.end());
    return frame;
}

Bytes WpsNameElement(const std::string &name)
{
    Bytes e = Order(false).U8(221).U8((uint8_t)(8 + name.size())).Add({0x00, 0x50, 0xF2, 0x04});
    e.Add({0x10, 0x11, 0, (uint8_t)name.size()}).Add({name.begin(), name.end()});
    return e;
}

/* A beacon's body: 12 bytes of fixed fields, then the SSID element. */
Bytes BeaconWithSsid(const std::string &ssid)
{
    Bytes body = Order(false);
    body.resize(12, 0);
    return body.U8(0).U8((uint8_t)ssid.size()).Add({ssid.begin(), ssid.end()});
}

TEST(Recording, AnonymizedSsidsTakeTheLongestNameAtEachPlace)
{
    struct Case {
        std::string ssid, anonymized;
    } cases[] = {
        {"DIRECT-ab-TV-C", "DIRECT-ab-Device-2"}, /* not Device-1 and "-C" */
        {"DIRECT-ab-TV", "DIRECT-ab-Device-1"},   /* a name that ends the SSID */
        {"DIRECT-ab-T", "DIRECT-ab-T"},           /* one byte short of a name */
        {"TVTV-C", "Device-1Device-2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ssid);
        Recording recording;
        recording.frames.push_back(FrameFrom(4, 1, WpsNameElement("TV")));
        recording.frames.push_back(FrameFrom(4, 2, WpsNameElement("TV-C")));
        recording.frames.push_back(FrameFrom(8, 3, BeaconWithSsid(c.ssid)));
        Converted converted = Convert(recording, true);
        ASSERT_TRUE(converted.ok) << converted.error;
        std::string body = converted.scenario["peers"][2]["frames"][0]["body"];
        std::string hex;
        for (unsigned char ch : c.anonymized) {
            char cell[3];
            std::snprintf(cell, sizeof cell, "%02x", ch);
            hex += cell;
        }
        EXPECT_EQ(body.substr(28), hex) << body; /* after the fixed fields, id and length */
    }
}

TEST(Recording, AnonymizedAddressesStayDistinctPast65536)
{
    /* A probe request from each of 65,537 senders. */
    Recording recording;
    for (uint32_t i = 0; i <= 0x10000; i++) {
        capture::RecordedFrame frame;
        frame.bytes.assign(24, 0);
        frame.bytes[0] = 0x40;
        for (int b = 0; b < 4; b++)
            frame.bytes[12 + b] = (uint8_t)(i >> (24 - 8 * b));
        recording.frames.push_back(frame);
    }
    Converted converted = Convert(recording, true);
    ASSERT_TRUE(converted.ok) << converted.error;
    std::set<std::string> addresses;
    for (const nlohmann::json &peer : converted.scenario["peers"])
        addresses.insert(peer["deviceAddress"].get<std::string>());
    EXPECT_EQ(addresses.size(), 0x10001u);
    EXPECT_EQ(addresses.count("02:00:5e:11:00:00"), 1u);
}

}  // namespace
