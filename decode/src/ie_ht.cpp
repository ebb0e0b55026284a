// HT and VHT capabilities and operation: their main fields.
#include "ie.h"

namespace zymdecode {

// Reads at fixed offsets: two bytes of flags, one of A-MPDU parameters, 16 of MCS set, two of
// extended capabilities, four of beamforming and one of antenna selection, 26 bytes in all.
// Several leaves cover the same bytes because each shows another part of one packed value.
void HtCapElement(Item item, const Span &b)
{
    // Indexed by bit number, so the order must not change. Bits 2, 3, 8 and 9 are empty because
    // they form the two-bit fields shown by the SM power save and Rx STBC leaves; bit 13 has no
    // name.
    static const char *const bits[] = {"ldpc",
                                       "40 mhz",
                                       "",
                                       "",
                                       "greenfield",
                                       "short gi 20",
                                       "short gi 40",
                                       "tx stbc",
                                       "",
                                       "",
                                       "delayed block ack",
                                       "max a-msdu 7935",
                                       "dsss/cck in 40 mhz",
                                       nullptr,
                                       "40 mhz intolerant",
                                       "l-sig txop protection"};
    static const char *const smps[] = {"static", "dynamic", nullptr, "disabled"};
    uint16_t info = b.Le16(0);
    Leaf(item, b, 0, 2, "ht_capability_info", "HT Capability Information", Bits(info, 4, bits));
    // The shift binds tighter than the mask, so this takes bits 2 and 3: 0x000c gives 3,
    // "disabled". Value 2 has no name.
    Leaf(item, b, 0, 2, "sm_power_save", "SM Power Save", Enum(info >> 2 & 3, smps));
    Leaf(item, b, 0, 2, "rx_stbc", "Rx STBC Streams", Dec(info >> 8 & 3));
    uint8_t ampdu = b.U8(2);
    // The two low bits are an exponent above 13: 0 gives 2^13 - 1 = 8191 bytes, 3 gives 2^16 - 1 =
    // 65535 bytes.
    Leaf(item, b, 2, 1, "max_ampdu_length", "Maximum A-MPDU Length",
         Dec((1u << (13 + (ampdu & 3))) - 1) + " bytes");
    // Bits 2 to 4 are shown as the raw code from 0 to 7, not as a time.
    Leaf(item, b, 2, 1, "min_mpdu_spacing", "Minimum MPDU Start Spacing", Dec(ampdu >> 2 & 7));
    std::string mcs;
    // One bit per MCS index, lowest bit of byte 3 first. Index 9 is bit 1 of byte 4, and the last,
    // 76, is bit 4 of byte 12, so the three top bits of that byte are never looked at.
    for (unsigned i = 0; i < 77; i++) {
        if (!(b.U8(3 + i / 8) >> (i % 8) & 1))
            continue;
        if (!mcs.empty())
            mcs += ' ';
        mcs += Dec(i);
    }
    // Ten bytes hold the 77 bits read above. An empty map shows "none" rather than a blank value.
    Leaf(item, b, 3, 10, "rx_mcs", "Rx MCS", mcs.empty() ? "none" : mcs);
    Leaf(item, b, 13, 2, "rx_highest_rate", "Rx Highest Data Rate",
         Dec(b.Le16(13) & 0x3ff) + " Mb/s");
    // Offsets go from 15 to 19 here: the four bytes between get no leaf of their own.
    Leaf(item, b, 19, 2, "ht_extended_capabilities", "HT Extended Capabilities",
         Hex(b.Le16(19), 4));
    Leaf(item, b, 21, 4, "txbf_capabilities", "Transmit Beamforming Capabilities",
         Hex(b.Le32(21), 8));
    Leaf(item, b, 25, 1, "asel_capabilities", "ASEL Capabilities", Hex(b.U8(25), 2));
}

void HtOpElement(Item item, const Span &b)
{
    static const char *const offsets[] = {"none", "above", nullptr, "below"};
    // One byte feeds three leaves: bits 0 and 1 the offset, bit 2 the width, bit 3 RIFS. For
    // example 0x05 reads as "above", "any" and "prohibited".
    uint8_t info = b.U8(1);
    Leaf(item, b, 0, 1, "primary_channel", "Primary Channel", Dec(b.U8(0)));
    Leaf(item, b, 1, 1, "secondary_channel_offset", "Secondary Channel Offset",
         Enum(info & 3, offsets));
    Leaf(item, b, 1, 1, "sta_channel_width", "STA Channel Width", info & 4 ? "any" : "20 mhz");
    Leaf(item, b, 1, 1, "rifs", "RIFS Mode", info & 8 ? "permitted" : "prohibited");
    // Only the two low bits of this 16-bit word are shown, and bytes 4 and 5 get no leaf.
    Leaf(item, b, 2, 2, "ht_protection", "HT Protection", Dec(b.Le16(2) & 3));
    Leaf(item, b, 6, 16, "basic_mcs_set", "Basic MCS Set", HexBytes(b.Sub(6, 16)));
}

// "1-2 streams: mcs 0-9" from a 16-bit map of two bits per stream.
static std::string McsMap(uint16_t map)
{
    // Indexed by the two-bit value of a stream. The null for 3 is never appended, since the loop
    // skips that value first.
    static const char *const top[] = {"0-7", "0-8", "0-9", nullptr};
    std::string out;
    // Stream count 1 sits in the lowest two bits, 8 in the highest. For 0xfffa the first two pairs
    // are 2 and the other six are 3, which gives "1 ss: mcs 0-9, 2 ss: mcs 0-9".
    for (unsigned nss = 0; nss < 8; nss++) {
        unsigned v = map >> (2 * nss) & 3;
        if (v == 3)
            continue;
        out += (out.empty() ? "" : ", ") + Dec(nss + 1) + " ss: mcs " + top[v];
    }
    // Reached with nothing collected when all eight pairs are 3, that is for 0xffff.
    return out.empty() ? "none" : out;
}

void VhtCapElement(Item item, const Span &b)
{
    static const char *const mpdu[] = {"3895", "7991", "11454"};
    static const char *const widths[] = {"80 mhz", "160 mhz", "160 and 80+80 mhz"};
    // One entry per bit of the 32-bit word. Empty entries hold the place of bits without a flag
    // name, so that later names keep their index; bits 0 to 3 and 23 to 25 have leaves of their
    // own below.
    static const char *const bits[] = {"",
                                       "",
                                       "",
                                       "",
                                       "rx ldpc",
                                       "short gi 80",
                                       "short gi 160",
                                       "tx stbc",
                                       "",
                                       "",
                                       "",
                                       "su beamformer",
                                       "su beamformee",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "mu beamformer",
                                       "mu beamformee",
                                       "vht txop ps",
                                       "+htc-vht",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "rx antenna pattern consistency",
                                       "tx antenna pattern consistency",
                                       "",
                                       ""};
    uint32_t info = b.Le32(0);
    Leaf(item, b, 0, 4, "vht_capability_info", "VHT Capability Information", Bits(info, 8, bits));
    Leaf(item, b, 0, 4, "max_mpdu_length", "Maximum MPDU Length", Enum(info & 3, mpdu));
    Leaf(item, b, 0, 4, "supported_channel_width", "Supported Channel Width Set",
         Enum(info >> 2 & 3, widths));
    // Shown as the raw exponent from 0 to 7, unlike the HT element, which works out the length in
    // bytes.
    Leaf(item, b, 0, 4, "max_ampdu_exponent", "Maximum A-MPDU Length Exponent",
         Dec(info >> 23 & 7));
    Leaf(item, b, 4, 2, "rx_vht_mcs", "Rx VHT-MCS Map", McsMap(b.Le16(4)));
    // Each MCS map is followed by two bytes that get no leaf, hence the step from offset 4 to 8.
    Leaf(item, b, 8, 2, "tx_vht_mcs", "Tx VHT-MCS Map", McsMap(b.Le16(8)));
}

void VhtOpElement(Item item, const Span &b)
{
    static const char *const widths[] = {"20 or 40 mhz", "80, 160 or 80+80 mhz", "160 mhz",
                                         "80+80 mhz"};
    Leaf(item, b, 0, 1, "channel_width", "Channel Width", Enum(b.U8(0), widths));
    Leaf(item, b, 1, 1, "center_segment0", "Channel Center Segment 0", Dec(b.U8(1)));
    Leaf(item, b, 2, 1, "center_segment1", "Channel Center Segment 1", Dec(b.U8(2)));
    Leaf(item, b, 3, 2, "basic_vht_mcs", "Basic VHT-MCS Map", McsMap(b.Le16(3)));
}

}  // namespace zymdecode
