/* The scenario made from a recording: the sizes a file claims cost no
 * memory, the zeros a recording leaves out come back where a scenario
 * takes them, and no more than the cap of them. */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "recording_file.h"
#include "from_recording/scene.h"

namespace {

using namespace zymtest;
using zymsim::DialogueRecord;
using zymsim::Recording;

const uint32_t kGet = 0xFFFEDA3F, kVariableGet = 0xFFE41526, kMarker = 0xABADCEDE;
const uint32_t kDeviceList = 0x0E050106;
const uint32_t kSixteenMiB = 16u << 20;

void PutText(Bytes &out, const std::string &text)
{
    out.insert(out.end(), text.begin(), text.end());
}

/* A driver WlanIhvControl record: its request and reply as recorded, in a
 * buffer of `inSize` and `outSize` bytes. */
DialogueRecord Control(const Bytes &request, uint32_t inSize, const Bytes &reply, uint32_t outSize,
                       uint32_t returned)
{
    Bytes body(16, 0x11);
    for (uint32_t word :
         {1u, inSize, outSize, 0u, returned, (uint32_t)request.size(), (uint32_t)reply.size()})
        PutLe32(body, word);
    body.insert(body.end(), request.begin(), request.end());
    body.insert(body.end(), reply.begin(), reply.end());
    return DialogueRecord{0, zymsim::kRecordControl, 1, 7, body};
}

struct Converted {
    bool ok = false;
    std::string error;
    nlohmann::json scenario;
};

Converted Convert(const Recording &recording, bool anonymize = false)
{
    Converted out;
    zymsim::Scene scene;
    out.ok = zymsim::SceneFromRecording(recording, &scene, &out.error);
    if (!out.ok)
        return out;
    if (anonymize)
        zymsim::AnonymizeScene(scene);
    out.scenario = nlohmann::json::parse(zymsim::SceneJson(scene));
    return out;
}

/* A read of variable `name`, its reply's value after the 16-byte header. */
DialogueRecord VariableRead(const std::string &name, const Bytes &reply, uint32_t returned,
                            uint32_t inSize = 64)
{
    Bytes request;
    for (uint32_t word : {kGet, kVariableGet, 0u, 0u})
        PutLe32(request, word);
    PutText(request, name);
    return Control(request, inSize, reply, 64, returned);
}

/* A device-list get whose reply holds `records` (recorded) in a list of
 * `listLength` bytes and `count` records, `returned` bytes in all. */
DialogueRecord DeviceListRead(const Bytes &records, uint32_t listLength, uint32_t count,
                              uint32_t returned)
{
    Bytes request;
    for (uint32_t word : {kGet, 0u, kMarker, 24u, kDeviceList, 0u, 0u})
        PutLe32(request, word);
    Bytes reply(28, 0);
    for (uint32_t word : {0u, listLength, count})
        PutLe32(reply, word);
    reply.insert(reply.end(), records.begin(), records.end());
    return Control(request, (uint32_t)request.size(), reply, returned, returned);
}

/* A 96-byte device record of `address`, block 1 at 96 of `length1` bytes,
 * of which `recorded1` are recorded (0xB1) and the rest left out. */
Bytes DeviceRecord(uint8_t address, uint32_t length1, uint32_t recorded1)
{
    Bytes r(16, 0);
    r.insert(r.end(), {0x02, 0, 0, 0, 0, address});
    r.resize(76, 0);
    for (uint32_t word : {96u, length1, 96u, 0u})
        PutLe32(r, word);
    r.resize(96, 0);
    r.resize(96 + recorded1, 0xB1);
    return r;
}

std::string Converts(const Bytes &file, std::string *notes = nullptr)
{
    std::string text, ignored, error;
    bool ok = zymsim::ScenarioFromRecording(file.data(), file.size(), zymsim::ScenarioOptions(),
                                            &text, notes ? notes : &ignored, &error);
    return ok ? "" : error;
}

}  // namespace

TEST(RecordingScenario, ClaimedSizesCostNoMemory)
{
    /* The file that once took gigabytes: every record claims 16 MiB in and
     * out and records nothing of either. */
    std::vector<Bytes> blocks;
    for (uint32_t i = 1; i <= 1000; i++) {
        DialogueRecord r = Control({}, kSixteenMiB, {}, kSixteenMiB, kSixteenMiB);
        blocks.push_back(DialoguePacket(r.kind, r.body, i));
    }
    std::string notes;
    EXPECT_EQ(Converts(File(blocks), &notes), "");
    EXPECT_NE(notes.find("no peers"), std::string::npos) << notes;

    /* One byte over the largest buffer is refused. */
    Recording recording;
    recording.records = {Control({}, kSixteenMiB + 1, {}, 0, 0)};
    Converted converted = Convert(recording);
    EXPECT_FALSE(converted.ok);
    EXPECT_NE(converted.error.find("size over"), std::string::npos) << converted.error;
}

TEST(RecordingScenario, WhatIsNoRecordingOfTheLibraryIsRefused)
{
    const struct {
        Bytes file;
        const char *error;
    } cases[] = {
        {Bytes(), "empty"},
        {HexBytes("d4c3b2a1020004000000000000000000ffff000069000000"), "classic pcap"},
        {HexBytes("a1b2c3d4000200040000000000000000"), "classic pcap"},
        {HexBytes("0a0d0d0a"), "not a pcapng file"},
        {File({}), "no driver dialogue"},
    };
    for (const auto &c : cases)
        EXPECT_NE(Converts(c.file).find(c.error), std::string::npos) << c.error;
}

TEST(RecordingScenario, LeftOutZerosAreReadBackAtEveryBoundary)
{
    /* Index 0x0201 after the 16-byte header: its high bytes may be left out. */
    struct Case {
        uint32_t recorded, returned;
        int64_t index; /* -1: none (fewer than 4 bytes returned) */
    } cases[] = {{18, 20, 0x201}, {19, 20, 0x201}, {20, 20, 0x201},
                 {18, 19, -1},    {18, 64, 0x201}, {18, 65, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE("recorded " + std::to_string(c.recorded) + ", returned " +
                     std::to_string(c.returned));
        Bytes reply(16, 0);
        reply.insert(reply.end(), {0x01, 0x02, 0, 0});
        reply.resize(c.recorded);
        Recording recording;
        recording.records.push_back(VariableRead("p2p_dev", reply, c.returned));
        Converted converted = Convert(recording);
        ASSERT_TRUE(converted.ok) << converted.error;
        const nlohmann::json &adapter = converted.scenario["adapter"];
        if (c.index < 0)
            EXPECT_FALSE(adapter.contains("p2pDeviceIndex"));
        else
            EXPECT_EQ(adapter["p2pDeviceIndex"], c.index);
    }
}

TEST(RecordingScenario, AVariableNameEndsAtItsNulRecordedOrLeftOut)
{
    /* "p2p_dev" is 7 bytes after the 16-byte header; its NUL is left out. */
    Bytes reply(16, 0);
    PutLe32(reply, 5);
    for (uint32_t inSize : {23u, 24u}) {
        SCOPED_TRACE(inSize);
        Recording recording;
        recording.records.push_back(VariableRead("p2p_dev", reply, 20, inSize));
        Converted converted = Convert(recording);
        ASSERT_TRUE(converted.ok) << converted.error;
        EXPECT_EQ(converted.scenario["adapter"].contains("p2pDeviceIndex"), inSize == 24);
    }
}

TEST(RecordingScenario, AVersionThatIsNotUtf8StillMakesJson)
{
    Bytes reply(16, 0);
    reply.insert(reply.end(), {'z', 'y', 'm', 0xA0, '7'});
    Recording recording;
    recording.records.push_back(VariableRead("ver", reply, (uint32_t)reply.size()));
    Converted converted = Convert(recording);
    ASSERT_TRUE(converted.ok) << converted.error;
    EXPECT_EQ(converted.scenario["adapter"]["version"], "zym\xEF\xBF\xBD"
                                                        "7");
}

TEST(RecordingScenario, RestoredZerosStopAtTheCap)
{
    /* Two lists, each a block of one recorded byte and the rest left out:
     * kMaxRestoredZeros zeros in all are given back, one more is refused. */
    const uint32_t half = (uint32_t)(zymsim::kMaxRestoredZeros / 2);
    for (uint32_t extra : {0u, 1u}) {
        SCOPED_TRACE(extra);
        Recording recording;
        for (uint32_t zeros : {half, half + extra}) {
            uint32_t length1 = zeros + 1, listLength = 96 + length1;
            recording.records.push_back(
                DeviceListRead(DeviceRecord((uint8_t)recording.records.size(), length1, 1),
                               listLength, 1, 28 + 12 + listLength));
        }
        Converted converted = Convert(recording);
        if (extra) {
            EXPECT_FALSE(converted.ok);
            EXPECT_NE(converted.error.find("more than 16 MiB of the zeros"), std::string::npos)
                << converted.error;
            continue;
        }
        ASSERT_TRUE(converted.ok) << converted.error;
        std::string block1 = converted.scenario["peers"][1]["block1"];
        ASSERT_EQ(block1.size(), 2 * (size_t)(half + 1));
        EXPECT_EQ(block1.substr(0, 4), "b100");
        EXPECT_EQ(block1.find_first_not_of('0', 2), std::string::npos);
    }
}

TEST(RecordingScenario, DeviceRecordsPastTheRecordedBytesAreTakenOnce)
{
    /* Two recorded records, then a list that claims a million more of zeros. */
    Bytes records = DeviceRecord(1, 2, 2), second = DeviceRecord(2, 2, 2);
    records.insert(records.end(), second.begin(), second.end());
    uint32_t listLength = 98 * 2 + 96 * 100000;
    Recording recording;
    recording.records.push_back(DeviceListRead(records, listLength, 1000000, 28 + 12 + listLength));
    Converted converted = Convert(recording);
    ASSERT_TRUE(converted.ok) << converted.error;
    const nlohmann::json &peers = converted.scenario["peers"];
    ASSERT_EQ(peers.size(), 3u);
    EXPECT_EQ(peers[0]["deviceAddress"], "02:00:00:00:00:01");
    EXPECT_EQ(peers[1]["block1"], "b1b1");
    EXPECT_EQ(peers[2]["deviceAddress"], "00:00:00:00:00:00");
    EXPECT_EQ(peers[2]["block1"], "");
}

TEST(RecordingScenario, AFrameSentAgainGetsItsShortestGapInWholeMilliseconds)
{
    struct Case {
        uint64_t first, second; /* microseconds */
        uint64_t intervalMs;    /* 0: none */
    } cases[] = {
        {0, 2499, 2},       {0, 2500, 3}, {0, 499, 1},
        {5, 5, 0},          {7, 5, 0},    {0, UINT64_MAX, UINT64_MAX / 1000 + 1},
        {UINT64_MAX, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        Recording recording;
        for (uint64_t when : {c.first, c.second}) {
            zymsim::RecordedFrame frame{when, std::vector<uint8_t>(24, 0)};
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

namespace {

/* A management frame of `subtype` from 02:00:00:00:00:`sender` with `body`. */
zymsim::RecordedFrame FrameFrom(uint8_t subtype, uint8_t sender, const Bytes &body)
{
    zymsim::RecordedFrame frame{1000, std::vector<uint8_t>(24, 0)};
    frame.bytes[0] = (uint8_t)(subtype << 4);
    frame.bytes[10] = 0x02;
    frame.bytes[15] = sender;
    frame.bytes.insert(frame.bytes.end(), body.begin(), body.end());
    return frame;
}

Bytes WpsNameElement(const std::string &name)
{
    Bytes e = {221, (uint8_t)(8 + name.size()), 0x00, 0x50, 0xF2, 0x04};
    e.insert(e.end(), {0x10, 0x11, 0, (uint8_t)name.size()});
    PutText(e, name);
    return e;
}

/* A beacon's body: 12 bytes of fixed fields, then the SSID element. */
Bytes BeaconWithSsid(const std::string &ssid)
{
    Bytes body(12, 0);
    body.insert(body.end(), {0, (uint8_t)ssid.size()});
    PutText(body, ssid);
    return body;
}

}  // namespace

TEST(RecordingScenario, AnonymizedSsidsTakeTheLongestNameAtEachPlace)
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

TEST(RecordingScenario, AnonymizedAddressesStayDistinctPast65536)
{
    /* A probe request from each of 65,537 senders. */
    Recording recording;
    for (uint32_t i = 0; i <= 0x10000; i++) {
        zymsim::RecordedFrame frame{1000, std::vector<uint8_t>(24, 0)};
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

namespace {

Bytes WpsElement(const std::vector<std::pair<uint16_t, Bytes>> &attributes)
{
    Bytes data = {0x00, 0x50, 0xF2, 0x04};
    for (const auto &a : attributes) {
        data.insert(data.end(),
                    {(uint8_t)(a.first >> 8), (uint8_t)a.first, 0, (uint8_t)a.second.size()});
        data.insert(data.end(), a.second.begin(), a.second.end());
    }
    Bytes e = {221, (uint8_t)data.size()};
    e.insert(e.end(), data.begin(), data.end());
    return e;
}

std::string HexOf(const std::string &text)
{
    return zymsim::FormatHex((const uint8_t *)text.data(), text.size());
}

}  // namespace

TEST(RecordingScenario, AnonymizedWpsSerialModelNumberAndUuidAreReplacedAlike)
{
    const Bytes uuid = HexBytes("6b9a3c10a1b24c5d8e7f001122334455");
    Bytes wps = WpsElement({{0x1042, {'S', 'N', '4', '2', '7', '7'}},
                            {0x1024, {'X', '1', '0', '0'}},
                            {0x1047, uuid},
                            {0x1023, {'T', 'V'}}});
    Recording recording;
    recording.frames.push_back(FrameFrom(4, 1, wps));
    recording.frames.push_back(FrameFrom(4, 2, wps));
    Converted converted = Convert(recording, true);
    ASSERT_TRUE(converted.ok) << converted.error;
    std::string first = converted.scenario["peers"][0]["frames"][0]["body"];
    std::string second = converted.scenario["peers"][1]["frames"][0]["body"];
    EXPECT_EQ(first, second);
    for (const std::string &original :
         {HexOf("SN4277"), HexOf("X100"), zymsim::FormatHex(uuid.data(), uuid.size())})
        EXPECT_EQ(first.find(original), std::string::npos) << original;
    EXPECT_NE(first.find(HexOf("Serial-")), std::string::npos) << first;
    EXPECT_NE(first.find("1023"
                         "0002" +
                         HexOf("TV")),
              std::string::npos)
        << "the model name stays";
}

namespace {

/* A P2P device info attribute naming the device, split over two vendor
 * elements after `cut` bytes of the attribute stream (its name from 24). */
Bytes SplitDeviceInfo(const std::string &name, size_t cut)
{
    Bytes info(6, 0x02);
    info.insert(info.end(),
                {0x01, 0x88, 0, 7, 0, 0x50, 0xF2, 0x04, 0, 1, 0}); /* pdt, no secondary */
    info.insert(info.end(), {0x10, 0x11, 0, (uint8_t)name.size()});
    PutText(info, name);
    Bytes stream = {13, (uint8_t)info.size(), 0};
    stream.insert(stream.end(), info.begin(), info.end());
    cut = std::min(cut, stream.size());
    Bytes body(12, 0);
    for (const Bytes &part :
         {Bytes(stream.begin(), stream.begin() + cut), Bytes(stream.begin() + cut, stream.end())}) {
        body.insert(body.end(), {221, (uint8_t)(4 + part.size()), 0x50, 0x6F, 0x9A, 0x09});
        body.insert(body.end(), part.begin(), part.end());
    }
    return body;
}

std::string Verified(const Recording &recording)
{
    zymsim::Scene scene;
    std::string error;
    EXPECT_TRUE(zymsim::SceneFromRecording(recording, &scene, &error)) << error;
    std::vector<Bytes> originals = zymsim::SceneOriginals(scene);
    zymsim::AnonymizeScene(scene);
    return zymsim::FindOriginal(zymsim::SceneJson(scene), originals);
}

}  // namespace

namespace {

/* The P2P attributes of a probe response body, joined across its elements. */
Bytes JoinedP2p(const Bytes &body)
{
    Bytes out;
    for (size_t at = 12; at + 2 <= body.size(); at += 2 + body[at + 1])
        if (body[at] == 221 && body[at + 1] >= 4 && body[at + 2] == 0x50)
            out.insert(out.end(), body.begin() + at + 6, body.begin() + at + 2 + body[at + 1]);
    return out;
}

}  // namespace

TEST(RecordingScenario, ANameSplitAcrossIesIsReplacedWholeAndCutAgain)
{
    const Bytes name = {'A', 'n', 'n', 'a', '\'', 's', ' ', 'T', 'V'};
    for (size_t cut : {SIZE_MAX, (size_t)27, (size_t)10}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        Recording recording;
        recording.frames.push_back(FrameFrom(5, 1, SplitDeviceInfo("Anna's TV", cut)));
        zymsim::Scene scene;
        std::string error;
        ASSERT_TRUE(zymsim::SceneFromRecording(recording, &scene, &error)) << error;
        std::vector<Bytes> originals = zymsim::SceneOriginals(scene);
        EXPECT_EQ(std::count(originals.begin(), originals.end(), name), 1);
        zymsim::AnonymizeScene(scene);
        EXPECT_EQ(zymsim::FindOriginal(zymsim::SceneJson(scene), originals), "");
        const Bytes &body = scene.peers[0].frames[0].body;
        EXPECT_EQ(std::count(body.begin() + 12, body.end(), 221), 2) << "two elements still";
        Bytes joined = JoinedP2p(body);
        std::string hex = zymsim::FormatHex(joined.data(), joined.size());
        EXPECT_NE(hex.find(HexOf("Device-1")), std::string::npos) << hex;
    }
}

TEST(RecordingScenario, ANameSplitAcrossIeListEntriesIsReplacedWhole)
{
    /* The same stream as two entries of the IE list of one frame mask. */
    Bytes body = SplitDeviceInfo("Anna's TV", 27);
    zymsim::Scene scene;
    scene.peers.emplace_back();
    scene.peers[0].deviceAddress = {2, 0, 0, 0, 0, 1};
    scene.peers[0].ies.emplace();
    for (size_t at = 12; at < body.size(); at += 2 + body[at + 1])
        scene.peers[0].ies->push_back(zymsim::SceneIe{
            221, 0x10, Bytes(body.begin() + at + 2, body.begin() + at + 2 + body[at + 1])});
    std::vector<Bytes> originals = zymsim::SceneOriginals(scene);
    zymsim::AnonymizeScene(scene);
    EXPECT_EQ(zymsim::FindOriginal(zymsim::SceneJson(scene), originals), "");
    ASSERT_EQ(scene.peers[0].ies->size(), 2u);
    Bytes joined;
    for (const zymsim::SceneIe &ie : *scene.peers[0].ies)
        joined.insert(joined.end(), ie.data.begin() + 4, ie.data.end());
    std::string hex = zymsim::FormatHex(joined.data(), joined.size());
    EXPECT_NE(hex.find(HexOf("Device-1")), std::string::npos) << hex;
}

TEST(RecordingScenario, TheCheckLooksForValuesOfThreeBytesOrMore)
{
    for (const std::string name : {"Ann", "An"}) {
        SCOPED_TRACE(name);
        Recording recording;
        recording.frames.push_back(FrameFrom(4, 1, WpsNameElement(name)));
        zymsim::Scene scene;
        std::string error;
        ASSERT_TRUE(zymsim::SceneFromRecording(recording, &scene, &error)) << error;
        std::vector<Bytes> originals = zymsim::SceneOriginals(scene);
        EXPECT_EQ(std::count(originals.begin(), originals.end(), Bytes(name.begin(), name.end())),
                  name.size() >= 3 ? 1 : 0);
    }
}

TEST(RecordingScenario, TheCheckFindsAnAddressLeftInAnyBlock)
{
    /* An address that no device record names is no original: a peer's is. */
    Recording recording;
    Bytes records = DeviceRecord(1, 6, 0);
    records.insert(records.end(), {0x02, 0, 0, 0, 0, 1});
    recording.records.push_back(DeviceListRead(records, 102, 1, 28 + 12 + 102));
    EXPECT_EQ(Verified(recording), "");
    zymsim::Scene scene;
    std::string error;
    ASSERT_TRUE(zymsim::SceneFromRecording(recording, &scene, &error)) << error;
    std::vector<Bytes> originals = zymsim::SceneOriginals(scene);
    std::string text = zymsim::SceneJson(scene); /* not anonymized */
    EXPECT_EQ(zymsim::FindOriginal(text, originals), "020000000001");
}

TEST(RecordingScenario, TheCheckReadsNoFrameBodyShorterThanItsFixedFields)
{
    /* A beacon or probe response has 12 bytes of fixed fields before its
     * elements; a recorded body may be shorter than that. */
    for (uint8_t subtype : {8, 5})
        for (size_t length : {0, 1, 10, 11, 12, 13}) {
            SCOPED_TRACE(std::to_string(subtype) + ": " + std::to_string(length) + " bytes");
            Recording recording;
            recording.frames.push_back(FrameFrom(subtype, 1, Bytes(length, 0)));
            zymsim::Scene scene;
            std::string error;
            ASSERT_TRUE(zymsim::SceneFromRecording(recording, &scene, &error)) << error;
            std::vector<Bytes> originals = zymsim::SceneOriginals(scene);
            EXPECT_EQ(originals.size(), 1u); /* the sender's address alone */
            zymsim::AnonymizeScene(scene);
            EXPECT_EQ(zymsim::FindOriginal(zymsim::SceneJson(scene), originals), "");
        }
}
