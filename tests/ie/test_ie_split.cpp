/* A peer whose P2P attributes run from one vendor-specific IE into the next
 * within one frame kind, as a long device name makes them: what one filter
 * and the filters of ZymWlanFillIeFilters() bring back, and the facts that
 * the decoding library reads from the entries. */
#include "ie_support.h"

#include <string>

#include "zymdecode.h"

using namespace zymtest;
using namespace ietest;

namespace {

const uint8_t kPeer[6] = {0x02, 0x00, 0x5E, 0x00, 0x00, 0x31};
const std::string kName = "Living-Room-Projector-4K";
const uint16_t kKindA = 0x0001, kKindB = 0x0002; /* two frame kinds */

/* The P2P OUI and OUI type, then `attributes`: the body of a P2P IE. */
Bytes P2pIe(const Bytes &attributes)
{
    Bytes out = {0x50, 0x6F, 0x9A, 0x09};
    out.insert(out.end(), attributes.begin(), attributes.end());
    return out;
}

/* A P2P Device Info attribute: config methods 0x0188, primary type
 * Displays: projector (7-0050F204-3), no secondary types, then the name. */
Bytes DeviceInfo(const std::string &name)
{
    Bytes body(kPeer, kPeer + 6);
    const Bytes fixed = {0x01, 0x88, 0x00, 0x07, 0x00,
                         0x50, 0xF2, 0x04, 0x00, 0x03,
                         0x00, 0x10, 0x11, 0x00, (uint8_t)name.size()};
    body.insert(body.end(), fixed.begin(), fixed.end());
    body.insert(body.end(), name.begin(), name.end());
    Bytes out = {13, (uint8_t)body.size(), (uint8_t)(body.size() >> 8)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

/* The Device Info cut after `split` bytes: the first IE and the one that
 * continues it. */
Bytes FirstPart(size_t split)
{
    Bytes info = DeviceInfo(kName);
    return P2pIe(Bytes(info.begin(), info.begin() + split));
}
Bytes SecondPart(size_t split)
{
    Bytes info = DeviceInfo(kName);
    return P2pIe(Bytes(info.begin() + split, info.end()));
}
const size_t kSplit = 30; /* inside the name */

std::vector<ZymWlanIeFilter> Filled(uint32_t count, uint32_t elementId = 221)
{
    std::vector<ZymWlanIeFilter> filters(count);
    filters.resize(ZymWlanFillIeFilters(filters.data(), count, elementId));
    return filters;
}

class IeSplitTest : public HandleTest {
  protected:
    /* The entries of a new list over the canned reply; `decoded` gets the
     * facts read from all of them in one call, while the list lives. */
    std::vector<Got> Entries(const std::vector<ZymWlanIeFilter> &filters,
                             ZymWlanDiscoveredDeviceList *devices = nullptr,
                             ZymDecodePeerFacts *decoded = nullptr)
    {
        ZymWlanIeInfoList *list = CreateList(handle, kPeer, filters, devices);
        if (!list)
            return {};
        std::vector<Got> out = AllEntries(list);
        if (decoded) {
            std::vector<ZymDecodeSource> sources;
            ZymWlanIeEntry entry = NewEntry();
            for (uint32_t i = 0; ZymWlanGetIeInfoListEnum(list, &entry, i) == ZymWlanSuccess; i++)
                sources.push_back({sizeof(ZymDecodeSource), ZymDecodeElement, entry.elementId,
                                   entry.data, entry.dataLength});
            *decoded = ZymDecodePeerFacts();
            decoded->size = sizeof *decoded;
            EXPECT_EQ(ZymDecodeReadPeerFacts(sources.data(), (uint32_t)sources.size(), decoded),
                      ZymDecodeSuccess);
        }
        EXPECT_EQ(ZymWlanDestroyIeInfoList(list), ZymWlanSuccess);
        return out;
    }
};

TEST(IeFilterFillTest, FillsUpToTheFiltersTheListTakes)
{
    struct Case {
        uint32_t count;
        uint32_t written;
    } const cases[] = {{0, 0}, {1, 1}, {15, 15}, {16, 16}, {17, 16}, {0xFFFFFFFFu, 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<ZymWlanIeFilter> filters(18, ZymWlanIeFilter{7, 7});
        EXPECT_EQ(ZymWlanFillIeFilters(filters.data(), c.count, 221), c.written);
        for (uint32_t i = 0; i < filters.size(); i++) {
            bool filled = filters[i].elementId == 221 && filters[i].frameMask == 0xFFFFFFFFu;
            bool untouched = filters[i].elementId == 7 && filters[i].frameMask == 7;
            EXPECT_TRUE(i < c.written ? filled : untouched) << "slot " << i;
        }
    }
    EXPECT_EQ(ZymWlanFillIeFilters(nullptr, 4, 221), 0u);
    EXPECT_EQ(ZYMWLAN_EVERY_IE_FILTERS, ZYMWLAN_MAX_IE_FILTERS);
}

TEST_F(IeSplitTest, OneFilterGivesOnlyTheFirstIeOfAFrameKind)
{
    SetReply(
        Reply({Record(221, kKindA, FirstPart(kSplit)), Record(221, kKindA, SecondPart(kSplit))}));
    ZymDecodePeerFacts facts;
    EXPECT_EQ(Entries({{221, ZYMWLAN_ALL_FRAME_KINDS}}, nullptr, &facts),
              (std::vector<Got>{{221, kKindA, FirstPart(kSplit)}}));
    EXPECT_EQ(facts.deviceName.state, (uint32_t)ZymDecodeTruncated);
}

TEST_F(IeSplitTest, FilledFiltersGiveBothHalvesAndTheWholeName)
{
    SetReply(
        Reply({Record(221, kKindA, FirstPart(kSplit)), Record(221, kKindA, SecondPart(kSplit))}));
    ZymDecodePeerFacts facts;
    EXPECT_EQ(
        Entries(Filled(ZYMWLAN_EVERY_IE_FILTERS), nullptr, &facts),
        (std::vector<Got>{{221, kKindA, FirstPart(kSplit)}, {221, kKindA, SecondPart(kSplit)}}));
    EXPECT_EQ(facts.deviceName.state, (uint32_t)ZymDecodeComplete);
    EXPECT_EQ(std::string(facts.deviceName.text), kName);
    EXPECT_EQ(facts.primaryTypeState, (uint32_t)ZymDecodeComplete);
    EXPECT_EQ(facts.primaryType.category, 7);
    EXPECT_EQ(facts.primaryType.subcategory, 3);
}

/* N filters give the first N IEs of each frame kind: three IEs of one kind
 * and one of another, with an IE of another element id between them. */
TEST_F(IeSplitTest, NFiltersGiveTheFirstNIesOfEachFrameKind)
{
    const Got a = {221, kKindA, {0xA1}}, b = {221, kKindA, {0xB2}};
    const Got c = {221, kKindA, {0xC3}}, d = {221, kKindB, {0xD4}};
    SetReply(
        Reply({Record(221, kKindA, {0xA1}), Record(221, kKindA, {0xB2}), Record(33, kKindA, {0xEE}),
               Record(221, kKindA, {0xC3}), Record(221, kKindB, {0xD4})}));
    struct Case {
        uint32_t filters;
        std::vector<Got> expected;
    } const cases[] = {
        {1, {a, d}},
        {2, {a, b, d}},
        {3, {a, b, c, d}},
        {4, {a, b, c, d}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.filters);
        EXPECT_EQ(Entries(Filled(k.filters)), k.expected);
    }
}

/* The most the list gives: 16 IEs of each of the 16 frame kinds; the 17th
 * of each kind is left out. */
TEST_F(IeSplitTest, SixteenIesOfEachFrameKindAtMost)
{
    std::vector<Bytes> records;
    for (uint8_t i = 0; i < 17; i++) {
        for (uint8_t kind = 0; kind < 16; kind++)
            records.push_back(Record(221, (uint16_t)(1u << kind), {kind, i}));
    }
    SetReply(Reply(records));
    std::vector<Got> entries = Entries(Filled(ZYMWLAN_EVERY_IE_FILTERS));
    ASSERT_EQ(entries.size(), ZYMWLAN_MAX_IE_ENTRIES);
    EXPECT_EQ(entries.back(), (Got{221, 0x8000, {15, 15}}));
}

/* The recipe of the header: one filter for the record blocks first, the
 * other slots filled for the vendor-specific IEs. */
TEST_F(IeSplitTest, RecordBlocksThenEveryVendorIe)
{
    ASSERT_TRUE(PatchScenario(
        R"({"peers": [{"deviceAddress": "02:00:5e:00:00:31", "block1": "b1", "block2": "b2"}]})"));
    SetReply(
        Reply({Record(221, kKindA, FirstPart(kSplit)), Record(221, kKindA, SecondPart(kSplit))}));
    ZymWlanDiscoveredDeviceList *devices = nullptr;
    ASSERT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &devices), ZymWlanSuccess);
    std::vector<ZymWlanIeFilter> filters = {{1, ZYMWLAN_ALL_FRAME_KINDS}};
    filters.resize(ZYMWLAN_MAX_IE_FILTERS);
    EXPECT_EQ(ZymWlanFillIeFilters(&filters[1], ZYMWLAN_MAX_IE_FILTERS - 1, 221), 15u);
    EXPECT_EQ(Entries(filters, devices), (std::vector<Got>{{1, 1, {0xB1}},
                                                           {1, 2, {0xB2}},
                                                           {221, kKindA, FirstPart(kSplit)},
                                                           {221, kKindA, SecondPart(kSplit)}}));
    EXPECT_EQ(ZymWlanDestroyDiscoveredDeviceList(devices), ZymWlanSuccess);
}

}  // namespace
