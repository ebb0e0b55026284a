// RSN: version, cipher suites, AKM suites, capabilities, PMKIDs.
#include "ie.h"

namespace zymdecode {
namespace {

// Names the four-byte suite at b[at]: three bytes of OUI, then a type. 00 0f ac 04 with the cipher
// table gives "ccmp-128". A type past the table or with a null entry falls back to its number,
// such as "00:0f:ac:3", and a suite under another OUI is shown as that OUI and type, as its types
// have other meanings.
std::string Suite(const Span &b, size_t at, const char *const *names, size_t count)
{
    if (b.U8(at) == 0x00 && b.U8(at + 1) == 0x0f && b.U8(at + 2) == 0xac) {
        unsigned type = b.U8(at + 3);
        if (type < count && names[type])
            return names[type];
        return "00:0f:ac:" + Dec(type);
    }
    return Oui(b, at) + ":" + Dec(b.U8(at + 3));
}

// Indexed by suite type, so a new cipher must go at its own number, with nulls for gaps.
const char *const kCiphers[] = {
    "group cipher", "wep-40",      "tkip",         nullptr,
    "ccmp-128",     "wep-104",     "bip-cmac-128", "group addressed traffic not allowed",
    "gcmp-128",     "gcmp-256",    "ccmp-256",     "bip-gmac-128",
    "bip-gmac-256", "bip-cmac-256"};
// Also indexed by suite type: 2 is "psk" and 8 is "sae". Type 0 has no name and is shown as a
// number.
const char *const kAkms[] = {nullptr,
                             "802.1x",
                             "psk",
                             "ft over 802.1x",
                             "ft psk",
                             "802.1x sha-256",
                             "psk sha-256",
                             "tdls",
                             "sae",
                             "ft over sae",
                             "ap peerkey",
                             "802.1x suite b",
                             "802.1x suite b 192",
                             "ft 802.1x sha-384",
                             "fils sha-256",
                             "fils sha-384",
                             "ft fils sha-256",
                             "ft fils sha-384",
                             "owe",
                             "ft psk sha-384",
                             "psk sha-384"};

// A count and its list of 4-byte suites from b[at] on; false when cut short.
bool SuiteList(Item item, const Span &b, size_t &at, const char *key, const char *name,
               const char *const *names, size_t count)
{
    // An element may end between two parts. That stops the decoding without a call to Need, unlike
    // a list that is cut in the middle.
    if (at == b.size)
        return false;
    if (at + 2 > b.size)
        return Need(item, b, at + 2);
    size_t n = b.Le16(at);
    // The whole list is checked before any suite is read, so a large count cannot lead the loop
    // past the end. The largest, 65535, needs 262142 bytes, which does not overflow.
    if (at + 2 + 4 * n > b.size)
        return Need(item, b, at + 2 + 4 * n);
    std::string suites;
    for (size_t i = 0; i < n; i++)
        suites += (i ? ", " : "") + Suite(b, at + 2 + 4 * i, names, count);
    // The node covers the count as well as the suites, so an empty list still has a two-byte node
    // with no text.
    SetRaw(Node(item, b, at, 2 + 4 * n, key, name, suites), b.Sub(at, 2 + 4 * n));
    // Moves the caller's position, and only on success. One suite takes 6 bytes, so a pairwise
    // list at 6 leaves the AKM list at 12.
    at += 2 + 4 * n;
    return true;
}

}  // namespace

// Walks the parts in their fixed order with one position. Each part after the version can be
// absent, but only together with all that follow it, so each step returns when the element ends
// exactly there.
void RsnElement(Item item, const Span &b)
{
    static const char *const capBits[] = {"preauthentication",
                                          "no pairwise",
                                          "",
                                          "",
                                          "",
                                          "",
                                          "mfp required",
                                          "mfp capable",
                                          nullptr,
                                          "peerkey",
                                          "spp a-msdu capable",
                                          "spp a-msdu required",
                                          "pbac",
                                          "extended key id"};
    // Counted here, where the arrays are still arrays; Suite and SuiteList see only pointers and
    // need the lengths passed along.
    const size_t nc = sizeof kCiphers / sizeof *kCiphers, na = sizeof kAkms / sizeof *kAkms;
    Leaf(item, b, 0, 2, "rsn_version", "Version", Dec(b.Le16(0)));
    size_t at = 2;
    if (at == b.size)
        return;
    if (!Need(item, b, at + 4))
        return;
    Leaf(item, b, at, 4, "group_cipher", "Group Cipher Suite", Suite(b, at, kCiphers, nc));
    at += 4;
    if (!SuiteList(item, b, at, "pairwise_ciphers", "Pairwise Cipher Suites", kCiphers, nc))
        return;
    if (!SuiteList(item, b, at, "akm_suites", "AKM Suites", kAkms, na))
        return;
    if (at == b.size)
        return;
    if (!Need(item, b, at + 2))
        return;
    Leaf(item, b, at, 2, "rsn_capabilities", "RSN Capabilities", Bits(b.Le16(at), 4, capBits));
    at += 2;
    if (at == b.size)
        return;
    if (!Need(item, b, at + 2))
        return;
    size_t n = b.Le16(at);
    // The count is checked against the bytes left before the loop: two PMKIDs need 2 + 32 bytes
    // from here.
    if (!Need(item, b, at + 2 + 16 * n))
        return;
    for (size_t i = 0; i < n; i++)
        Leaf(item, b, at + 2 + 16 * i, 16, "pmkid", "PMKID", HexBytes(b.Sub(at + 2 + 16 * i, 16)));
    // With a count of 0 this moves on by just the two count bytes, which is how an element without
    // PMKIDs can still carry the group management cipher.
    at += 2 + 16 * n;
    if (at == b.size)
        return;
    if (!Need(item, b, at + 4))
        return;
    Leaf(item, b, at, 4, "group_management_cipher", "Group Management Cipher Suite",
         Suite(b, at, kCiphers, nc));
    Extra(item, b, at + 4);
}

}  // namespace zymdecode
