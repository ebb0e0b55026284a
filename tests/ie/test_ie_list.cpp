/*
 * Checks how an IE list is built from the service's answer and read back by index. A canned reply
 * is set first; creation then sends a probe that learns the size and a fetch that brings the data,
 * and the records pass through filters whose frame bits are used up as records match. Other tests
 * cover refused arguments, data that grow between the two requests, service errors, malformed
 * records and failed allocations. Lists made through the fixture live until teardown, so a test
 * can replace the reply and create another.
 */
#include "ie_support.h"
#include "sweep.h"

#include <cstring>

#include "platform.h"

using namespace zymtest;
using namespace ietest;

namespace {

const uint8_t kPeer[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

// Owns the lists made by Create and the filter array that Params points into. A test that calls
// ZymWlanCreateIeInfoList itself has to add a created list to the vector or destroy it.
class IeListTest : public HandleTest {
  protected:
    void TearDown() override
    {
        // The lists are destroyed before the base fixture is torn down, and a list that cannot be
        // destroyed fails the test.
        for (ZymWlanIeInfoList *list : lists)
            EXPECT_EQ(ZymWlanDestroyIeInfoList(list), ZymWlanSuccess);
        HandleTest::TearDown();
    }

    /* The filters stay in the fixture until the next call. */
    ZymWlanIeListParams Params(const std::vector<ZymWlanIeFilter> &filters)
    {
        // Callers pass temporaries such as {{221, 1}}, which end with the call. The copy keeps the
        // pointer in the returned parameters valid, but a second call to Params invalidates the
        // first result.
        filterStorage = filters;
        ZymWlanIeListParams params = {};
        params.size = sizeof params;
        // An empty vector may return a non-null data pointer, so null is set explicitly to go with
        // the count of 0.
        params.filters = filterStorage.empty() ? nullptr : filterStorage.data();
        params.filterCount = (uint32_t)filterStorage.size();
        params.peerAddress = kPeer;
        return params;
    }

    /* Creates a list that the fixture destroys; null on failure. */
    ZymWlanIeInfoList *Create(const std::vector<ZymWlanIeFilter> &filters)
    {
        ZymWlanIeListParams params = Params(filters);
        ZymWlanIeInfoList *list = nullptr;
        ZymWlanStatus status = ZymWlanCreateIeInfoList(handle, &params, &list);
        EXPECT_EQ(status, ZymWlanSuccess);
        if (status != ZymWlanSuccess)
            return nullptr;
        // A list is recorded after success alone, so teardown does not meet a null pointer, which
        // the destroy call refuses.
        lists.push_back(list);
        return list;
    }

    std::vector<ZymWlanIeInfoList *> lists;
    std::vector<ZymWlanIeFilter> filterStorage;
};

TEST_F(IeListTest, ServiceRequestsAreSentToTheByte)
{
    Bytes reply = Reply({Record(221, 1, {0x00, 0x50, 0xF2, 0x04}), Record(3, 2, {0x06})});
    // Records are padded to 4 bytes: 14 + 4 = 18 becomes 20, and 14 + 1 = 15 becomes 16. With the
    // 16-byte reply header that makes 52.
    ASSERT_EQ(reply.size(), 16u + 20u + 16u);
    SetReply(reply);
    ASSERT_NE(Create({{221, 1}}), nullptr);

    // These 24 bytes are the same in both requests. The 4-byte reply size on offer follows at
    // offset 24, and the 16-byte query with the peer address starts at offset 28.
    const std::string header = "00101800 00000000 1c000000 00000000 1c000000 10000000";
    const std::string query = "00000000 10000000 021122334455 0000";
    std::vector<Exchange> service = ServiceExchanges();
    ASSERT_EQ(service.size(), 2u);
    EXPECT_TRUE(SameBytes(HexBytes(header + "00000000" + query), service[0].request));
    // The probe offers 0 bytes, so the service answers 234, more data, and puts the needed size of
    // 52 at offset 24 of its reply.
    EXPECT_EQ(service[0].result, 234u);
    EXPECT_EQ(Le32(&service[0].reply[24]), 52u);
    // 0x34 is the 52 bytes just learned. The query and the reply share one buffer: 16 query bytes
    // and 36 zero bytes, written as 72 digits, make up the 52.
    EXPECT_TRUE(SameBytes(HexBytes(header + "34000000" + query + std::string(72, '0')),
                          service[1].request));
    EXPECT_EQ(service[1].result, 0u);
    EXPECT_TRUE(SameBytes(reply, &service[1].reply[28], reply.size()));
    EXPECT_EQ(Trace().size(), 2u) << "nothing but the two service requests";
}

struct FilterCase {
    const char *name;
    std::vector<Bytes> records;
    std::vector<ZymWlanIeFilter> filters;
    std::vector<Got> expected;
};

// Fifteen fillers that match no record put {50, 1} in the sixteenth place and {1, 1} in the
// seventeenth. The record with id 1 must then be left out, because filters after the sixteenth are
// ignored.
std::vector<ZymWlanIeFilter> SeventeenFilters()
{
    std::vector<ZymWlanIeFilter> filters(15, ZymWlanIeFilter{99, 0xFFFF});
    filters.push_back({50, 1});
    filters.push_back({1, 1});
    return filters;
}

// A filter takes a record when the ids are equal and the masks share a bit that the filter has not
// yet spent; the shared bits are then spent. With {7, 3}, a record of mask 1 leaves bit 2, a
// record of mask 3 uses that bit and is reported with its whole mask, and a third record of mask 1
// finds nothing left.
TEST_F(IeListTest, FiltersTakeRecordsAndSpendTheirBits)
{
    // Entries follow the order of the records. One record goes to one filter: with two equal
    // filters, two records give two entries, not four. The header-only case uses RawRecord because
    // Record would pad its 14 bytes to 16.
    const FilterCase cases[] = {
        {"no filters", {Record(221, 1, {1})}, {}, {}},
        {"only the first 16 filters",
         {Record(50, 1, {1}), Record(1, 1, {2})},
         SeventeenFilters(),
         {{50, 1, {1}}}},
        {"same id and bit, one filter",
         {Record(221, 1, {1}), Record(221, 1, {2})},
         {{221, 1}},
         {{221, 1, {1}}}},
        {"same id and bit, two filters",
         {Record(221, 1, {1}), Record(221, 1, {2})},
         {{221, 1}, {221, 1}},
         {{221, 1, {1}}, {221, 1, {2}}}},
        {"whole mask reported, spent bits end the filter",
         {Record(7, 1, {1}), Record(7, 3, {2}), Record(7, 1, {3})},
         {{7, 3}},
         {{7, 1, {1}}, {7, 3, {2}}}},
        {"records no filter takes are passed over",
         {Record(221, 1, {1}), Record(48, 2, {2}), Record(221, 6, {3, 3})},
         {{221, 2}},
         {{221, 6, {3, 3}}}},
        {"a record of only its header",
         {RawRecord(14, 1, 221, 0, 14, 0)},
         {{221, 1}},
         {{221, 1, {}}}},
        {"high frame bits and ids",
         {Record(255, 0x8100, {4}), Record(0, 0x100, {})},
         {{255, 0x8000}, {0, 0xFFFFFFFF}},
         {{255, 0x8100, {4}}, {0, 0x100, {}}}},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetReply(Reply(c.records));
        ZymWlanIeInfoList *list = Create(c.filters);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(AllEntries(list), c.expected);
        /* A second pass after the rewind gives the same entries. */
        EXPECT_EQ(AllEntries(list), c.expected);
    }
}

TEST_F(IeListTest, EnumerationRewindsAndEndsPastTheLastEntry)
{
    SetReply(Reply({Record(221, 1, {1}), Record(221, 1, {2}), Record(221, 1, {3})}));
    ZymWlanIeInfoList *list = Create({{221, 1}, {221, 1}, {221, 1}});
    ASSERT_NE(list, nullptr);
    ZymWlanIeEntry entry = NewEntry();
    // Index 2 is asked for first and then again, so the list has to reach the last entry without
    // earlier calls and must not depend on indexes that only grow.
    ASSERT_EQ(ZymWlanGetIeInfoListEnum(list, &entry, 2), ZymWlanSuccess);
    EXPECT_EQ(entry.data[0], 3);
    entry = NewEntry();
    ASSERT_EQ(ZymWlanGetIeInfoListEnum(list, &entry, 2), ZymWlanSuccess);
    EXPECT_EQ(entry.data[0], 3) << "asking again rewinds and walks to the same entry";

    ZymWlanIeEntry untouched;
    // The fill pattern makes a write to any field show up in the comparison below. The size is
    // still set correctly, since a wrong one would be refused as a parameter before the index
    // mattered.
    std::memset(&untouched, 0x5A, sizeof untouched);
    untouched.size = sizeof untouched;
    ZymWlanIeEntry past = untouched;
    EXPECT_EQ(ZymWlanGetIeInfoListEnum(list, &past, 5), ZymWlanBufferTooSmall);
    EXPECT_EQ(std::memcmp(&past, &untouched, sizeof past), 0) << "entry left as it was";
    // Index 3 is the first one past the three entries and 5 lies further out. Neither may spoil
    // the list, so indexes 0 and 1 are read afterwards.
    EXPECT_EQ(ZymWlanGetIeInfoListEnum(list, &past, 3), ZymWlanBufferTooSmall);
    ASSERT_EQ(ZymWlanGetIeInfoListEnum(list, &entry, 0), ZymWlanSuccess);
    EXPECT_EQ(entry.data[0], 1);
    ASSERT_EQ(ZymWlanGetIeInfoListEnum(list, &entry, 1), ZymWlanSuccess);
    EXPECT_EQ(entry.data[0], 2);
}

TEST_F(IeListTest, EnumerationChecksItsArguments)
{
    SetReply(Reply({Record(221, 1, {1})}));
    ZymWlanIeInfoList *list = Create({{221, 1}});
    ASSERT_NE(list, nullptr);
    ZymWlanIeEntry entry = NewEntry();
    EXPECT_EQ(ZymWlanGetIeInfoListEnum(nullptr, &entry, 0), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanGetIeInfoListEnum(list, nullptr, 0), ZymWlanNullArgument);
    // The size has to match exactly: one byte less and one byte more are both refused, and the
    // caller's size field keeps its value.
    for (uint32_t size : {0u, (uint32_t)sizeof entry - 1, (uint32_t)sizeof entry + 1}) {
        entry.size = size;
        EXPECT_EQ(ZymWlanGetIeInfoListEnum(list, &entry, 0), ZymWlanInvalidParameter);
        EXPECT_EQ(entry.size, size);
    }
    /* The refused calls left the list as it was. */
    EXPECT_EQ(AllEntries(list), (std::vector<Got>{{221, 1, {1}}}));
    EXPECT_EQ(ZymWlanDestroyIeInfoList(nullptr), ZymWlanInvalidParameter);
}

TEST_F(IeListTest, CreationChecksItsArgumentsBeforeSendingAnything)
{
    SetReply(Reply({Record(221, 1, {1})}));
    ZymWlanIeFilter filter = {221, 1};
    ZymWlanIeListParams params = Params({filter});
    // A marker address that is not dereferenced. It must still be in place after the refused
    // calls, which shows that they do not write the output pointer.
    ZymWlanIeInfoList *list = reinterpret_cast<ZymWlanIeInfoList *>(0x1234);
    EXPECT_EQ(ZymWlanCreateIeInfoList(nullptr, &params, &list), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanCreateIeInfoList(handle, nullptr, &list), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanCreateIeInfoList(handle, &params, nullptr), ZymWlanNullArgument);
    for (uint32_t size : {0u, (uint32_t)sizeof params - 1, (uint32_t)sizeof params + 1}) {
        ZymWlanIeListParams sized = params;
        sized.size = size;
        EXPECT_EQ(ZymWlanCreateIeInfoList(handle, &sized, &list), ZymWlanInvalidParameter);
    }
    ZymWlanIeListParams noPeer = params;
    noPeer.peerAddress = nullptr;
    EXPECT_EQ(ZymWlanCreateIeInfoList(handle, &noPeer, &list), ZymWlanNullArgument);
    ZymWlanIeListParams noFilters = params;
    // The count is still 1 here, so a null filter array contradicts it and is an invalid
    // parameter, unlike the null peer address, which is a null argument.
    noFilters.filters = nullptr;
    EXPECT_EQ(ZymWlanCreateIeInfoList(handle, &noFilters, &list), ZymWlanInvalidParameter);
    EXPECT_EQ(list, reinterpret_cast<ZymWlanIeInfoList *>(0x1234));
    EXPECT_EQ(Trace().size(), 0u);

    /* No filters and a count of 0 is an empty filter list, not an error. */
    noFilters.filterCount = 0;
    ASSERT_EQ(ZymWlanCreateIeInfoList(handle, &noFilters, &list), ZymWlanSuccess);
    lists.push_back(list);
    EXPECT_TRUE(AllEntries(list).empty());
}

TEST_F(IeListTest, ProbeReportingNoDataGivesInvalidState)
{
    SetReply(Bytes{});
    ZymWlanIeListParams params = Params({{221, 1}});
    ZymWlanIeInfoList *list = nullptr;
    // The probe succeeds in reaching the service but learns a size of 0, so creation stops without
    // a fetch: one exchange and a list pointer that is still null.
    EXPECT_EQ(ZymWlanCreateIeInfoList(handle, &params, &list), ZymWlanInvalidState);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(ServiceExchanges().size(), 1u);
}

TEST_F(IeListTest, FetchThatFindsMoreDataProbesAgain)
{
    Bytes reply = Reply({Record(221, 1, {1})});
    SetReply(reply);
    // The data grow by 8 bytes once, after the first probe. The reply is 16 + 16 = 32 bytes, so
    // the fetch offers 32 and gets 234 again; a new probe then leads to a fetch that offers 40 and
    // succeeds.
    zymsim_grow_ie_data(8, 1);
    ZymWlanIeInfoList *list = Create({{221, 1}});
    ASSERT_NE(list, nullptr);
    std::vector<Exchange> service = ServiceExchanges();
    ASSERT_EQ(service.size(), 4u);
    const uint32_t offered[] = {0, (uint32_t)reply.size(), 0, (uint32_t)reply.size() + 8};
    const uint32_t results[] = {234u, 234u, 234u, 0};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(Le32(&service[i].request[24]), offered[i]) << i;
        EXPECT_EQ(service[i].result, results[i]) << i;
    }
    // The 8 added bytes do not turn into an entry.
    EXPECT_EQ(AllEntries(list), (std::vector<Got>{{221, 1, {1}}}));
}

TEST_F(IeListTest, ServiceWhoseDataKeepGrowingIsGivenUpOn)
{
    SetReply(Reply({Record(221, 1, {1})}));
    // Growth that outlasts the retries keeps every fetch too small. Creation stops after 16
    // exchanges, eight pairs of probe and fetch, instead of looping for as long as the service
    // keeps growing.
    zymsim_grow_ie_data(4, 1000);
    ZymWlanIeListParams params = Params({{221, 1}});
    ZymWlanIeInfoList *list = nullptr;
    ZymWlanStatus status = ZymWlanCreateIeInfoList(handle, &params, &list);
    // The last error is read right after the call, before the test macros can run code that
    // changes it.
    DWORD lastError = GetLastError();
    EXPECT_EQ(status, ZymWlanFailure);
    EXPECT_EQ(lastError, 234u);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(ServiceExchanges().size(), 16u);
}

TEST_F(IeListTest, FetchReportingMoreThanOfferedGivesNoRecords)
{
    SetReply(Reply({Record(221, 1, {1})}));
    // The service claims 4 bytes more than the buffer it was offered. Such an answer is not
    // parsed: creation succeeds, but the list is empty.
    zymsim_overstate_ie_reply(4);
    ZymWlanIeInfoList *list = Create({{221, 1}});
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(AllEntries(list).empty());
}

TEST_F(IeListTest, ServiceErrorsTravelInTheLastErrorValue)
{
    struct Case {
        uint32_t error;
        ZymWlanStatus status;
    };
    // 8 and 14 are the two Windows out-of-memory errors and 50 is not supported; the other codes
    // end as a plain failure. The original code stays readable through GetLastError.
    const Case cases[] = {{8, ZymWlanOutOfMemory},   {14, ZymWlanOutOfMemory},
                          {50, ZymWlanNotSupported}, {5, ZymWlanFailure},
                          {31, ZymWlanFailure},      {87, ZymWlanFailure}};
    SetReply(Reply({Record(221, 1, {1})}));
    uint32_t heapBefore = zymsim_heap_outstanding();
    // Stage 0 fails the probe and stage 1 the fetch. Both must give the same status and return the
    // heap to its earlier level, although the fetch fails with more already allocated.
    for (uint32_t stage : {0u, 1u}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(stage ? "fetch " : "probe ") + std::to_string(c.error));
            ZymSimFault fault = Fault(c.error, ZYMSIM_FAIL_ERROR, 0, stage);
            zymsim_fail_service(&fault);
            ZymWlanIeListParams params = Params({{221, 1}});
            ZymWlanIeInfoList *list = nullptr;
            // Cleared so that an error left over from the previous case cannot pass for the one
            // expected here.
            SetLastError(0);
            ZymWlanStatus status = ZymWlanCreateIeInfoList(handle, &params, &list);
            DWORD lastError = GetLastError();
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(lastError, c.error);
            EXPECT_EQ(list, nullptr);
            EXPECT_HEAP_OUTSTANDING(heapBefore);
        }
    }
}

TEST_F(IeListTest, ProbeAnsweredWithSizeCodesGoesOnToTheFetch)
{
    Bytes reply = Reply({Record(221, 1, {1})});
    SetReply(reply);
    // 122, insufficient buffer, and 234, more data, both count as an answer to the probe when they
    // come with a length, here 32, so creation goes on to the fetch.
    for (uint32_t code : {122u, 234u}) {
        ZymSimFault fault = Fault(code, ZYMSIM_FAIL_ERROR_WITH_LENGTH, (uint32_t)reply.size());
        zymsim_fail_service(&fault);
        ZymWlanIeInfoList *list = Create({{221, 1}});
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(AllEntries(list).size(), 1u);
    }
}

TEST_F(IeListTest, HostileRepliesEndTheWalkCleanly)
{
    // This record is 16 bytes long. Its id, mask and data byte are checked below, so an entry made
    // from a faulty record, whose tail is filled with 0xEE, would stand out.
    const Bytes good = Record(1, 1, {0xA1});
    struct Case {
        const char *name;
        Bytes reply;
        size_t entries; /* the good records before the fault */
    };
    // A record ends the walk if its length is under the 14-byte header, if it runs past the
    // received bytes, or if its data leave it. Length 0 would otherwise stay on the same record.
    // With data length 0xFFFFFFFF, a 32-bit sum with offset 14 wraps to 13 and would seem to fit
    // in 16. A records length of 4000 is cut to the reply, so both good records remain.
    const Case cases[] = {
        {"record length 0", Reply({good, RawRecord(0, 1, 1, 0, 14, 6)}), 1},
        {"record length 13", Reply({good, RawRecord(13, 1, 1, 0, 14, 6)}), 1},
        {"record length 13, data inside", Reply({good, RawRecord(13, 1, 1, 0, 13, 6)}), 1},
        {"record length beyond the end", Reply({good, RawRecord(40, 1, 1, 2, 14, 6)}), 1},
        {"record length 4 past the end", Reply({good, RawRecord(24, 1, 1, 2, 14, 6)}), 1},
        {"data beyond the record", Reply({good, RawRecord(20, 1, 1, 100, 14, 6), good}), 1},
        {"data offset beyond the record", Reply({RawRecord(16, 1, 1, 0, 200, 2), good}), 0},
        {"data length that wraps", Reply({good, RawRecord(16, 1, 1, 0xFFFFFFFF, 14, 2)}), 1},
        {"records length beyond the reply", Reply({good, good}, 4000), 2},
        {"record cut off by the reply's end", Reply({good, RawRecord(200, 1, 1, 4, 14, 2)}, 300),
         1},
        {"records length below one record", Reply({good}, 13), 0},
        {"reply shorter than its header", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0x40, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetReply(c.reply);
        // No case has more than three records with id 1, so three filters leave one for each. A
        // walk that went on past the fault would therefore show an extra entry instead of running
        // out of filter bits.
        ZymWlanIeInfoList *list = Create({{1, 0xFFFF}, {1, 0xFFFF}, {1, 0xFFFF}});
        ASSERT_NE(list, nullptr);
        std::vector<Got> got = AllEntries(list);
        EXPECT_EQ(got.size(), c.entries);
        for (const Got &g : got)
            EXPECT_EQ(g, (Got{1, 1, {0xA1}}));
        EXPECT_EQ(AllEntries(list).size(), c.entries);
    }
}

TEST_F(IeListTest, AllocationFailuresLeaveNothingBehind)
{
    SetReply(Reply({Record(221, 1, {1})}));
    ZymWlanIeInfoList *list = nullptr;
    SweepCase sweep = InWorldCase("create IE list", handle, kSweepHeap);
    sweep.act = [&](ZymWlanHandle *h) {
        ZymWlanIeListParams params = Params({{221, 1}});
        // Reset for each run, so that verify and cleanup judge this attempt and not a list left
        // from an earlier one.
        list = nullptr;
        return ZymWlanCreateIeInfoList(h, &params, &list);
    };
    sweep.verify = [&](ZymWlanHandle *, ZymWlanStatus status, bool) {
        if (status != ZymWlanSuccess) {
            EXPECT_EQ(list, nullptr);
        }
    };
    // A list from a successful run is destroyed here and is not added to the fixture's vector,
    // which would destroy it a second time.
    sweep.cleanup = [&](ZymWlanHandle *) {
        if (list)
            ZymWlanDestroyIeInfoList(list);
    };
    sweep.allowed = {ZymWlanOutOfMemory};
    SweepPoints points = Sweep(sweep);
    if (zymsim_heap_is_simulated()) {
        // The count holds for a creation with one probe and one fetch; a change in how buffers are
        // allocated or reused changes it.
        EXPECT_EQ(points.heap, 4) << "probe request, reply, fetch request, list";
    }
}

}  // namespace
