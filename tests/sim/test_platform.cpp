/* The rest of the simulated platform: allocation accounting, the kernel
 * subset (which on Windows is the real one, so these cases hold the
 * simulator to it), scenarios, device nodes and network adapters. */
#include <atomic>
#include <cstring>
#include <thread>

#include "sim_fixture.h"

using namespace simtest;
using zymtest::HexBytes;
using zymtest::SameBytes;
using zymtest::SimTest;

// Follows three live or failed allocations through the counters: a failed one is neither
// outstanding nor counted.
TEST_F(SimTest, WlanAllocationsAreCountedAndTheNthFails)
{
    void *first = WlanAllocateMemory(16);
    ASSERT_NE(first, nullptr);
    // The count starts from this call, not from the first allocation: the next request succeeds
    // and the one after it fails.
    zymsim_fail_wlan_alloc(2);
    void *second = WlanAllocateMemory(16);
    EXPECT_NE(second, nullptr);
    // Still 0 after the first of the two requests; it turns 1 when the failure is actually
    // delivered.
    EXPECT_EQ(zymsim_alloc_fault_fired(), 0);
    EXPECT_EQ(WlanAllocateMemory(16), nullptr);
    EXPECT_EQ(zymsim_alloc_fault_fired(), 1);
    // first and second are held. The refused request adds nothing to either counter.
    EXPECT_EQ(zymsim_wlan_outstanding(), 2u);
    EXPECT_EQ(zymsim_wlan_allocations(), 2u);
    WlanFreeMemory(first);
    WlanFreeMemory(second);
    EXPECT_EQ(zymsim_wlan_outstanding(), 0u);
    /* The failure fires once. */
    void *third = WlanAllocateMemory(0);
    // A request for zero bytes also returns a block, which has to be freed like the others.
    EXPECT_NE(third, nullptr);
    WlanFreeMemory(third);
}

TEST_F(SimTest, HeapAllocationsAreCountedAndZeroedOnRequest)
{
    // The fault and the counters below belong to the simulated heap, so with the real one there is
    // nothing to check.
    if (!zymsim_heap_is_simulated())
        GTEST_SKIP() << "the process heap is the real one";
    HANDLE heap = GetProcessHeap();
    uint8_t *block = static_cast<uint8_t *>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; i++)
        ASSERT_EQ(block[i], 0) << i;
    // 1 means the very next allocation fails.
    zymsim_fail_heap_alloc(1);
    EXPECT_EQ(HeapAlloc(heap, 0, 8), nullptr);
    EXPECT_EQ(zymsim_alloc_fault_fired(), 1);
    // Only block is counted here, as the refused 8 bytes are not.
    EXPECT_EQ(zymsim_heap_outstanding(), 1u);
    EXPECT_EQ(zymsim_heap_allocations(), 1u);
    EXPECT_TRUE(HeapFree(heap, 0, block));
    EXPECT_EQ(zymsim_heap_outstanding(), 0u);
    /* A reset starts the counts afresh; a block from before it may still be freed. */
    void *old = HeapAlloc(heap, 0, 8);
    // The reset happens while old is still allocated, so the free below concerns a block that the
    // new counts know nothing of.
    zymsim_reset();
    EXPECT_EQ(zymsim_heap_allocations(), 0u);
    EXPECT_TRUE(HeapFree(heap, 0, old));
    // The counter is unsigned: if freeing old were subtracted from the fresh count, it would wrap
    // round to a huge number instead of staying 0.
    EXPECT_EQ(zymsim_heap_outstanding(), 0u);
}

// The second enter on the same thread would hang if the section were not reentrant. The rest sets
// a different last error on two threads and has each read back its own.
TEST(Kernel, CriticalSectionIsReentrantAndLastErrorPerThread)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);

    /* No platform call between setting and reading: the spin waits are plain. */
    std::atomic<int> step{0};
    // A plain variable, written by the thread and read here only after join, which orders the two
    // accesses.
    DWORD other = 0;
    // step goes from 0 to 1 once the thread has set 5, and to 2 once the main thread has set 1234.
    // The thread reads only after 2, so a last error shared between threads would show up as 1234.
    std::thread thread([&] {
        SetLastError(5);
        step = 1;
        while (step != 2) {
        }
        other = GetLastError();
    });
    while (step != 1) {
    }
    SetLastError(1234);
    step = 2;
    // The other direction: the thread's 5 was set earlier and must not be visible here.
    EXPECT_EQ(GetLastError(), 1234u);
    thread.join();
    EXPECT_EQ(other, 5u);
}

// One text with its expected outcome. A non-null layout means that parsing succeeds and gives
// these bytes.
struct GuidCase {
    const char *text;
    const char *layout; /* the GUID's 16 bytes in memory; null: not a GUID */
};

TEST(Kernel, ClsidFromStringTakesTheBracedFormOnly)
{
    // The first three groups are stored little-endian, so 6B29FC40 becomes 40 fc 29 6b, CA47
    // becomes 47 ca and 1067 becomes 67 10. The last eight bytes keep the order of the text.
    const char *layout = "40 fc 29 6b 47 ca 67 10 b3 1d 00 dd 01 06 62 da";
    // Both letter cases are accepted. The refused forms lack the braces, move a digit to another
    // group or a dash to another place with the total length unchanged, add a character after the
    // brace, or use a G as a digit.
    const GuidCase cases[] = {
        {"{6B29FC40-CA47-1067-B31D-00DD010662DA}", layout},
        {"{6b29fc40-ca47-1067-b31d-00dd010662da}", layout},
        {"6B29FC40-CA47-1067-B31D-00DD010662DA", nullptr},
        {"{6B29FC4-CA47-1067-B31D-00DD010662DA0}", nullptr},
        {"{6B29FC40-CA47-1067-B31D00-DD010662DA}", nullptr},
        {"{6B29FC40-CA47-1067-B31D-00DD010662DA}x", nullptr},
        {"{6B29FC40-CA47-1067-B31D-00DD010662DG}", nullptr},
    };
    for (const GuidCase &c : cases) {
        zymtest::String16 text = zymtest::Utf16(c.text);
        // Left uninitialised on purpose of the check: it is read only after S_OK has been
        // asserted.
        GUID guid;
        HRESULT hr = CLSIDFromString((LPCOLESTR)text.c_str(), &guid);
        if (c.layout) {
            ASSERT_EQ(hr, S_OK) << c.text;
            EXPECT_TRUE(
                SameBytes(HexBytes(c.layout), reinterpret_cast<const uint8_t *>(&guid), 16));
        } else {
            EXPECT_EQ(hr, CO_E_CLASSSTRING) << c.text;
        }
    }
}

// With length -1 the source runs up to and including its NUL, so "abc" counts 4. With an explicit
// length, just that many characters are converted.
TEST(Kernel, MultiByteToWideCharCountsTheTerminator)
{
    WCHAR wide[8];
    // No buffer and a room of 0 ask for the size needed.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    // Filled with a non-zero pattern, so the zero found at wide[3] must have been written by the
    // call.
    std::memset(wide, 0x55, sizeof wide);
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 8), 4);
    EXPECT_EQ(wide[0], 'a');
    EXPECT_EQ(wide[2], 'c');
    EXPECT_EQ(wide[3], 0);
    // Two characters are asked for, so no terminator is counted.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, wide, 8), 2);
    // Cleared first, so that the 122 read below comes from this call and not from an earlier one.
    SetLastError(0);
    // Room for 3 where 4 are needed: the result is 0 and the error 122, ERROR_INSUFFICIENT_BUFFER,
    // with no shortened count returned.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), 122u);
}

// A patch to lay over the scenario and a part of the message it must produce.
struct BadScenario {
    const char *patch;
    const char *error;
};

// Each patch has to be refused with a message that names the offending value by its path, with
// array positions counted from 0.
TEST_F(SimTest, ScenarioErrorsNameTheirJsonPath)
{
    // Some rows work in pairs: the adapter's GUID without "vendor" and another GUID with it fail
    // at the same path, since the flag must go with the adapter's interface. The row of three
    // rules has faults in several of them and expects the first, rules[0]. In tidRetryLimits the
    // eighth entry, 256, is one past the limit and is reported as [7].
    const BadScenario cases[] = {
        {R"({"adapter": {"version": 5}})", "adapter.version: expected a string"},
        {R"({"adapter": {"colour": "red"}})", "adapter.colour: unknown key"},
        {R"({"adapter": {"eventMask": "00ff"}})", "adapter.eventMask: expected 16 bytes, got 2"},
        {R"({"adapter": {"tidRetryLimits": [1, 2, 3, 4, 5, 6, 7, 256]}})",
         "adapter.tidRetryLimits[7]: expected an integer from 0 to 255"},
        {R"({"peers": [{"deviceAddress": "02:11:22"}]})",
         "peers[0].deviceAddress: expected 6 bytes"},
        {R"({"peers": [{}, {"ies": [{"data": "0g"}]}]})", "peers[1].ies[0].data: expected hex"},
        {R"({"peers": [{"frames": [{"kind": "shout"}]}]})",
         "peers[0].frames[0].kind: unknown frame kind"},
        {R"({"networkAdapters": [{"physicalAddress": "010203040506070809"}]})",
         "networkAdapters[0].physicalAddress: at most 8 bytes"},
        {R"({"deviceNodes": [{"interfaceGuid": "{1234}"}]})",
         "deviceNodes[0].interfaceGuid: expected a GUID"},
        {R"({"peers": [{"deviceAddress": "02:00:00:00:00:01"}, {"deviceAddress": "02:00:00:00:00:01"}]})",
         "peers[1].deviceAddress: 02:00:00:00:00:01 is the address of peers[0] too"},
        {R"({"interfaces": [{"guid": "{6B29FC40-CA47-1067-B31D-00DD010662DA}"}]})",
         "interfaces[0].vendor: true for the adapter's interface"},
        {R"({"interfaces": [{"guid": "{00000000-0000-0000-0000-000000000001}", "vendor": true}]})",
         "interfaces[0].vendor: true for the adapter's interface"},
        {R"({"interfaces": [{"guid": "{00000000-0000-0000-0000-000000000001}"},
                            {"guid": "{00000000-0000-0000-0000-000000000001}"}]})",
         "interfaces[1].guid: the GUID of interfaces[0] too"},
        {R"({"interfaces": [{"guid": "{00000000-0000-0000-0000-000000000001}", "state": "up"}]})",
         "interfaces[0].state: unknown interface state \"up\""},
        {R"({"interfaces": [{"description": "x"}]})", "interfaces[0].guid: required"},
        {R"({"rules": [{}, {}, {"match": {"service": true}, "action": "eror"}]})",
         "rules[0].match: required"},
        {R"({"rules": [{"match": {"service": true}, "action": "eror"}]})",
         "rules[0].action: unknown action \"eror\""},
        {R"({"rules": [{"match": {"command": "rsi"}, "action": "empty-reply"}]})",
         "rules[0].match.command: unknown command \"rsi\""},
        {R"({"rules": [{"match": {"service": true, "variable": "ver"}, "action": "empty-reply"}]})",
         "rules[0].match: expected one of"},
        {R"({"rules": [{"match": {"service": true, "direction": "get"}, "action": "empty-reply"}]})",
         "rules[0].match.direction: unknown key"},
        {R"({"rules": [{"match": {"variable": "ver", "direction": "up"}, "action": "empty-reply"}]})",
         "rules[0].match.direction: expected \"get\", \"set\" or \"any\""},
        {R"({"rules": [{"match": {"variable": "ver"}, "action": "error"}]})",
         "rules[0].error: required for action \"error\""},
        {R"({"rules": [{"match": {"service": true}, "action": "empty-reply", "length": 3}]})",
         "rules[0].length: unknown key"},
        {R"({"rules": [{"match": {"function": "GetAdaptersAddresses"}, "action": "cut-reply", "length": 1}]})",
         "rules[0]: action \"cut-reply\" does not apply"},
        {R"({"rules": [{"match": {"command": 1}, "action": "empty-reply", "times": 0}]})",
         "rules[0].times: expected an integer from 1"},
        {R"({"rules": [{"match": {"command": "device-list"}, "action": "peer-range", "peer": "02:00:00:00:00:09", "inRange": true}]})",
         "rules[0].peer: 02:00:00:00:00:09 is no peer of the scenario"},
    };
    for (const BadScenario &c : cases) {
        EXPECT_FALSE(zymtest::PatchScenario(c.patch)) << c.patch;
        // Searches inside the message, so it may say more before or after the expected part.
        EXPECT_NE(std::string(zymsim_last_error()).find(c.error), std::string::npos)
            << c.patch << " gave: " << zymsim_last_error();
    }
    // JSON that does not parse is refused too. The GUID check after it covers this load and all
    // the patches above at once.
    EXPECT_EQ(zymsim_load_scenario("{"), -1);
    EXPECT_STREQ(zymsim_interface_guid(), "{6B29FC40-CA47-1067-B31D-00DD010662DA}")
        << "a failed load leaves the scenario in force";
}

// The simulated adapter moves to another GUID while the fixture goes on addressing the former one,
// so the request finds no interface until the reset brings the default back.
TEST_F(WlanTest, LoadingAScenarioMovesTheAdapter)
{
    ASSERT_TRUE(zymtest::PatchScenario(
        R"({"adapter": {"interfaceGuid": "{00000000-0000-0000-0000-0000000000AB}"}})"));
    EXPECT_STREQ(zymsim_interface_guid(), "{00000000-0000-0000-0000-0000000000AB}");
    Bytes request = VariableGet("ver", 32);
    // 1168 is ERROR_NOT_FOUND, the same result as for an interface that is not listed.
    EXPECT_EQ(Exchange(request), 1168u);
    zymsim_reset();
    // The same request buffer succeeds now, so what failed before was the interface and not the
    // request.
    EXPECT_EQ(Exchange(request), 0u);
}

// Enumerates the device nodes, collects the address from those that have one, then checks how a
// property that does not fit the buffer is reported.
TEST_F(SimTest, ConnectedPeersHaveDeviceNodes)
{
    HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_ALLCLASSES);
    // This function signals failure with INVALID_HANDLE_VALUE, not with null.
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    EXPECT_EQ(zymsim_devinfo_outstanding(), 1u);
    // The property set shared by both keys used here: number 1 is read as a 6-byte address and
    // number 3 as a 16-byte GUID.
    const GUID keys = {
        0x1506935D, 0xE3E7, 0x450F, {0x86, 0x37, 0x82, 0x23, 0x3E, 0xBE, 0x5F, 0x6E}};
    std::vector<Bytes> addresses;
    SP_DEVINFO_DATA data;
    DWORD index = 0;
    // index is declared outside the loop because its final value is the number of nodes: 0 and 1
    // succeed and 2 ends the enumeration.
    for (;; index++) {
        std::memset(&data, 0, sizeof data);
        // The SetupAPI requires cbSize to be set before the structure is passed in, so it is
        // written again after every memset.
        data.cbSize = sizeof data;
        if (!SetupDiEnumDeviceInfo(set, index, &data))
            break;
        DEVPROPKEY key = {keys, 1};
        DEVPROPTYPE type;
        uint8_t address[6];
        // A node that lacks the property is no failure of the test, as long as the error is 1168,
        // ERROR_NOT_FOUND.
        if (SetupDiGetDevicePropertyW(set, &data, &key, &type, address, sizeof address, nullptr, 0))
            addresses.push_back(Bytes(address, address + 6));
        else
            EXPECT_EQ(GetLastError(), 1168u);
    }
    // Read directly after the loop, before another platform call can replace it: 259 is
    // ERROR_NO_MORE_ITEMS, so the enumeration ended and did not fail.
    EXPECT_EQ(GetLastError(), 259u);
    /* The node without Wi-Fi Direct properties, then the connected peer. */
    EXPECT_EQ(index, 2u);
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_TRUE(SameBytes(HexBytes("02 11 22 33 44 55"), addresses[0]));

    DEVPROPKEY guidKey = {keys, 3};
    DEVPROPTYPE type;
    // Half of what a GUID needs, to force the size error.
    uint8_t small[8];
    DWORD required = 0;
    std::memset(&data, 0, sizeof data);
    data.cbSize = sizeof data;
    // Index 1 is the connected peer; the node at index 0 has no such properties.
    ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 1, &data));
    EXPECT_FALSE(
        SetupDiGetDevicePropertyW(set, &data, &guidKey, &type, small, sizeof small, &required, 0));
    // 122 is ERROR_INSUFFICIENT_BUFFER, and required then tells the full size, 16.
    EXPECT_EQ(GetLastError(), 122u);
    EXPECT_EQ(required, 16u);
    // The set was counted as outstanding above and is released here.
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
}

// The usual sequence for this function: ask without a buffer, allocate, ask again. A buffer one
// byte short is tried in between.
TEST_F(SimTest, AdapterListIsSizedThenRead)
{
    ULONG size = 0;
    // 111 is ERROR_BUFFER_OVERFLOW, and the call stores the number of bytes needed in size.
    EXPECT_EQ(GetAdaptersAddresses(AF_UNSPEC, 15, nullptr, nullptr, &size), 111u);
    ASSERT_GT(size, 0u);
    // Whole 64-bit words give the structures 8-byte alignment, and the extra word covers the
    // remainder: 20 bytes need 20 / 8 + 1 = 3 words, 24 bytes.
    std::vector<uint64_t> storage(size / 8 + 1);
    PIP_ADAPTER_ADDRESSES list = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(storage.data());
    // A variable of its own, because the call may write to it and size is still needed for the
    // read that succeeds.
    ULONG small = size - 1;
    EXPECT_EQ(GetAdaptersAddresses(AF_UNSPEC, 15, nullptr, list, &small), 111u);
    ASSERT_EQ(GetAdaptersAddresses(AF_UNSPEC, 15, nullptr, list, &size), 0u);
    std::vector<std::string> names;
    // The adapters are linked through Next inside the same storage, so the list is valid only
    // while storage lives.
    for (PIP_ADAPTER_ADDRESSES a = list; a; a = a->Next) {
        names.push_back(a->AdapterName);
        if (names.back() == "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}") {
            EXPECT_EQ(a->PhysicalAddressLength, 6u);
            EXPECT_TRUE(SameBytes(HexBytes("5a 79 6d 00 00 02"), a->PhysicalAddress, 6));
        }
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "loopback");
}
