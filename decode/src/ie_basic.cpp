// SSID, rates, DS parameter set, TIM, country, extended capabilities.
#include "ie.h"

namespace zymdecode {

// An empty SSID still gets a field, of length 0, so a wildcard can be told from a missing element.
void SsidElement(Item item, const Span &b)
{
    if (b.size)
        TextLeaf(item, b, 0, b.size, "ssid", "SSID");
    else
        Leaf(item, b, 0, 0, "ssid", "SSID", "<wildcard>");
}

// "1(B) 2(B) 5.5 11" in Mb/s; (B) marks a basic rate.
void RatesElement(Item item, const Span &b)
{
    std::string list;
    for (size_t i = 0; i < b.size; i++) {
        // The low 7 bits count steps of 0.5 Mb/s and the top bit is the basic mark. 0x82 is 2
        // steps, "1(B)"; 0x0b is 11 steps, "5.5", where the odd step supplies the ".5".
        unsigned r = b.U8(i) & 0x7f;
        if (!list.empty())
            list += ' ';
        list += Dec(r / 2) + (r & 1 ? ".5" : "") + (b.U8(i) & 0x80 ? "(B)" : "");
    }
    Leaf(item, b, 0, b.size, "rates", "Rates (Mb/s)", list);
}

// Reads the byte without a check; the row for id 3 in kElements gives 1 as both length bounds.
void DsElement(Item item, const Span &b)
{
    Leaf(item, b, 0, 1, "current_channel", "Current Channel", Dec(b.U8(0)));
}

void TimElement(Item item, const Span &b)
{
    Leaf(item, b, 0, 1, "dtim_count", "DTIM Count", Dec(b.U8(0)));
    Leaf(item, b, 1, 1, "dtim_period", "DTIM Period", Dec(b.U8(1)));
    Leaf(item, b, 2, 1, "bitmap_control", "Bitmap Control", Hex(b.U8(2), 2));
    // b.size - 3 is unsigned and would wrap for a body shorter than 3 bytes; the row for id 5
    // gives 4 as the lower bound.
    Leaf(item, b, 3, b.size - 3, "partial_virtual_bitmap", "Partial Virtual Bitmap",
         HexBytes(b.From(3)));
}

void CountryElement(Item item, const Span &b)
{
    // The string always takes 3 bytes, so the body must have at least that many, the lower bound
    // in the row for id 7. The subtractions of `at` from b.size below depend on it too.
    TextLeaf(item, b, 0, 3, "country_code", "Country String");
    size_t at = 3;
    // Takes whole triplets only and leaves `at` on the first byte over. A body of 8 bytes yields
    // one triplet and stops at 6 with two bytes left.
    for (; at + 3 <= b.size; at += 3) {
        unsigned first = b.U8(at), second = b.U8(at + 1), third = b.U8(at + 2);
        // The first byte decides how the other two are read. 1, 11, 20 becomes "channels 1-11, 20
        // dBm", the second byte being a count. A count of 0 is shown as the first channel alone,
        // since 0 - 1 would wrap.
        std::string text = first >= 201 ? "operating extension " + Dec(first) + ", class " +
                                              Dec(second) + ", coverage " + Dec(third)
                                        : "channels " + Dec(first) + "-" +
                                              Dec(first + (second ? second - 1 : 0)) + ", " +
                                              Dec(third) + " dBm";
        Leaf(item, b, at, 3, "country_triplet", "Triplet", text);
    }
    // One pad byte makes the length even.
    if (b.size - at == 1 && b.U8(at) == 0)
        return;
    // One or two bytes are left here, or a single one that is not zero. They are kept as hex, and
    // the element as a whole is marked malformed as well.
    if (at < b.size) {
        Leaf(item, b, at, b.size - at, "country_triplet", "Triplet", HexBytes(b.From(at)))->status =
            FieldStatus::Truncated;
        item->status = FieldStatus::Malformed;
    }
}

void ExtCapElement(Item item, const Span &b)
{
    // The position is the bit number over the whole body, so a null entry must stay in place or
    // the names after it would shift.
    static const char *const names[] = {"20/40 bss coexistence management",
                                        nullptr,
                                        "extended channel switching",
                                        nullptr,
                                        "psmp",
                                        nullptr,
                                        "s-psmp",
                                        "event",
                                        "diagnostics",
                                        "multicast diagnostics",
                                        "location tracking",
                                        "fms",
                                        "proxy arp",
                                        "collocated interference reporting",
                                        "civic location",
                                        "geospatial location",
                                        "tfs",
                                        "wnm sleep mode",
                                        "tim broadcast",
                                        "bss transition",
                                        "qos traffic capability",
                                        "ac station count",
                                        "multiple bssid",
                                        "timing measurement",
                                        "channel usage",
                                        "ssid list",
                                        "dms",
                                        "utc tsf offset",
                                        "tdls peer u-apsd buffer sta",
                                        "tdls peer psm",
                                        "tdls channel switching",
                                        "interworking",
                                        "qos map",
                                        "ebr",
                                        "sspn interface",
                                        nullptr,
                                        "msgcf",
                                        "tdls support",
                                        "tdls prohibited",
                                        "tdls channel switching prohibited",
                                        "reject unadmitted frame",
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        "identifier location",
                                        "u-apsd coexistence",
                                        "wnm notification",
                                        nullptr,
                                        "utf-8 ssid",
                                        "qmf activated",
                                        "qmf reconfiguration",
                                        "robust av streaming",
                                        "advanced gcr",
                                        "mesh gcr",
                                        "scs",
                                        "qload report",
                                        "alternate edca",
                                        "unprotected txop negotiation",
                                        "protected txop negotiation",
                                        nullptr,
                                        "protected qload report",
                                        "tdls wider bandwidth",
                                        "operating mode notification"};
    std::string list;
    for (size_t bit = 0; bit < b.size * 8; bit++) {
        // Bits are counted from the lowest of each byte. 0x08 in the third byte is bit 2 * 8 + 3 =
        // 19, "bss transition".
        if (!(b.U8(bit / 8) >> (bit % 8) & 1))
            continue;
        if (!list.empty())
            list += ", ";
        // The length test comes first because the body may have more bits than the table; those,
        // and bits with a null name, are listed by number, for example "bit 63".
        list += bit < sizeof names / sizeof *names && names[bit] ? names[bit] : "bit " + Dec(bit);
    }
    // No bits set, or an empty body, reads "none".
    Leaf(item, b, 0, b.size, "extended_capabilities", "Capabilities", list.empty() ? "none" : list);
}

// The first byte is the extended id and the rest is shown undecoded. The body must not be empty,
// or b.size - 1 would wrap; the row for id 255 gives 1 as the lower bound.
void ExtensionElement(Item item, const Span &b)
{
    Leaf(item, b, 0, 1, "extension_id", "Element ID Extension", Dec(b.U8(0)));
    Leaf(item, b, 1, b.size - 1, "extension_data", "Data", HexBytes(b.From(1)));
}

}  // namespace zymdecode
