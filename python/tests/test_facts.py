"""The peer facts of a device record's blocks and IEs, read by the decoding library."""
import pytest

from zymwlan import ConfigMethods as CM, DeviceCapability as DC, GroupCapability as GC
from zymwlan import PeerFacts, decode_peer_facts

ADDRESS = "02:00:5e:10:00:07"


@pytest.mark.parametrize("device, facts", [
    ({"name": "Phone-A", "primaryDeviceType": "10-0050F204-5",
      "secondaryDeviceTypes": ["1-0050F204-1", "7-0050F204-1"], "configMethods": ["keypad"],
      "deviceCapability": ["service-discovery", "invitation-procedure"],
      "groupCapability": ["group-limit"]},
     PeerFacts("Phone-A", "10-0050F204-5", ("1-0050F204-1", "7-0050F204-1"), CM.KEYPAD,
               DC.SERVICE_DISCOVERY | DC.INVITATION_PROCEDURE, GC.GROUP_LIMIT,
               "Telephone: smartphone dual mode", ("Computer: pc", "Displays: television"))),
    ({"name": "Écran ✓", "groupOwner": True, "configMethods": 0xFFFF},
     PeerFacts("Écran ✓", "0-00000000-0", (), CM(0xFFFF), DC(0), GC.GROUP_OWNER, "")),
    ({}, PeerFacts("", "0-00000000-0", (), CM(0), DC(0), GC(0), "")),
])
def test_described_peers(zym_sim, device, facts):
    zym_sim.sim.add_peer({"deviceAddress": ADDRESS, "device": device})
    blocks = zym_sim.sim.peer_block(ADDRESS, 1), zym_sim.sim.peer_block(ADDRESS, 2)
    assert decode_peer_facts(*blocks) == facts
    # Each block alone says the name, type and methods.
    assert decode_peer_facts(blocks[0], b"").name == facts.name
    assert decode_peer_facts(b"", blocks[1]).primary_device_type == facts.primary_device_type


def test_a_block_is_read_as_the_decoder_reads_it():
    # A block that begins like a vendor element's body is still attributes:
    # the decoder, not the package, says what a source holds.
    block1 = bytes.fromhex("506f9a09" "02020025 00")
    assert decode_peer_facts(block1, b"").device_capability is None


def test_ies_join_a_name_split_across_elements():
    device_info = bytes.fromhex("0d 1d00 02005e100007 0188 000a0050f2040005 00"
                                "1011 0008") + b"Split-TV"
    first, second = device_info[:20], device_info[20:]
    facts = decode_peer_facts(b"", b"", [(221, bytes.fromhex("506f9a09") + first),
                                         (221, bytes.fromhex("506f9a09") + second)])
    assert (facts.name, facts.primary_device_type_name) == \
        ("Split-TV", "Telephone: smartphone dual mode")
    assert decode_peer_facts(b"", b"", [(221, bytes.fromhex("506f9a09") + first)]).name is None


@pytest.mark.parametrize("name, shown", [
    (b"TV\xff", "TV\ufffd"),
    (b"TV\0\0", "TV"),
    (b"T\0V", "T\ufffdV"),
    (b"a\\b \xc3\xa9", "a\\b \xe9"),
])
def test_names_in_their_display_form(name, shown):
    device_info = bytes.fromhex("0d") + (21 + len(name)).to_bytes(2, "little") + bytes.fromhex(
        "02005e100007 0188 000a0050f2040005 00 1011") + len(name).to_bytes(2, "big") + name
    assert decode_peer_facts(device_info, b"").name == shown


def test_cut_and_overstated_blocks_read_nothing_outside():
    device_info = bytes.fromhex("0d 2700 02005e100007 0188 000a0050f2040005 02"
                                "0001 0050f204 0001 0007 0050f204 0001 1011 0002 4142")
    whole = decode_peer_facts(device_info, b"")
    assert whole.name == "AB" and len(whole.secondary_device_types) == 2
    for cut in range(len(device_info)):
        facts = decode_peer_facts(device_info[:cut], b"")   # never raises
        assert facts.name is None or cut == len(device_info)
    # More secondary types than the decoder keeps: overlong, so none is given.
    nine = bytearray(device_info[:20]) + bytes.fromhex("0001 0050f204 0001") * 9 \
        + device_info[-6:]
    nine[1:3] = (len(nine) - 3).to_bytes(2, "little")
    nine[19] = 9
    facts = decode_peer_facts(bytes(nine), b"")
    assert (facts.name, facts.secondary_device_types) == ("AB", ())
    # A secondary type count beyond the attribute keeps the fields before it.
    too_many = bytearray(device_info)
    too_many[19] = 9
    facts = decode_peer_facts(bytes(too_many), b"")
    assert (facts.primary_device_type, facts.secondary_device_types) == ("10-0050F204-5", ())
    # Lengths that run past the block end the walk.
    assert decode_peer_facts(bytes.fromhex("02ff00 2500"), bytes.fromhex("1011 ffff 41")) == \
        PeerFacts()
