// The device descriptions of P2P Device Info and of P2P Group Info's clients.
#include "decoders.h"
#include "names.h"

namespace zymdecode {

// Config methods, primary and secondary device types and the device name,
// from b[at] on; returns where the description ends.
static size_t DeviceTail(Item item, const Span &b, size_t at)
{
    // This one check covers the two bytes of methods, the eight of the primary type and the count
    // byte at offset 10, which are then read without further tests. Returning b.size leaves the
    // caller's Extra nothing after the cut.
    if (at + kDeviceFixed > b.size) {
        Cut(item, b, at, "device_tail", "Device Description");
        return b.size;
    }
    Leaf(item, b, at, 2, "config_methods", "Config Methods", ConfigMethods(b.Be16(at)));
    Leaf(item, b, at + 2, 8, "primary_device_type", "Primary Device Type", DeviceType(b, at + 2));
    size_t count = b.U8(at + 10);
    at += kDeviceFixed;
    if (count) {
        // The count is a single byte, so the product is at most 255 * 8 = 2040 and cannot
        // overflow; a count of 3 needs 24 bytes here.
        if (at + 8 * count > b.size) {
            Cut(item, b, at, "secondary_device_types", "Secondary Device Types");
            return b.size;
        }
        Item list = Node(item, b, at, 8 * count, "secondary_device_types",
                         "Secondary Device Types");
        std::string types;
        // at advances with i, so it ends on the name's header, just where it stands already when
        // count is 0.
        for (size_t i = 0; i < count; i++, at += 8) {
            std::string type = DeviceType(b, at);
            types += (i ? ", " : "") + type;
            Leaf(list, b, at, 8, "secondary_device_type", "Secondary Device Type", type);
        }
        SetValue(list, types);
    }
    if (at + kNameHeader > b.size) {
        Cut(item, b, at, "device_name", "Device Name");
        return b.size;
    }
    size_t length = b.Be16(at + 2);
    // A wrong id marks the item but does not end the decoding: the bytes after the header are
    // still taken as a name of the given length.
    if (b.Be16(at) != 0x1011)
        item->status = FieldStatus::Malformed;
    if (at + kNameHeader + length > b.size) {
        Cut(item, b, at + kNameHeader, "device_name", "Device Name");
        return b.size;
    }
    TextLeaf(item, b, at + kNameHeader, length, "device_name", "Device Name");
    return at + kNameHeader + length;
}

void P2pDeviceInfo(Item item, const Span &b)
{
    Leaf(item, b, 0, 6, "device_address", "P2P Device Address", Mac(b, 0));
    // DeviceTail runs first, as an argument, so its fields are in the tree before Extra deals with
    // what follows the name.
    Extra(item, b, DeviceTail(item, b, 6));
}

static void ClientInfo(Item client, const Span &d)
{
    if (!Need(client, d, kClientFixed))
        return;
    Leaf(client, d, 0, 6, "device_address", "P2P Device Address", Mac(d, 0));
    Leaf(client, d, 6, 6, "interface_address", "P2P Interface Address", Mac(d, 6));
    Leaf(client, d, 12, 1, "device_capability", "Device Capability", DeviceCapability(d.U8(12)));
    Extra(client, d, DeviceTail(client, d, kClientFixed));
}

void P2pGroupInfo(Item item, const Span &b)
{
    LengthLedItems(item, b, "p2p_client_info", "Client Info Descriptor", ClientInfo);
}

}  // namespace zymdecode
