/* The scenario made from a recording: the sizes a file claims cost no
 * memory, the zeros a recording leaves out come back where a scenario
 * takes them, and no more than the cap of them. */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "recording_file.h"
#include "from_recording/scene.h"
#include "zymsim.h"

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

TEST(RecordingScenario, AFrameKeepsTheIntervalItRepeatedAt)
{
    /* Times in microseconds after a record at 0; the end is the last frame,
     * or `end` when later (another sender's frame). */
    const uint64_t never = UINT64_MAX;
    struct Case {
        const char *what;
        std::vector<uint64_t> times;
        uint64_t end;
        uint64_t intervalMs;      /* 0: none */
        uint64_t startMs, stopMs; /* never: no such entry */
    } cases[] = {
        {"rounded down", {0, 2499}, 0, 2, never, never},
        {"rounded up", {0, 2500}, 0, 3, never, never},
        {"at least 1", {0, 499}, 0, 1, never, never},
        {"once, sent at its time", {7000}, 0, 0, 7, never},
        {"twice at one time", {5, 5}, 0, 0, 0, never},
        {"the median gap, not the shortest", {0, 100000, 400000, 700000}, 0, 300, never, never},
        {"beginning an interval after the start", {100000, 200000}, 0, 100, 100, never},
        {"one microsecond before", {99999, 199999}, 0, 100, never, never},
        {"stopping two intervals before the end", {0, 100000}, 300000, 100, never, 150},
        {"one microsecond later", {0, 100000}, 299999, 100, never, never},
        {"the longest interval held", {0, never}, 0, UINT32_MAX, never, never},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Recording recording;
        recording.records.push_back(VariableRead("ver", {}, 0));
        for (uint64_t when : c.times) {
            zymsim::RecordedFrame frame{when, std::vector<uint8_t>(24, 0)};
            frame.bytes[0] = 0x40;
            recording.frames.push_back(frame);
        }
        if (c.end) {
            zymsim::RecordedFrame other{c.end, std::vector<uint8_t>(24, 0)};
            other.bytes[0] = 0x40, other.bytes[15] = 9;
            recording.frames.push_back(other);
        }
        Converted converted = Convert(recording);
        ASSERT_TRUE(converted.ok) << converted.error;
        const nlohmann::json &frame = converted.scenario["peers"][0]["frames"][0];
        if (c.intervalMs)
            EXPECT_EQ(frame["intervalMs"], c.intervalMs);
        else
            EXPECT_FALSE(frame.contains("intervalMs"));
        EXPECT_EQ(frame.value("sending", true), c.startMs == never || !c.intervalMs);
        uint64_t startMs = never, stopMs = never;
        for (const nlohmann::json &e : converted.scenario.value("timeline", nlohmann::json()))
            if (e["peer"] == "00:00:00:00:00:00") {
                if (e.contains("startFrame"))
                    startMs = e["atMs"];
                if (e.contains("stopFrame"))
                    stopMs = e["atMs"];
            }
        EXPECT_EQ(startMs, c.startMs);
        EXPECT_EQ(stopMs, c.stopMs);
    }
}

TEST(RecordingScenario, BeaconsThatDifferOnlyInTheirTimestampAreOneFrame)
{
    Recording recording;
    for (uint64_t i = 0; i < 3; i++) {
        zymsim::RecordedFrame frame{i * 102400, std::vector<uint8_t>(24 + 12, 0)};
        frame.bytes[0] = 0x80;
        frame.bytes[24] = (uint8_t)i;     /* the timestamp */
        frame.bytes[24 + 8] = (uint8_t)i; /* the beacon interval: another body */
        recording.frames.push_back(frame);
        frame.bytes[24 + 8] = 0;
        recording.frames.push_back(frame);
    }
    Converted converted = Convert(recording);
    ASSERT_TRUE(converted.ok) << converted.error;
    const nlohmann::json &frames = converted.scenario["peers"][0]["frames"];
    ASSERT_EQ(frames.size(), 3u) << frames; /* interval 0, 1 and 2 */
    EXPECT_EQ(frames[0]["intervalMs"], 102);
    EXPECT_EQ(frames[0]["body"], std::string(24, '0')) << "the first body kept";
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
        {"DIRECT-ab-T", "DIRECT-ab-Device-3"},    /* its owner's, though no name is "T" */
        {"TVTV-C", "Device-1Device-2"},
        {"DIRECT-ab-", "DIRECT-ab-"},           /* no name after the prefix */
        {"DIRECT-abcTV", "DIRECT-abcDevice-1"}, /* no prefix: the names in it */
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

namespace {

/* A device list at `micros` of the peers 02:00:00:00:00:`address`, each
 * with a block 1 of two bytes `fill`. */
DialogueRecord ListAt(uint64_t micros, const std::vector<std::pair<uint8_t, uint8_t>> &peers)
{
    Bytes records;
    for (const auto &p : peers) {
        Bytes r = DeviceRecord(p.first, 2, 2);
        std::fill(r.end() - 2, r.end(), p.second);
        records.insert(records.end(), r.begin(), r.end());
    }
    uint32_t length = (uint32_t)records.size();
    DialogueRecord record = DeviceListRead(records, length, (uint32_t)peers.size(),
                                           28 + 12 + length);
    record.time = micros;
    return record;
}

/* A command set of `code` at `micros`, with an 80-byte payload whose
 * peer entries are `entries`, answered with `result`. */
DialogueRecord CommandSet(uint64_t micros, uint32_t code, uint32_t entries, uint32_t result = 0)
{
    Bytes request;
    for (uint32_t word : {0xFFFEDA3Eu, 0u, kMarker, 24u, code, 0u, 0u})
        PutLe32(request, word);
    request.resize(28 + 80, 0);
    zymsim::StoreLe32(&request[28 + 20], entries);
    DialogueRecord record = Control(request, (uint32_t)request.size(), {}, 0, 0);
    zymsim::StoreLe32(&record.body[16 + 12], result);
    record.time = micros;
    return record;
}

/* Event 94's discovery completion at `micros`, listing the peers of `list`
 * (a device list's records). */
DialogueRecord Completion(uint64_t micros, const DialogueRecord &list)
{
    Bytes records(list.body.begin() + 44 + 28 + 28 + 12, list.body.end());
    Bytes data(8 + 48, 0);
    data[8 + 7] = 94; /* the event code, big-endian */
    for (uint32_t word : {0x40030013u, 0u, 0u, (uint32_t)(records.size() ? 1 : 0), 0u, 24u,
                          (uint32_t)records.size()})
        PutLe32(data, word);
    data.insert(data.end(), records.begin(), records.end());
    Bytes body(16, 0x11);
    for (uint32_t word : {0x40u, 0u, (uint32_t)data.size()})
        PutLe32(body, word);
    body.insert(body.end(), data.begin(), data.end());
    return DialogueRecord{micros, zymsim::kRecordNotification, 2, 7, body};
}

}  // namespace

TEST(RecordingScenario, PeersThatComeAndGoMakeATimeline)
{
    /* Peer 1 is gone from the list at 2 s and back renamed at 4.5 s, when
     * peer 2 arrives: each change halfway between the two lists. */
    Recording recording;
    recording.records = {ListAt(0, {{1, 0xA1}}), ListAt(2000500, {}),
                         ListAt(4500000, {{2, 0xB2}, {1, 0xA2}}),
                         ListAt(5000000, {{2, 0xB2}, {1, 0xA2}})};
    Converted converted = Convert(recording);
    ASSERT_TRUE(converted.ok) << converted.error;
    const nlohmann::json &peers = converted.scenario["peers"];
    ASSERT_EQ(peers.size(), 2u);
    EXPECT_EQ(peers[0]["block1"], "a1a1");
    EXPECT_FALSE(peers[0].contains("inRange"));
    EXPECT_EQ(peers[1]["block1"], "b2b2") << "the first record a peer was listed with";
    EXPECT_EQ(peers[1]["inRange"], false);
    EXPECT_EQ(converted.scenario["timeline"], nlohmann::json::parse(R"([
                  {"atMs": 1000, "peer": "02:00:00:00:00:01", "leave": true},
                  {"atMs": 3250, "peer": "02:00:00:00:00:01", "arrive": true,
                   "block1": "a2a2", "block2": ""},
                  {"atMs": 3250, "peer": "02:00:00:00:00:02", "arrive": true}])"));
}

TEST(RecordingScenario, TheDiscoveryKeepsItsRecordedDuration)
{
    DialogueRecord found = ListAt(0, {{1, 0xA1}});
    const uint32_t start = ZYMSIM_COMMAND_DISCOVERY_START;
    struct Case {
        const char *what;
        std::vector<DialogueRecord> records;
        int64_t durationMs; /* -1: none */
        bool listed;
    } cases[] = {
        {"started and complete",
         {CommandSet(1000, start, 0), Completion(2501000, found)},
         2500,
         true},
        {"rounded to the nearest",
         {CommandSet(1000, start, 0), Completion(2501499, found)},
         2500,
         true},
        {"a targeted one lists only its target",
         {CommandSet(1000, start, 1), Completion(2501000, found)},
         2500,
         false},
        {"a start that failed",
         {CommandSet(1000, start, 0, 87), Completion(2501000, found)},
         -1,
         false},
        {"cancelled",
         {CommandSet(1000, start, 0), CommandSet(2000, ZYMSIM_COMMAND_DISCOVERY_CANCEL, 0),
          Completion(2501000, found)},
         -1,
         false},
        {"a new start replaces the first",
         {CommandSet(1000, start, 0), CommandSet(1001000, start, 0), Completion(2501000, found)},
         1500,
         true},
        {"the first of two",
         {CommandSet(1000, start, 0), Completion(1001000, found), CommandSet(2001000, start, 0),
          Completion(5001000, found)},
         1000,
         true},
        {"a completion stamped before its start",
         {CommandSet(2501000, start, 0), Completion(1000, found)},
         -1,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Recording recording;
        recording.records = c.records;
        Converted converted = Convert(recording);
        ASSERT_TRUE(converted.ok) << converted.error;
        const nlohmann::json &adapter = converted.scenario["adapter"];
        if (c.durationMs < 0)
            EXPECT_FALSE(adapter.contains("discoveryDurationMs"));
        else
            EXPECT_EQ(adapter["discoveryDurationMs"], c.durationMs);
        EXPECT_EQ(converted.scenario["peers"].size(), c.listed ? 1u : 0u);
    }
}

TEST(RecordingScenario, TheTimelineStaysWithinItsBounds)
{
    /* RSSI readings that each differ from the one before: one change each
     * after the first. */
    const uint64_t lastMs = ZYMSIM_TIMELINE_MAX_MS;
    struct Case {
        const char *what;
        std::vector<uint64_t> micros;
        size_t kept;
    } cases[] = {
        {"at the latest time", {0, lastMs * 1000 + 999}, 1},
        {"past it", {0, (lastMs + 1) * 1000}, 0},
        {"as many as the cap", std::vector<uint64_t>(ZYMSIM_TIMELINE_MAX_ENTRIES + 1, 5), 4096},
        {"one more", std::vector<uint64_t>(ZYMSIM_TIMELINE_MAX_ENTRIES + 2, 5), 4096},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        zymsim::Scene scene;
        scene.peers.emplace_back();
        scene.peers[0].interfaceAddress = zymsim::Address{2, 0, 0, 0, 0, 1};
        zymsim::SceneHistory history;
        for (size_t i = 0; i < c.micros.size(); i++)
            history.readings.push_back(
                {c.micros[i], *scene.peers[0].interfaceAddress, -40 - (int)(i % 2)});
        zymsim::BuildTimeline(scene, history, 0);
        EXPECT_EQ(scene.timeline.size(), c.kept);
        EXPECT_EQ(scene.notes.find("left out") != std::string::npos, c.kept < c.micros.size() - 1)
            << scene.notes;
        nlohmann::json text = nlohmann::json::parse(zymsim::SceneJson(scene));
        if (c.kept) {
            EXPECT_LE(text["timeline"].back()["atMs"], lastMs);
        }
    }
}

namespace {

/* A group owner's P2P attributes: its device info naming it and its Group
 * ID (device address and SSID), cut into two vendor elements after `cut`
 * bytes; then the SSID element. */
Bytes GroupOwnerBody(const std::string &name, const std::string &ssid, size_t cut)
{
    Bytes body = SplitDeviceInfo(name, SIZE_MAX);
    Bytes stream(body.begin() + 12 + 6, body.end() - 6); /* the attributes alone */
    Bytes group = {0x02, 0, 0, 0, 0, 1};
    PutText(group, ssid);
    stream.insert(stream.end(), {15, (uint8_t)group.size(), 0});
    stream.insert(stream.end(), group.begin(), group.end());
    Bytes out(12, 0);
    out.insert(out.end(), {0, (uint8_t)ssid.size()});
    PutText(out, ssid);
    for (const Bytes &part :
         {Bytes(stream.begin(), stream.begin() + cut), Bytes(stream.begin() + cut, stream.end())}) {
        out.insert(out.end(), {221, (uint8_t)(4 + part.size()), 0x50, 0x6F, 0x9A, 0x09});
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace

TEST(RecordingScenario, AGroupOwnersNameLeavesItsSsidAndGroupIdSplitAcrossIes)
{
    /* The device info is 3 + 30 bytes; the Group ID's SSID starts 9 bytes
     * after it. */
    struct Case {
        const char *what;
        std::string ssid;
        size_t cut;
    } cases[] = {
        {"its name, cut inside the Group ID's SSID", "DIRECT-07-Anna's TV", 33 + 9 + 13},
        {"its name, cut inside the device name", "DIRECT-07-Anna's TV", 28},
        {"its name cut short in the SSID", "DIRECT-07-Anna's T", 33 + 9 + 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Recording recording;
        recording.frames.push_back(FrameFrom(5, 1, GroupOwnerBody("Anna's TV", c.ssid, c.cut)));
        zymsim::Scene scene;
        std::string error;
        ASSERT_TRUE(zymsim::SceneFromRecording(recording, &scene, &error)) << error;
        std::vector<Bytes> originals = zymsim::SceneOriginals(scene);
        zymsim::AnonymizeScene(scene);
        EXPECT_EQ(zymsim::FindOriginal(zymsim::SceneJson(scene), originals), "");
        const Bytes &body = scene.peers[0].frames[0].body;
        std::string hex = zymsim::FormatHex(body.data(), body.size());
        Bytes joined = JoinedP2p(body);
        std::string attributes = zymsim::FormatHex(joined.data(), joined.size());
        EXPECT_EQ(hex.substr(24, 4 + 36), "0012" + HexOf("DIRECT-07-Device-1")) << hex;
        EXPECT_NE(attributes.find("0f1800"
                                  "02005e100000" +
                                  HexOf("DIRECT-07-Device-1")),
                  std::string::npos)
            << attributes;
        EXPECT_NE(attributes.find(HexOf("Device-1")), attributes.rfind(HexOf("Device-1")))
            << "the device name too";
    }
}

namespace {

/* An IE service request for 02:00:00:00:00:01 at `micros`, its filter word
 * `filter`, answered with one IE record of element 221 holding `data`. */
DialogueRecord IeReplyAt(uint64_t micros, uint32_t filter, const Bytes &data)
{
    Bytes request(28 + 16, 0);
    request[28 + 8] = 0x02, request[28 + 13] = 1;
    PutLe32(request, filter);
    Bytes record;
    for (uint32_t word :
         {(uint32_t)(14 + data.size() + 3) & ~3u, 0x10u | 221u << 16, (uint32_t)data.size()})
        PutLe32(record, word);
    record.insert(record.end(), {14, 0});
    record.insert(record.end(), data.begin(), data.end());
    record.resize(record[0], 0);
    Bytes reply(28, 0);
    for (uint32_t word : {1u, 1u, (uint32_t)record.size(), 0u})
        PutLe32(reply, word);
    reply.insert(reply.end(), record.begin(), record.end());
    DialogueRecord r = Control(request, (uint32_t)request.size(), reply, (uint32_t)reply.size(),
                               (uint32_t)reply.size());
    r.body[16] = 0; /* the service */
    r.time = micros;
    return r;
}

Bytes WpsName(const std::string &name)
{
    Bytes e = WpsNameElement(name);
    return Bytes(e.begin() + 2, e.end());
}

}  // namespace

TEST(RecordingScenario, AChangedIeReplyToTheSameQueryChangesTheIes)
{
    /* The same query at 0, 2 s and 4 s; another one at 3 s. */
    Recording recording;
    recording.records = {
        IeReplyAt(0, 1, WpsName("Printer")), IeReplyAt(2000000, 1, WpsName("Anna's TV")),
        IeReplyAt(3000000, 2, WpsName("Other")), IeReplyAt(4000000, 1, WpsName("Anna's TV"))};
    Converted converted = Convert(recording);
    ASSERT_TRUE(converted.ok) << converted.error;
    const nlohmann::json &peer = converted.scenario["peers"][0];
    EXPECT_EQ(peer["ies"][0]["data"], zymsim::FormatHex(WpsName("Printer").data(), 15));
    const nlohmann::json &timeline = converted.scenario["timeline"];
    ASSERT_EQ(timeline.size(), 1u) << timeline;
    EXPECT_EQ(timeline[0]["atMs"], 1000);
    EXPECT_EQ(timeline[0]["ies"][0]["data"], zymsim::FormatHex(WpsName("Anna's TV").data(), 17));
    EXPECT_EQ(timeline[0]["ies"][0]["frameMask"], 0x10);

    /* Anonymized, the later name is replaced as the first is. */
    zymsim::Scene scene;
    std::string error;
    ASSERT_TRUE(zymsim::SceneFromRecording(recording, &scene, &error)) << error;
    std::vector<Bytes> originals = zymsim::SceneOriginals(scene);
    const std::string later = "Anna's TV";
    EXPECT_EQ(std::count(originals.begin(), originals.end(), Bytes(later.begin(), later.end())), 1);
    zymsim::AnonymizeScene(scene);
    std::string text = zymsim::SceneJson(scene);
    EXPECT_EQ(zymsim::FindOriginal(text, originals), "");
    EXPECT_NE(text.find(HexOf("Device-2")), std::string::npos) << text;
}

TEST(RecordingScenario, RepliesToTwoQueriesAreEachComparedWithTheirOwn)
{
    Recording recording;
    recording.records = {
        IeReplyAt(0, 1, WpsName("Printer")), IeReplyAt(1000000, 2, WpsName("Other")),
        IeReplyAt(2000000, 1, WpsName("Anna's TV")), IeReplyAt(3000000, 2, WpsName("Other 2"))};
    Converted converted = Convert(recording);
    ASSERT_TRUE(converted.ok) << converted.error;
    const nlohmann::json &timeline = converted.scenario["timeline"];
    ASSERT_EQ(timeline.size(), 2u) << timeline;
    EXPECT_EQ(timeline[0]["atMs"], 1000);
    EXPECT_EQ(timeline[1]["atMs"], 2000);
    EXPECT_EQ(timeline[1]["ies"][0]["data"], zymsim::FormatHex(WpsName("Other 2").data(), 15));
}

TEST(RecordingScenario, AListThatIsNotWholeShowsNoPeerLeaving)
{
    /* Peers 1 and 2 in whole lists at 0 and 2 s; between them a list whose
     * second record does not fit, or one of peers 1 and 3 that counts one
     * record more. */
    Bytes bad = DeviceRecord(2, 2, 2);
    zymsim::StoreLe32(&bad[76], 5000);
    for (bool badRecord : {true, false}) {
        SCOPED_TRACE(badRecord ? "a record that does not fit" : "one record short");
        DialogueRecord middle = ListAt(1000000, {{1, 0xA1}, {2, 0xB2}});
        if (badRecord) {
            Bytes records = DeviceRecord(1, 2, 2);
            std::fill(records.end() - 2, records.end(), 0xA1);
            records.insert(records.end(), bad.begin(), bad.end());
            middle = DeviceListRead(records, (uint32_t)records.size(), 2,
                                    28 + 12 + (uint32_t)records.size());
        } else {
            middle = ListAt(1000000, {{1, 0xA1}, {3, 0xC3}});
            zymsim::StoreLe32(&middle.body[44 + 28 + 28 + 8], 3); /* the count */
        }
        middle.time = 1000000;
        Recording recording;
        recording.records = {ListAt(0, {{1, 0xA1}, {2, 0xB2}}), middle,
                             ListAt(2000000, {{1, 0xA1}, {2, 0xB2}})};
        Converted converted = Convert(recording);
        ASSERT_TRUE(converted.ok) << converted.error;
        const nlohmann::json &peers = converted.scenario["peers"];
        EXPECT_EQ(peers.size(), badRecord ? 2u : 3u);
        for (const nlohmann::json &peer : peers) /* peer 3, in no whole list, too */
            EXPECT_TRUE(peer.value("inRange", true)) << peer;
        EXPECT_FALSE(converted.scenario.contains("timeline")) << converted.scenario["timeline"];
    }
}
