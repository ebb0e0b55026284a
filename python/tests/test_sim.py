"""zymwlan.sim: scenarios, rules, peers and leak counts."""
import json
import struct

import pytest

from zymwlan.sim import SimError, Simulator

PEER = "02:00:5e:10:00:01"


@pytest.fixture
def sim(zym_sim):
    return zym_sim.sim


def test_load_a_dict_a_file_and_text(zym_sim, sim, tmp_path):
    sim.load({"adapter": {"version": "from a dict"}})
    assert zym_sim.info().version == "from a dict"
    path = tmp_path / "s.json"
    path.write_text(json.dumps({"adapter": {"version": "from a file"}}))
    sim.load(path)
    assert zym_sim.info().version == "from a file"
    sim.load('{"adapter": {"version": "from text"}}')
    assert zym_sim.info().version == "from text"
    sim.load_builtin()
    assert zym_sim.info().version == sim.default_scenario()["adapter"]["version"]


@pytest.mark.parametrize("scenario, message", [
    ({"peers": [{"deviceAddress": "02:00"}]}, "peers[0].deviceAddress"),
    ({"adapter": {"versoin": "x"}}, "versoin"),
])
def test_refused_scenarios_say_why(sim, scenario, message):
    with pytest.raises(SimError, match=message.replace("[", r"\[")):
        sim.check(scenario)
    with pytest.raises(SimError, match=message.replace("[", r"\[")):
        sim.load(scenario)


def test_text_after_a_nul_is_refused_as_in_a_file(sim):
    with pytest.raises(SimError, match="line 1, column 13: a NUL byte"):
        sim.load('{"peers":[]}\0garbage')


def test_missing_scenario_file(sim, tmp_path):
    with pytest.raises(SimError):
        sim.load(tmp_path / "absent.json")


# Each action of a rule as scenario JSON writes it, on a request that it fits.
RULES = [
    {"match": {"command": "rssi", "direction": "get"}, "action": "error", "error": 31},
    {"match": {"command": 0xFFE4149F}, "action": "error-with-length", "error": 31, "length": 4},
    {"match": {"variable": "ver"}, "action": "reply", "data": "41:42 43"},
    {"match": {"variable": "ver"}, "action": "cut-reply", "length": 2},
    {"match": {"variable": "ver"}, "action": "pad-reply", "bytes": 4},
    {"match": {"service": True}, "action": "overstate-length", "bytes": 4},
    {"match": {"service": True}, "action": "grow-after-probe", "bytes": 4, "times": "always"},
    {"match": {"function": "GetAdaptersAddresses"}, "action": "error", "error": 8, "after": 2},
    {"match": {"command": "device-list"}, "action": "peer-range", "peer": PEER, "inRange": False},
    {"match": {"variable": "p2p_dev"}, "action": "empty-reply", "times": 3},
]


@pytest.mark.zym_scenario({"peers": [{"deviceAddress": PEER}]})
def test_rules_as_in_a_scenario(sim):
    for rule in RULES:
        sim.add_rule(rule)
    assert sim.rules_pending() == len(RULES)
    described = sim.describe_rules()
    assert len(described) == len(RULES)
    assert described[0].endswith("once") and described[6].endswith("always")
    assert "after 2" in described[7] and described[9].endswith("3 times")
    assert len(sim.unspent_rules()) == len(RULES) - 1
    sim.clear_rules()
    assert sim.rules_pending() == 0


def test_a_rule_fires_and_is_spent(zym_sim, sim):
    sim.add_rule({"match": {"variable": "ver"}, "action": "reply", "data": "414243"})
    assert zym_sim.info().version == "ABC"
    assert (sim.rules_pending(), sim.rules_fired()) == (0, 1)
    assert zym_sim.info().version != "ABC"


@pytest.mark.parametrize("rule, error", [
    ({"match": {"service": True}, "action": "peer-range", "peer": PEER, "inRange": True},
     None),
    ({"match": {"service": True}, "action": "peer-range", "peer": "02:00:5e:10:00:99",
      "inRange": True}, SimError),
    ({"match": {"function": "NoSuchFunction"}, "action": "error", "error": 1}, SimError),
    ({"match": {"function": "WlanOpenHandle"}, "action": "reply", "data": "00"}, SimError),
    ({"match": {"command": 1, "variable": "ver"}, "action": "error"}, ValueError),
    ({"match": {"command": "rssi"}, "action": "eror"}, KeyError),
])
@pytest.mark.zym_scenario({"peers": [{"deviceAddress": PEER}]})
def test_bad_rules(sim, rule, error):
    if error is None:
        sim.add_rule(rule)
        sim.clear_rules()
        return
    with pytest.raises(error):
        sim.add_rule(rule)
    assert sim.rules_pending() == 0


@pytest.mark.zym_scenario({"peers": [{"deviceAddress": PEER, "connected": True, "rssi": -30}]})
def test_peers_added_moved_and_removed(zym_sim, sim):
    sim.add_peer({"deviceAddress": "02:00:5e:10:00:05", "device": {"name": "new"}})
    assert {p.facts.name for p in zym_sim.peers()} == {None, "new"}
    sim.set_peer_in_range(PEER, False)
    assert [p.facts.name for p in zym_sim.peers()] == ["new"]
    sim.remove_peer("02:00:5e:10:00:05")
    with pytest.raises(SimError):
        sim.remove_peer("02:00:5e:10:00:05")
    with pytest.raises(SimError):
        sim.send_peer_frame(PEER, 3)


def test_leak_counts_see_a_list_left_open(zym_sim, sim):
    from ctypes import byref, c_void_p
    before = sim.leaks()
    device_list = c_void_p()
    lib = zym_sim._lib
    lib.call("ZymWlanCreateDiscoveredDeviceList", zym_sim.handle, 0, byref(device_list))
    assert list(sim.leaks().beyond(before)) == ["heap"]
    lib.call("ZymWlanDestroyDiscoveredDeviceList", device_list)
    assert sim.leaks().beyond(before) == {}


def test_the_clock_is_chosen_and_only_the_manual_one_advances(sim):
    assert sim.clock == "wall"
    with pytest.raises(SimError, match="."):
        sim.advance_clock(10)
    sim.set_clock("manual")
    assert sim.clock == "manual"
    sim.advance_clock(10)
    with pytest.raises(ValueError):
        sim.set_clock("sundial")
    sim.reset()     # the starting scenario's clock again
    assert sim.clock == "wall"


@pytest.mark.zym_scenario({"clock": "manual"})
def test_a_scenario_names_its_clock(sim):
    assert sim.clock == "manual"


def test_waits_for_what_the_application_did(zym_sim, sim):
    # The fixture's adapter is open and registered: both waits end at once.
    assert sim.wait_for_handle(timeout=0) and sim.wait_for_registration(timeout=0)
    assert not sim.wait_for_handle(2, timeout=0.05)
    assert not sim.wait_for_registration(2, timeout=0)
    with zym_sim.frames(timeout=1):
        assert sim.wait_for_event_bit(72, timeout=0)


@pytest.mark.parametrize("bit", [128, 0xFFFFFFFF])
def test_an_event_bit_beyond_the_mask_is_refused(sim, bit):
    with pytest.raises(SimError, match="."):
        sim.wait_for_event_bit(bit, timeout=0)


def test_a_library_without_the_simulator_is_refused(zym_sim):
    class Bare:
        cdll = object()
        path = "/nowhere/libzymwlanapi.so"
    with pytest.raises(SimError, match="/nowhere"):
        Simulator(Bare())


def _recording(address):
    """A recording of one device-list get whose reply lists one peer."""
    pad = lambda b: b + bytes(-len(b) % 4)
    block = lambda kind, body: struct.pack("<II", kind, 12 + len(pad(body))) + pad(body) + \
        struct.pack("<I", 12 + len(pad(body)))
    out = block(0x0A0D0D0A, struct.pack("<IHHq", 0x1A2B3C4D, 1, 0, -1))
    out += block(1, struct.pack("<HHI", 105, 0, 0)) + block(1, struct.pack("<HHI", 147, 0, 0))
    request = struct.pack("<7I", 0xFFFEDA3F, 0, 0xABADCEDE, 24, 0x0E050106, 0, 0)
    record = bytes(16) + bytes(address) + bytes(54) + struct.pack("<4I", 96, 2, 98, 0) + \
        bytes(4) + b"\xb1\xb2"
    reply = bytes(28) + struct.pack("<3I", 0, len(record), 1) + record
    control = bytes(16) + struct.pack("<7I", 1, len(request), len(reply), 0, len(reply),
                                      len(request), len(reply)) + request + reply
    dialogue = struct.pack("<BBHIII", 1, 1, 16, 1, 7, len(control)) + control
    return out + block(6, struct.pack("<IIIII", 1, 0, 1, len(dialogue), len(dialogue)) + dialogue)


def test_a_scenario_from_a_recording(sim, tmp_path):
    path = tmp_path / "rec.pcapng"
    path.write_bytes(_recording([2, 0x11, 0x22, 0x33, 0x44, 0x55]))
    peer = sim.scenario_from_recording(path)["peers"][0]
    assert (peer["deviceAddress"], peer["block1"]) == ("02:11:22:33:44:55", "b1b2")
    assert sim.scenario_notes() == []
    assert sim.scenario_from_recording(path, anonymize=True, verify=True)["peers"][0]["deviceAddress"] == \
        "02:00:5e:10:00:00"
    with pytest.raises(SimError, match="still holds 021122334455"):
        sim.scenario_from_recording(path, verify=True)
    path.write_bytes(b"")
    with pytest.raises(SimError, match="the file is empty"):
        sim.scenario_from_recording(path)
