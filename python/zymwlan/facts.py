"""What a peer says about itself, from its device record and its IEs.

The decoding library (zymdecode.h) reads them, and decides what each fact
is: which facts have a value, the display form of texts and the names of
device types all come from it.  `decode_peer_facts` is the one entry point.
"""
from __future__ import annotations

import enum
from ctypes import byref, c_uint8, cast, sizeof
from dataclasses import dataclass
from typing import Any, Iterable, Optional, Tuple

from . import _records as r
from ._decode import decoder, display_text, has_value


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
    """Decoded facts; None or empty where the peer did not say, or did not
    say it whole.  Device types are given as "CATEGORY-OUI-SUBCATEGORY"
    codes, with their names beside them ("" for a category without one)."""
    name: Optional[str] = None
    primary_device_type: Optional[str] = None
    secondary_device_types: Tuple[str, ...] = ()
    config_methods: Optional[ConfigMethods] = None
    device_capability: Optional[DeviceCapability] = None
    group_capability: Optional[GroupCapability] = None
    primary_device_type_name: Optional[str] = None
    secondary_device_type_names: Tuple[str, ...] = ()


# ZymDecodeSource kinds.
ELEMENT, P2P_ATTRIBUTES, WPS_ATTRIBUTES = 3, 4, 5


def device_type(record: r.DecodeDeviceType) -> str:
    """A device type as "CATEGORY-OUI-SUBCATEGORY", e.g. "7-0050F204-1"."""
    return f"{record.category}-{bytes(record.oui).hex().upper()}-{record.subcategory}"


def _name(record: r.DecodeDeviceType) -> str:
    return bytes(record.name).split(b"\0", 1)[0].decode("utf-8")


def _text(fact: r.DecodeText) -> Optional[str]:
    return display_text(fact) if has_value(fact.state) else None


def _number(fact: r.DecodeNumber, kind: type) -> Any:
    return kind(fact.value) if has_value(fact.state) else None


def read_peer_facts(record: r.DecodePeerFacts) -> PeerFacts:
    """The public facts of a ZymDecodePeerFacts: those with a value (as
    ZymDecodeFactHasValue says), texts in their display form."""
    count = min(record.secondaryTypeCount, len(record.secondaryTypes))
    secondary = record.secondaryTypes[:count] if has_value(record.secondaryTypeState) else ()
    primary = record.primaryType if has_value(record.primaryTypeState) else None
    return PeerFacts(
        name=_text(record.deviceName),
        primary_device_type=device_type(primary) if primary else None,
        secondary_device_types=tuple(device_type(t) for t in secondary),
        config_methods=_number(record.configMethods, ConfigMethods),
        device_capability=_number(record.deviceCapability, DeviceCapability),
        group_capability=_number(record.groupCapability, GroupCapability),
        primary_device_type_name=_name(primary) if primary else None,
        secondary_device_type_names=tuple(_name(t) for t in secondary))


def _source(source: r.DecodeSource, kind: int, element_id: int, data: bytes, keep: list) -> None:
    buffer = (c_uint8 * max(1, len(data))).from_buffer_copy(data.ljust(1, b"\0"))
    keep.append(buffer)
    source.size, source.kind, source.elementId = sizeof(source), kind, element_id
    source.data, source.length = cast(buffer, r.u8p), len(data)


def decode_peer_facts(block1: bytes, block2: bytes,
                      ies: Iterable[Tuple[int, bytes]] = ()) -> PeerFacts:
    """The facts of a peer, read by the decoding library in one call from
    its device record's blocks (P2P attributes, then WPS attributes) and the
    (element id, data) of each IE list entry the adapter holds for it, in
    list order, as the zymwlan tool reads them."""
    entries = list(ies)
    keep: list = []
    sources = (r.DecodeSource * (2 + len(entries)))()
    _source(sources[0], P2P_ATTRIBUTES, 0, block1, keep)
    _source(sources[1], WPS_ATTRIBUTES, 0, block2, keep)
    for index, (element_id, data) in enumerate(entries, 2):
        _source(sources[index], ELEMENT, element_id, data, keep)
    record = r.DecodePeerFacts()
    record.size = sizeof(record)
    status = decoder().ZymDecodeReadPeerFacts(sources, len(sources), byref(record))
    if status != 0:
        raise RuntimeError(f"ZymDecodeReadPeerFacts: status {status}")
    return read_peer_facts(record)
