/* The walk over an adapter list as GetAdaptersAddresses leaves it: every
 * list is laid in a buffer of exactly its size, so that a read past the
 * records or names that the walk may use shows up under the sanitizers. */
#include "zymtest.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "link/peer_lookup.h"
#include "platform.h"

using namespace zymtest;

namespace {

// Braced GUID text of 38 characters, the form in which a matching adapter is named.
const char kServing[] = "{5A1C0D3E-7B2F-4E61-9C8D-0123456789AB}";
const char kOther[] = "{11111111-2222-3333-4444-555555555555}";

GUID ParseGuid(const char *text)
{
    String16 wide = Utf16(text);
    GUID guid;
    // CLSIDFromString takes UTF-16 text with the braces and returns a negative HRESULT on failure.
    EXPECT_GE(CLSIDFromString((LPCOLESTR)wide.c_str(), &guid), 0) << text;
    return guid;
}

struct AdapterSpec {
    std::string name;
    Bytes address;
    bool terminated = true; /* an unterminated name runs to the buffer's end */
};

/* Records first, names after them, in one buffer of exactly the size used. */
class AdapterList {
  public:
    explicit AdapterList(std::vector<AdapterSpec> specs) : specs_(std::move(specs))
    {
        size_ = specs_.size() * sizeof(IP_ADAPTER_ADDRESSES);
        // An unterminated name gets no room for a NUL. It runs to the end of the buffer just when
        // its entry is the last, since otherwise the next name would follow directly.
        for (const AdapterSpec &s : specs_)
            size_ += s.name.size() + (s.terminated ? 1 : 0);
        // The zeroed allocation supplies the NUL after each terminated name and leaves the unset
        // record fields at zero. It is not resized later, so the pointers stored in the records
        // stay valid.
        buffer_.reset(new uint8_t[size_]());
        size_t nameAt = specs_.size() * sizeof(IP_ADAPTER_ADDRESSES);
        for (size_t i = 0; i < specs_.size(); i++) {
            IP_ADAPTER_ADDRESSES *a = Record(i);
            a->Length = sizeof *a;
            a->Next = i + 1 < specs_.size() ? Record(i + 1) : nullptr;
            a->AdapterName = (PCHAR)(buffer_.get() + nameAt);
            std::memcpy(a->AdapterName, specs_[i].name.data(), specs_[i].name.size());
            nameAt += specs_[i].name.size() + (specs_[i].terminated ? 1 : 0);
            // The full length is recorded, but the copy stops at the 8 bytes that PhysicalAddress
            // holds.
            a->PhysicalAddressLength = (ULONG)specs_[i].address.size();
            for (size_t b = 0; b < specs_[i].address.size() && b < 8; b++)
                a->PhysicalAddress[b] = specs_[i].address[b];
        }
    }
    // The index is not checked, so it must be below the number of specs.
    IP_ADAPTER_ADDRESSES *Record(size_t i)
    {
        return reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer_.get()) + i;
    }
    // Passes the exact size of the buffer, so the walk's limit and the end of the allocation are
    // the same.
    uint32_t Find(const char *serving, uint8_t address[6])
    {
        GUID guid = ParseGuid(serving);
        return FindAdapterInList(buffer_.get(), (uint32_t)size_, &guid, address);
    }
    size_t size() const
    {
        return size_;
    }

  private:
    std::vector<AdapterSpec> specs_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t size_ = 0;
};

const Bytes kLocal = HexBytes("02 aa bb cc dd 01");

}  // namespace

TEST(AdapterListTest, SkipsNamesThatAreNotGuidsAndTakesTheMatchingAddress)
{
    // The third name starts with the wanted GUID but goes on after the brace, so comparing a
    // prefix is not enough. The second and fourth adapters have other addresses, and taking either
    // one would fail the comparison below.
    AdapterList list({{"Loopback Pseudo-Interface 1", HexBytes("")},
                      {"{not-a-guid}", HexBytes("02 00 00 00 00 09")},
                      {std::string(kServing) + "-and-more-text-past-forty-seven-chars", kLocal},
                      {kOther, HexBytes("02 00 00 00 00 08")},
                      {kServing, kLocal}});
    uint8_t address[6] = {0};
    EXPECT_EQ(list.Find(kServing, address), 0u);
    EXPECT_TRUE(SameBytes(kLocal, address, 6));
}

TEST(AdapterListTest, LowerCaseGuidNameMatches)
{
    std::string lower = kServing;
    // Passing a negative char to tolower is undefined, hence the cast to unsigned char.
    for (char &c : lower)
        c = (char)std::tolower((unsigned char)c);
    AdapterList list({{lower, kLocal}});
    uint8_t address[6] = {0};
    EXPECT_EQ(list.Find(kServing, address), 0u);
}

TEST(AdapterListTest, FirstMatchWithAnAddressOtherThanSixBytesEndsTheWalk)
{
    for (size_t length : {0u, 5u, 8u}) {
        Bytes odd(length, 0x42);
        // The second adapter matches too and has a good address. A walk that went on past the
        // first match would return 0 instead of the error.
        AdapterList list({{kServing, odd}, {kServing, kLocal}});
        uint8_t address[6] = {1, 1, 1, 1, 1, 1};
        EXPECT_EQ(list.Find(kServing, address), (uint32_t)ERROR_BAD_LENGTH) << length;
        // On an error the caller's address bytes must stay as they were.
        EXPECT_TRUE(SameBytes(HexBytes("01 01 01 01 01 01"), address, 6));
    }
}

TEST(AdapterListTest, PhysicalAddressLengthBeyondTheFieldIsABadLength)
{
    AdapterList list({{kServing, kLocal}});
    // 200 is far more than the 8 bytes of the field, so copying by this length would read beyond
    // the field and write beyond the 6-byte result.
    list.Record(0)->PhysicalAddressLength = 200;
    uint8_t address[6];
    EXPECT_EQ(list.Find(kServing, address), (uint32_t)ERROR_BAD_LENGTH);
}

TEST(AdapterListTest, NoMatchingAdapterIsNotFound)
{
    AdapterList list({{kOther, kLocal}, {"ethernet_32769", kLocal}});
    uint8_t address[6];
    EXPECT_EQ(list.Find(kServing, address), (uint32_t)ERROR_NOT_FOUND);
    GUID serving = ParseGuid(kServing);
    // A null buffer of size 0 counts as an empty list.
    EXPECT_EQ(FindAdapterInList(nullptr, 0, &serving, address), (uint32_t)ERROR_NOT_FOUND);
}

/* Lists that a faulty service could hand back: nothing outside the buffer
 * is read, and the walk always ends. */
TEST(AdapterListTest, NameWithoutItsNulInsideTheBufferIsSkipped)
{
    // The 38 characters of the last name end exactly at the end of the allocation, so a search for
    // the NUL must be limited by the buffer size.
    AdapterList list({{kOther, kLocal}, {kServing, kLocal, false}});
    uint8_t address[6];
    EXPECT_EQ(list.Find(kServing, address), (uint32_t)ERROR_NOT_FOUND);
}

TEST(AdapterListTest, NamePointingOutsideTheBufferIsSkipped)
{
    // The text outside equals the wanted GUID, so following the pointer would produce a match
    // where none is allowed.
    static char outside[] = "{5A1C0D3E-7B2F-4E61-9C8D-0123456789AB}";
    AdapterList list({{kOther, kLocal}});
    list.Record(0)->AdapterName = outside;
    uint8_t address[6];
    EXPECT_EQ(list.Find(kServing, address), (uint32_t)ERROR_NOT_FOUND);
    list.Record(0)->AdapterName = nullptr;
    EXPECT_EQ(list.Find(kServing, address), (uint32_t)ERROR_NOT_FOUND);
}

TEST(AdapterListTest, LinkOutOfTheBufferEndsTheWalk)
{
    static IP_ADAPTER_ADDRESSES outside;
    AdapterList list({{kOther, kLocal}, {kServing, kLocal}});
    uint8_t address[6];
    // The new link also bypasses the second record, which would match, so finding it would mean
    // that the records were not walked by their links.
    list.Record(0)->Next = &outside;
    EXPECT_EQ(list.Find(kServing, address), (uint32_t)ERROR_NOT_FOUND);
    /* A record that starts inside the buffer but ends past it. */
    size_t lastWord = (list.size() - 8) & ~(size_t)7;
    list.Record(0)->Next = (IP_ADAPTER_ADDRESSES *)((uint8_t *)list.Record(0) + lastWord);
    EXPECT_EQ(list.Find(kServing, address), (uint32_t)ERROR_NOT_FOUND);
}

TEST(AdapterListTest, RecordPastTheSizeGivenIsNotRead)
{
    /* Memory goes on past the size that the walk is given: a record that
     * starts inside it and matches, but ends past it, is not taken. */
    std::unique_ptr<IP_ADAPTER_ADDRESSES[]> records(new IP_ADAPTER_ADDRESSES[4]());
    char *names = (char *)&records[1];
    std::memcpy(names, kServing, sizeof kServing);
    records[0].AdapterName = names + sizeof kServing;
    std::memcpy(records[0].AdapterName, kOther, sizeof kOther);
    // The link skips the name storage, which holds text and not records.
    records[0].Next = &records[3];
    records[3].AdapterName = names;
    records[3].PhysicalAddressLength = 6;
    std::memcpy(records[3].PhysicalAddress, kLocal.data(), 6);
    GUID serving = ParseGuid(kServing);
    uint8_t address[6];
    /* The walk reads a record up to its PhysicalAddressLength. */
    uint32_t upToLength = 3 * sizeof(IP_ADAPTER_ADDRESSES) +
                          offsetof(IP_ADAPTER_ADDRESSES, PhysicalAddressLength) + sizeof(ULONG);
    // The size ends right behind PhysicalAddressLength. The address lies before that field, so all
    // that the walk needs is inside and the match is found.
    ASSERT_EQ(FindAdapterInList(records.get(), upToLength, &serving, address), 0u);
    // One byte less cuts into the length field, and the record must be left alone.
    EXPECT_EQ(FindAdapterInList(records.get(), upToLength - 1, &serving, address),
              (uint32_t)ERROR_NOT_FOUND);
}

TEST(AdapterListTest, MisalignedLinkEndsTheWalk)
{
    AdapterList list({{kOther, kLocal}, {kServing, kLocal}});
    // A copy is kept because the name pointer has to be changed for the new buffer.
    IP_ADAPTER_ADDRESSES match = *list.Record(1);
    /* The same record copied one byte further on. */
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[list.size() + sizeof match + 1]());
    std::memcpy(bytes.get(), list.Record(0), list.size());
    auto *first = (IP_ADAPTER_ADDRESSES *)bytes.get();
    // Both records and both 39-byte names make an even size, so one byte more gives an odd offset
    // and a misaligned record.
    uint8_t *misaligned = bytes.get() + list.size() + 1;
    // The name keeps its offset but moves to the new buffer. Otherwise it would point outside the
    // size given, and the record could be skipped for that reason instead of its alignment.
    match.AdapterName = (PCHAR)bytes.get() +
                        ((uint8_t *)match.AdapterName - (uint8_t *)list.Record(0));
    // A copy by bytes avoids storing through a misaligned record pointer, which is undefined.
    std::memcpy(misaligned, &match, sizeof match);
    first->Next = (IP_ADAPTER_ADDRESSES *)misaligned;
    GUID serving = ParseGuid(kServing);
    uint8_t address[6];
    // The size covers the whole misaligned record and its name, so the alignment is what is left
    // to end the walk.
    EXPECT_EQ(FindAdapterInList(bytes.get(), (uint32_t)(list.size() + sizeof match + 1), &serving,
                                address),
              (uint32_t)ERROR_NOT_FOUND);
}

TEST(AdapterListTest, CircularListEnds)
{
    AdapterList list({{kOther, kLocal}, {"not a guid", kLocal}});
    // Neither record matches and no link is null, so the walk needs a limit of its own to come to
    // an end. The expected result is the same as for a list without a match.
    list.Record(1)->Next = list.Record(0);
    uint8_t address[6];
    EXPECT_EQ(list.Find(kServing, address), (uint32_t)ERROR_NOT_FOUND);
}
