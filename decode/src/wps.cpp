// WPS attributes: big-endian 16-bit type and length, body.
#include "decoders.h"
#include "names.h"
#include "tlv.h"

namespace zymdecode {
namespace {

// "0x20 (2.0)": major and minor version in the two nibbles.
std::string VersionText(uint8_t v)
{
    // Each nibble is printed in decimal on its own, so 0x2a would read "0x2a (2.10)".
    return Hex(v, 2) + " (" + Dec(v >> 4) + "." + Dec(v & 15) + ")";
}

void Version(Item item, const Span &b)
{
    // Like the other fixed-size decoders here, this reads without checking the size. The min in
    // the item's table row is the guard, as DecodeBody does not call a decoder for a shorter body,
    // so lowering a min means adding a check in the decoder.
    SetValue(item, VersionText(b.U8(0)));
}

void RequestType(Item item, const Span &b)
{
    static const char *const names[] = {"enrollee, info only", "enrollee, open 802.1x", "registrar",
                                        "wlan manager registrar"};
    SetValue(item, Enum(b.U8(0), names));
}

void ResponseType(Item item, const Span &b)
{
    // Differs from the request types only at 3, "ap" here and "wlan manager registrar" there, so
    // the two tables cannot be merged.
    static const char *const names[] = {"enrollee, info only", "enrollee, open 802.1x", "registrar",
                                        "ap"};
    SetValue(item, Enum(b.U8(0), names));
}

void State(Item item, const Span &b)
{
    // The named values start at 1; the null keeps the place of 0, so that 1 reads "not configured"
    // and 2 "configured".
    static const char *const names[] = {nullptr, "not configured", "configured"};
    SetValue(item, Enum(b.U8(0), names));
}

void Methods(Item item, const Span &b)
{
    // Serves three rows: the config methods, the selected registrar's methods and, among the
    // vendor extension's subelements, the registrar's methods. All are two-byte bodies.
    SetValue(item, ConfigMethods(b.Be16(0)));
}
void UuidValue(Item item, const Span &b)
{
    SetValue(item, Uuid(b, 0));
}
void DeviceTypeValue(Item item, const Span &b)
{
    SetValue(item, DeviceType(b, 0));
}

void DeviceTypeList(Item item, const Span &b)
{
    std::string types;
    // Takes whole eight-byte types only. A body of 20 bytes gives those at 0 and 8 and stops at
    // 16, since 24 is past the end; the four bytes left make the item Malformed below, with the
    // two types still shown.
    for (size_t at = 0; at + 8 <= b.size; at += 8)
        types += (at ? ", " : "") + DeviceType(b, at);
    SetValue(item, types);
    if (b.size % 8)
        item->status = FieldStatus::Malformed;
}

void RfBands(Item item, const Span &b)
{
    static const char *const bits[] = {"2.4 ghz", "5 ghz", "60 ghz"};
    // The bit number picks the name: 0x03 has bits 0 and 1 set, for 2.4 and 5 ghz.
    SetValue(item, Bits(b.U8(0), 2, bits));
}

void AssociationState(Item item, const Span &b)
{
    static const char *const names[] = {"not associated", "connection success",
                                        "configuration failure", "association failure",
                                        "ip failure"};
    // The state is a two-byte number, so both bytes are read: 00 03 is "association failure".
    SetValue(item, Enum(b.Be16(0), names));
}

void ConfigError(Item item, const Span &b)
{
    // The position is the error code, so a new name can only go at the end; one put in the middle
    // would rename every code after it. For example, 00 0f is 15, "setup locked".
    static const char *const names[] = {"no error",
                                        "oob interface read error",
                                        "decryption crc failure",
                                        "2.4 channel not supported",
                                        "5.0 channel not supported",
                                        "signal too weak",
                                        "network auth failure",
                                        "network association failure",
                                        "no dhcp response",
                                        "failed dhcp config",
                                        "ip address conflict",
                                        "couldn't connect to registrar",
                                        "multiple pbc sessions detected",
                                        "rogue activity suspected",
                                        "device busy",
                                        "setup locked",
                                        "message timeout",
                                        "registration session timeout",
                                        "device password auth failure",
                                        "60 ghz channel not supported",
                                        "public key hash mismatch"};
    SetValue(item, Enum(b.Be16(0), names));
}

void PasswordId(Item item, const Span &b)
{
    // The null holds the place of 6, which has no name here, and keeps the NFC handover at 7.
    static const char *const names[] = {
        "default (pin)",       "user-specified", "machine-specified",      "rekey", "push button",
        "registrar-specified", nullptr,          "nfc connection handover"};
    SetValue(item, Enum(b.Be16(0), names));
}

void MessageType(Item item, const Span &b)
{
    // The position is the type byte, not the number in the message's name: m2d takes 6, so m3 is 7
    // and m8 is 12.
    static const char *const names[] = {nullptr,
                                        "beacon",
                                        "probe request",
                                        "probe response",
                                        "m1",
                                        "m2",
                                        "m2d",
                                        "m3",
                                        "m4",
                                        "m5",
                                        "m6",
                                        "m7",
                                        "m8",
                                        "wsc_ack",
                                        "wsc_nack",
                                        "wsc_done"};
    SetValue(item, Enum(b.U8(0), names));
}

// Subelements of the Wi-Fi Alliance vendor extension: id, length, body.
void Version2(Item item, const Span &b)
{
    SetValue(item, VersionText(b.U8(0)));
}

void AuthorizedMacs(Item item, const Span &b)
{
    std::string macs;
    // Steps by whole addresses: 14 bytes give those at 0 and 6, and the two bytes left over make
    // the item Malformed. The row's max of 30 clips the body to five addresses, so bytes beyond
    // that are left to DecodeBody's Extra and do not count in the remainder.
    for (size_t at = 0; at + 6 <= b.size; at += 6)
        macs += (at ? ", " : "") + Mac(b, at);
    SetValue(item, macs);
    if (b.size % 6)
        item->status = FieldStatus::Malformed;
}

void Seconds(Item item, const Span &b)
{
    // One byte, so the delay shown runs from 0 to 255 seconds.
    SetValue(item, Dec(b.U8(0)) + " s");
}

// These ids are a numbering of their own, valid only inside the extension that VendorExtension
// recognizes. With a min of 6, an empty address list fails Need and never reaches AuthorizedMacs.
constexpr ItemDef kWfaSubelements[] = {
    {0, "version2", "Version2", 1, 1, Version2},
    {1, "authorized_macs", "AuthorizedMACs", 6, 30, AuthorizedMacs},
    {2, "network_key_shareable", "Network Key Shareable", 1, 1, BoolValue},
    {3, "request_to_enroll", "Request to Enroll", 1, 1, BoolValue},
    {4, "settings_delay_time", "Settings Delay Time", 1, 1, Seconds},
    {5, "registrar_config_methods", "Registrar Configuration Methods", 2, 2, Methods},
};
static_assert(SortedById(kWfaSubelements), "rows in order of id");
// Id and length are one byte each here, unlike the two-byte numbers of the attributes around them.
// The byte order flag has no effect, as ReadTlvNumber returns a one-byte number before looking at
// it.
const TlvFormat kWfaFormat = {{1, 1, true},
                              kWfaSubelements,
                              sizeof kWfaSubelements / sizeof *kWfaSubelements,
                              "wfa_unknown",
                              "Subelement"};

void VendorExtension(Item item, const Span &b)
{
    Leaf(item, b, 0, 3, "vendor_id", "Vendor ID", Oui(b, 0));
    // The three-byte id 00 37 2a is compared as a 16-bit number and a byte; the row's min of 3
    // makes both reads possible. Subelements start right after it, so a body of just the id is an
    // empty stream that adds no further field.
    if (b.Be16(0) == 0x0037 && b.U8(2) == 0x2a)
        DecodeTlvStream(item, b.From(3), kWfaFormat);
    else
        Leaf(item, b, 3, b.size, "vendor_data", "Vendor Data", HexBytes(b.From(3)));
}

// The sizes do the checking for the decoders: equal min and max fix the size, a min of 0 accepts
// an empty text, and the 128 of the secondary types is 16 entries of 8 bytes. Null decoders give
// hex. The vendor extension is the one row marked as a stream, so when the input cuts it short its
// subelements are still decoded, provided the three id bytes are there.
constexpr ItemDef kAttributes[] = {
    {0x1001, "ap_channel", "AP Channel", 2, 2, DecValue},
    {0x1002, "association_state", "Association State", 2, 2, AssociationState},
    {0x1003, "authentication_type", "Authentication Type", 2, 2, nullptr},
    {0x1004, "authentication_type_flags", "Authentication Type Flags", 2, 2, nullptr},
    {0x1005, "authenticator", "Authenticator", 8, 8, nullptr},
    {0x1008, "config_methods", "Config Methods", 2, 2, Methods},
    {0x1009, "configuration_error", "Configuration Error", 2, 2, ConfigError},
    {0x100f, "encryption_type", "Encryption Type", 2, 2, nullptr},
    {0x1010, "encryption_type_flags", "Encryption Type Flags", 2, 2, nullptr},
    {0x1011, "device_name", "Device Name", 0, 32, TextValue},
    {0x1012, "device_password_id", "Device Password ID", 2, 2, PasswordId},
    {0x101a, "enrollee_nonce", "Enrollee Nonce", 16, 16, nullptr},
    {0x1020, "mac_address", "MAC Address", 6, 6, MacValue},
    {0x1021, "manufacturer", "Manufacturer", 0, 64, TextValue},
    {0x1022, "message_type", "Message Type", 1, 1, MessageType},
    {0x1023, "model_name", "Model Name", 0, 32, TextValue},
    {0x1024, "model_number", "Model Number", 0, 32, TextValue},
    {0x1032, "public_key", "Public Key", 0, 192, nullptr},
    {0x1039, "registrar_nonce", "Registrar Nonce", 16, 16, nullptr},
    {0x103a, "request_type", "Request Type", 1, 1, RequestType},
    {0x103b, "response_type", "Response Type", 1, 1, ResponseType},
    {0x103c, "rf_bands", "RF Bands", 1, 1, RfBands},
    {0x1041, "selected_registrar", "Selected Registrar", 1, 1, BoolValue},
    {0x1042, "serial_number", "Serial Number", 0, 32, TextValue},
    {0x1044, "wps_state", "Wi-Fi Protected Setup State", 1, 1, State},
    {0x1045, "wps_ssid", "SSID", 0, 32, TextValue},
    {0x1047, "uuid_e", "UUID-E", 16, 16, UuidValue},
    {0x1048, "uuid_r", "UUID-R", 16, 16, UuidValue},
    {0x1049, "wps_vendor_extension", "Vendor Extension", 3, 1024, VendorExtension, true},
    {0x104a, "version", "Version", 1, 1, Version},
    {0x1053, "selected_registrar_config_methods", "Selected Registrar Config Methods", 2, 2,
     Methods},
    {0x1054, "primary_device_type", "Primary Device Type", 8, 8, DeviceTypeValue},
    {0x1055, "wps_secondary_device_types", "Secondary Device Type List", 8, 128, DeviceTypeList},
    {0x1057, "ap_setup_locked", "AP Setup Locked", 1, 1, BoolValue},
    {0x106a, "requested_device_type", "Requested Device Type", 8, 8, DeviceTypeValue},
};
static_assert(SortedById(kAttributes), "rows in order of id");

}  // namespace

// The count comes from the array itself, so a new attribute needs only its row, put in order of
// id.
const TlvFormat kWpsFormat = {kWpsHeader, kAttributes, sizeof kAttributes / sizeof *kAttributes,
                              "wps_unknown", "WPS Attribute"};

void DecodeWpsStream(Item parent, const Span &s)
{
    DecodeTlvStream(parent, s, kWpsFormat);
}

Tree DecodeWpsAttributes(const uint8_t *data, size_t size)
{
    // The data must begin at the first attribute's type: VendorElement removes the OUI and type
    // before it calls the same stream decoder, and nothing here does.
    return DecodeTopLevel(data, size, "wps_attributes", "WPS Attributes", DecodeWpsStream);
}

}  // namespace zymdecode
