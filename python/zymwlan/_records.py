"""The records of zymwlanapi.h, zymsim.h and zymdecode.h as ctypes structures.

Their layout is checked at import against the sizes and offsets that the C
headers give (32-bit) and the natural layout of the same fields (64-bit).
"""
from __future__ import annotations

import ctypes
from ctypes import POINTER, Structure, c_char, c_char_p, c_uint16, c_int32, c_uint8, c_uint32, c_void_p

u8p = POINTER(c_uint8)


class HandleInfoRecord(Structure):
    _fields_ = [("size", c_uint32), ("flags", c_uint32), ("versionText", c_uint8 * 256)]


class FrameRxInfo(Structure):
    _fields_ = [("address", u8p), ("valid", c_uint32), ("frameKind", c_uint32),
                ("frame", u8p), ("frameLength", c_uint32)]


class DiscoveredDevice(Structure):
    _fields_ = [("size", c_uint32), ("record", u8p), ("deviceAddress", u8p),
                ("deviceWord", c_uint32), ("block1", u8p), ("block1Length", c_uint32),
                ("block2", u8p), ("block2Length", c_uint32)]


class DiscoverCompletion(Structure):
    _fields_ = [("deviceList", c_void_p), ("status", c_uint32)]


FrameRxCallback = ctypes.CFUNCTYPE(None, c_void_p, POINTER(FrameRxInfo))
DiscoverCallback = ctypes.CFUNCTYPE(None, c_void_p, POINTER(DiscoverCompletion))


class DiscoverParams(Structure):
    _fields_ = [("size", c_uint32), ("peerAddress", u8p), ("discoveryCallback", DiscoverCallback),
                ("discoveryContext", c_void_p), ("discoverValue", c_uint32)]


class IeFilter(Structure):
    _fields_ = [("elementId", c_uint32), ("frameMask", c_uint32)]


class IeListParams(Structure):
    _fields_ = [("size", c_uint32), ("filters", POINTER(IeFilter)), ("filterCount", c_uint32),
                ("peerAddress", u8p), ("deviceList", c_void_p)]


class IeEntry(Structure):
    _fields_ = [("size", c_uint32), ("elementId", c_uint32), ("frameMask", c_uint32),
                ("data", u8p), ("dataLength", c_uint32)]


class VendorIeRecord(Structure):
    _fields_ = [("ieClass", c_uint32), ("frameFlags", c_uint32), ("reserved1", c_uint8 * 6),
                ("oui", c_uint8 * 3), ("reserved2", c_uint8 * 3), ("data", u8p),
                ("dataLength", c_uint32)]


class FrameRetryInfo(Structure):
    _fields_ = [("size", c_uint32), ("retryLimit1", c_int32), ("retryLimit2", c_int32)]


class SimRule(Structure):
    _fields_ = [("match", c_uint32), ("commandCode", c_uint32), ("name", c_char_p),
                ("direction", c_uint32), ("action", c_uint32), ("error", c_uint32),
                ("value", c_uint32), ("data", u8p), ("dataLength", c_uint32),
                ("address", c_uint8 * 6), ("skip", c_uint32), ("times", c_uint32)]


class SimVendorIe(Structure):
    _fields_ = [("packetFlags", c_uint32), ("oui", c_uint8 * 3), ("dataLength", c_uint8),
                ("data", c_uint8 * 252)]


class DecodeSource(Structure):
    _fields_ = [("size", c_uint32), ("kind", c_uint32), ("elementId", c_uint32),
                ("data", u8p), ("length", c_uint32)]


class DecodeText(Structure):
    _fields_ = [("state", c_uint32), ("flags", c_uint32), ("rawLength", c_uint32),
                ("raw", c_uint8 * 64), ("text", c_char * 260)]


class DecodeNumber(Structure):
    _fields_ = [("state", c_uint32), ("value", c_uint32)]


class DecodeAddress(Structure):
    _fields_ = [("state", c_uint32), ("address", c_uint8 * 6), ("reserved", c_uint8 * 2)]


class DecodeDeviceType(Structure):
    _fields_ = [("category", c_uint16), ("subcategory", c_uint16), ("oui", c_uint8 * 4),
                ("name", c_char * 64)]


class DecodeChannel(Structure):
    _fields_ = [("state", c_uint32), ("country", c_uint8 * 3), ("operatingClass", c_uint8),
                ("channel", c_uint8), ("reserved", c_uint8 * 3)]


class DecodePeerFacts(Structure):
    _fields_ = [("size", c_uint32), ("deviceAddress", DecodeAddress), ("deviceName", DecodeText),
                ("configMethods", DecodeNumber), ("primaryTypeState", c_uint32),
                ("primaryType", DecodeDeviceType), ("secondaryTypeState", c_uint32),
                ("secondaryTypeCount", c_uint32), ("secondaryTypes", DecodeDeviceType * 8),
                ("deviceCapability", DecodeNumber), ("groupCapability", DecodeNumber),
                ("intent", DecodeNumber), ("tieBreaker", DecodeNumber),
                ("groupOwnerAddress", DecodeAddress), ("groupSsid", DecodeText),
                ("clientCount", DecodeNumber), ("listenChannel", DecodeChannel),
                ("operatingChannel", DecodeChannel), ("manufacturer", DecodeText),
                ("modelName", DecodeText), ("modelNumber", DecodeText),
                ("serialNumber", DecodeText), ("uuidState", c_uint32), ("uuid", c_uint8 * 16),
                ("displayInfo", DecodeNumber), ("displayControlPort", DecodeNumber),
                ("displayThroughput", DecodeNumber)]


# record: (size 32-bit, size 64-bit, {field: (offset 32-bit, offset 64-bit)})
LAYOUTS = {
    HandleInfoRecord: (264, 264, {"versionText": (8, 8)}),
    FrameRxInfo: (20, 32, {"frame": (12, 16), "frameLength": (16, 24)}),
    DiscoveredDevice: (32, 64, {"deviceWord": (12, 24), "block2Length": (28, 56)}),
    DiscoverCompletion: (8, 16, {"status": (4, 8)}),
    DiscoverParams: (20, 40, {"discoveryCallback": (8, 16), "discoverValue": (16, 32)}),
    IeFilter: (8, 8, {"frameMask": (4, 4)}),
    IeListParams: (20, 40, {"peerAddress": (12, 24), "deviceList": (16, 32)}),
    IeEntry: (20, 32, {"data": (12, 16), "dataLength": (16, 24)}),
    VendorIeRecord: (28, 40, {"oui": (14, 14), "data": (20, 24), "dataLength": (24, 32)}),
    FrameRetryInfo: (12, 12, {"retryLimit2": (8, 8)}),
    SimRule: (52, 64, {"data": (28, 32), "address": (36, 44), "skip": (44, 52), "times": (48, 56)}),
    SimVendorIe: (260, 260, {"dataLength": (7, 7), "data": (8, 8)}),
    DecodeSource: (20, 32, {"data": (12, 16), "length": (16, 24)}),
    DecodeText: (336, 336, {"raw": (12, 12), "text": (76, 76)}),
    DecodeNumber: (8, 8, {"value": (4, 4)}),
    DecodeAddress: (12, 12, {"reserved": (10, 10)}),
    DecodeDeviceType: (72, 72, {"oui": (4, 4), "name": (8, 8)}),
    DecodeChannel: (12, 12, {"channel": (8, 8)}),
    DecodePeerFacts: (2820, 2820, {
        "deviceName": (16, 16), "configMethods": (352, 352), "primaryType": (364, 364),
        "secondaryTypeCount": (440, 440), "secondaryTypes": (444, 444),
        "deviceCapability": (1020, 1020), "groupCapability": (1028, 1028),
        "groupSsid": (1064, 1064), "listenChannel": (1408, 1408), "manufacturer": (1432, 1432),
        "uuid": (2780, 2780), "displayThroughput": (2812, 2812)}),
}


def check_layouts() -> None:
    """Raises ImportError when a record does not have its C layout."""
    wide = ctypes.sizeof(c_void_p) == 8
    for record, (size32, size64, offsets) in LAYOUTS.items():
        want = size64 if wide else size32
        if ctypes.sizeof(record) != want:
            raise ImportError(f"{record.__name__}: {ctypes.sizeof(record)} bytes, the C header "
                              f"has {want}")
        for field, (off32, off64) in offsets.items():
            got = getattr(record, field).offset
            if got != (off64 if wide else off32):
                raise ImportError(f"{record.__name__}.{field} at offset {got}, the C header has "
                                  f"{off64 if wide else off32}")


check_layouts()
