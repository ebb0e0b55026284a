"""What a peer says about itself, from the two blocks of its device record.

Block 1 holds P2P attributes, block 2 WPS attributes; the decoding library
(zymdecode.h) reads them.  `decode_peer_facts` is the one entry point; it
leaves out what is cut short.
"""
from __future__ import annotations

import enum
from ctypes import byref, c_uint8, cast, sizeof
from dataclasses import dataclass
from typing import Any, Optional, Tuple

from . import _records as r
from ._decode import decoder


class ConfigMethods(enum.IntFlag):
    """WPS config methods."""
    USBA = 0x0001
    ETHERNET = 0x0002
    LABEL = 0x0004
    DISPLAY = 0x0008
    EXTERNAL_NFC = 0x0010
    INTEGRATED_NFC = 0x0020
    NFC_INTERFACE = 0x0040
    PUSH_BUTTON = 0x0080
    KEYPAD = 0x0100
    VIRTUAL_PUSH_BUTTON = 0x0280
    PHYSICAL_PUSH_BUTTON = 0x0480
    VIRTUAL_DISPLAY = 0x2008
    PHYSICAL_DISPLAY = 0x4008


class DeviceCapability(enum.IntFlag):
    """P2P device capability bitmap."""
    SERVICE_DISCOVERY = 0x01
    CLIENT_DISCOVERABILITY = 0x02
    CONCURRENT_OPERATION = 0x04
    INFRASTRUCTURE_MANAGED = 0x08
    DEVICE_LIMIT = 0x10
    INVITATION_PROCEDURE = 0x20


class GroupCapability(enum.IntFlag):
    """P2P group capability bitmap."""
    GROUP_OWNER = 0x01
    PERSISTENT_GROUP = 0x02
    GROUP_LIMIT = 0x04
    INTRA_BSS_DISTRIBUTION = 0x08
    CROSS_CONNECTION = 0x10
    PERSISTENT_RECONNECT = 0x20
    GROUP_FORMATION = 0x40
    IP_ADDRESS_ALLOCATION = 0x80


@dataclass(frozen=True)
class PeerFacts:
    """Decoded facts; None or empty where the peer did not say."""
    name: Optional[str] = None
    primary_device_type: Optional[str] = None
    secondary_device_types: Tuple[str, ...] = ()
    config_methods: Optional[ConfigMethods] = None
    device_capability: Optional[DeviceCapability] = None
    group_capability: Optional[GroupCapability] = None


# ZymDecodeFactState values that carry a value.
COMPLETE, OVERLONG = 1, 4
# ZymDecodeSource kinds; a block that starts with its vendor OUI and type is
# read as the body of a vendor element (id 221).
ELEMENT, P2P_ATTRIBUTES, WPS_ATTRIBUTES = 3, 4, 5
VENDOR_ELEMENT = 221
P2P_OUI_TYPE = bytes.fromhex("506f9a09")
WPS_OUI_TYPE = bytes.fromhex("0050f204")


def device_type(record: r.DecodeDeviceType) -> str:
    """A device type as "CATEGORY-OUI-SUBCATEGORY", e.g. "7-0050F204-1"."""
    return f"{record.category}-{bytes(record.oui).hex().upper()}-{record.subcategory}"


def _given(state: int) -> bool:
    return state in (COMPLETE, OVERLONG)


def _text(fact: r.DecodeText) -> Optional[str]:
    if not _given(fact.state):
        return None
    raw = bytes(fact.raw[:min(fact.rawLength, len(fact.raw))])
    return raw.rstrip(b"\0").decode("utf-8", errors="replace")


def _number(fact: r.DecodeNumber, kind: type) -> Any:
    return kind(fact.value) if _given(fact.state) else None


def read_peer_facts(record: r.DecodePeerFacts) -> PeerFacts:
    """The public facts of a ZymDecodePeerFacts: the values that are whole
    (or cut to their layout's limit); what was cut short is left out."""
    count = min(record.secondaryTypeCount, len(record.secondaryTypes))
    return PeerFacts(
        name=_text(record.deviceName),
        primary_device_type=(device_type(record.primaryType)
                             if _given(record.primaryTypeState) else None),
        secondary_device_types=(tuple(device_type(t) for t in record.secondaryTypes[:count])
                                if _given(record.secondaryTypeState) else ()),
        config_methods=_number(record.configMethods, ConfigMethods),
        device_capability=_number(record.deviceCapability, DeviceCapability),
        group_capability=_number(record.groupCapability, GroupCapability))


def decode_peer_facts(block1: bytes, block2: bytes) -> PeerFacts:
    """The facts of a peer's device record blocks (P2P attributes, then WPS
    attributes), read by the decoding library."""
    keep = []
    sources = (r.DecodeSource * 2)()
    blocks = ((P2P_ATTRIBUTES, P2P_OUI_TYPE, block1), (WPS_ATTRIBUTES, WPS_OUI_TYPE, block2))
    for source, (kind, oui_type, block) in zip(sources, blocks):
        buffer = (c_uint8 * max(1, len(block))).from_buffer_copy(block.ljust(1, b"\0"))
        keep.append(buffer)
        source.size, source.kind = sizeof(source), kind
        if block.startswith(oui_type):
            source.kind, source.elementId = ELEMENT, VENDOR_ELEMENT
        source.data, source.length = cast(buffer, r.u8p), len(block)
    record = r.DecodePeerFacts()
    record.size = sizeof(record)
    status = decoder().ZymDecodeReadPeerFacts(sources, len(sources), byref(record))
    if status != 0:
        raise RuntimeError(f"ZymDecodeReadPeerFacts: status {status}")
    return read_peer_facts(record)
