"""What a peer says about itself, from the two blocks of its device record.

Block 1 holds P2P attributes (capability, device info), block 2 WPS
attributes.  `decode_peer_facts` is the one entry point; it reads only
inside the bytes it is given and leaves out what is cut short.
"""
from __future__ import annotations

import enum
from dataclasses import dataclass
from typing import Dict, Iterator, Optional, Tuple

P2P_CAPABILITY = 2
P2P_DEVICE_INFO = 13
WPS_CONFIG_METHODS = 0x1008
WPS_DEVICE_NAME = 0x1011
WPS_PRIMARY_DEVICE_TYPE = 0x1054
# IE bodies from the OUI on, which a block may start with.
P2P_OUI_TYPE = bytes.fromhex("506f9a09")
WPS_OUI_TYPE = bytes.fromhex("0050f204")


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


def p2p_attributes(block: bytes) -> Iterator[Tuple[int, bytes]]:
    """(id, body) of P2P attributes: id, 16-bit little-endian length, body."""
    if block.startswith(P2P_OUI_TYPE):
        block = block[4:]
    at = 0
    while at + 3 <= len(block):
        length = int.from_bytes(block[at + 1:at + 3], "little")
        if at + 3 + length > len(block):
            return
        yield block[at], block[at + 3:at + 3 + length]
        at += 3 + length


def wps_attributes(block: bytes) -> Iterator[Tuple[int, bytes]]:
    """(type, body) of WPS attributes: 16-bit big-endian type and length, body."""
    if block.startswith(WPS_OUI_TYPE):
        block = block[4:]
    at = 0
    while at + 4 <= len(block):
        length = int.from_bytes(block[at + 2:at + 4], "big")
        if at + 4 + length > len(block):
            return
        yield int.from_bytes(block[at:at + 2], "big"), block[at + 4:at + 4 + length]
        at += 4 + length


def device_type(raw: bytes) -> str:
    """An 8-byte device type as "CATEGORY-OUI-SUBCATEGORY", e.g. "7-0050F204-1"."""
    return (f"{int.from_bytes(raw[0:2], 'big')}-{raw[2:6].hex().upper()}-"
            f"{int.from_bytes(raw[6:8], 'big')}")


def text(raw: bytes) -> str:
    return raw.rstrip(b"\0").decode("utf-8", errors="replace")


def device_info(body: bytes) -> Dict[str, object]:
    """The P2P device info attribute: address, config methods, primary and
    secondary device types, then the WPS device name attribute."""
    if len(body) < 17:
        return {}
    facts: Dict[str, object] = {
        "config_methods": ConfigMethods(int.from_bytes(body[6:8], "big")),
        "primary_device_type": device_type(body[8:16]),
    }
    count, at = body[16], 17
    if at + 8 * count > len(body):
        return facts
    facts["secondary_device_types"] = tuple(device_type(body[at + 8 * i:at + 8 * i + 8])
                                            for i in range(count))
    for kind, value in wps_attributes(body[at + 8 * count:]):
        if kind == WPS_DEVICE_NAME:
            facts["name"] = text(value)
    return facts


def decode_peer_facts(block1: bytes, block2: bytes) -> PeerFacts:
    """The facts of a peer's device record blocks.  The P2P device info of
    block 1 wins over the WPS attributes of block 2."""
    facts: Dict[str, object] = {}
    for kind, value in wps_attributes(block2):
        if kind == WPS_DEVICE_NAME:
            facts["name"] = text(value)
        elif kind == WPS_CONFIG_METHODS and len(value) == 2:
            facts["config_methods"] = ConfigMethods(int.from_bytes(value, "big"))
        elif kind == WPS_PRIMARY_DEVICE_TYPE and len(value) == 8:
            facts["primary_device_type"] = device_type(value)
    for kind, value in p2p_attributes(block1):
        if kind == P2P_CAPABILITY and len(value) >= 2:
            facts["device_capability"] = DeviceCapability(value[0])
            facts["group_capability"] = GroupCapability(value[1])
        elif kind == P2P_DEVICE_INFO:
            facts.update(device_info(value))
    return PeerFacts(**facts)  # type: ignore[arg-type]
