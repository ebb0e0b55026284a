"""The package and the zymwlan tool read the same facts of every peer: a
name split across two IEs of one frame kind, a name that is not UTF-8, a
group owner whose group has a client, an overlong name and one cut short."""
import json
import os
import subprocess

import pytest

from zymwlan import every_ie_filters

TOOL = os.environ.get("ZYMWLAN_TOOL", "")
pytestmark = pytest.mark.skipif(not os.path.exists(TOOL),
                                reason="ZYMWLAN_TOOL names no zymwlan (scripts/check-python sets it)")

P2P_OUI = bytes.fromhex("506f9a09")
PROBE_RESPONSE = 0x10


def attribute(attribute_id, body):
    return bytes([attribute_id]) + len(body).to_bytes(2, "little") + body


def wps_name(name):
    return bytes.fromhex("1011") + len(name).to_bytes(2, "big") + name


def device_info(address, name, device_type="000700 50f204 0003"):
    """P2P Device Info: address, config methods 0x0188, a device type, no
    secondary types, the name."""
    return attribute(13, bytes.fromhex(address) + bytes.fromhex("0188" + device_type + "00")
                     + wps_name(name))


def group_client(address, name):
    body = (bytes.fromhex(address) * 2 + bytes.fromhex("25 0080 000a0050f2040005 00")
            + wps_name(name))
    return bytes([len(body)]) + body


def ie(frame_mask, body):
    return {"elementId": 221, "frameMask": frame_mask, "data": (P2P_OUI + body).hex()}


SPLIT = device_info("02005e300001", b"Split-Name-Across-Two-IEs", "000a00 50f204 0005")
SCENARIO = {"adapter": {"periodicFrames": False}, "peers": [
    # Only the IEs name it, the Device Info split across two of one frame kind.
    {"deviceAddress": "02:00:5e:30:00:01", "block1": attribute(2, b"\x25\x00").hex(),
     "ies": [ie(PROBE_RESPONSE, attribute(2, b"\x25\x00") + SPLIT[:20]),
             ie(PROBE_RESPONSE, SPLIT[20:])]},
    # Not UTF-8, a NUL at its end; a projector.
    {"deviceAddress": "02:00:5e:30:00:02",
     "block1": device_info("02005e300002", b"Beam\xff\xfe\x00").hex()},
    # A group owner whose only name in the record is its client's.
    {"deviceAddress": "02:00:5e:30:00:03",
     "block1": (attribute(2, b"\x25\x01")
                + attribute(14, group_client("02005e3000c1", b"Client-X"))).hex(),
     "ies": [ie(PROBE_RESPONSE, device_info("02005e300003", b"Owner"))]},
    # 40 bytes: longer than a device name may be.
    {"deviceAddress": "02:00:5e:30:00:04",
     "block1": device_info("02005e300004", b"L" * 40).hex()},
    # A name that claims 16 bytes and has 3: cut short.
    {"deviceAddress": "02:00:5e:30:00:05",
     "block1": attribute(13, bytes.fromhex("02005e300005 0188 00070050f2040003 00 1011 0010")
                         + b"Cut").hex()},
]}
ADDRESSES = [p["deviceAddress"] for p in SCENARIO["peers"]]


def tool_peers(tmp_path):
    path = tmp_path / "scenario.json"
    path.write_text(json.dumps(SCENARIO))
    env = {k: v for k, v in os.environ.items() if not k.startswith("ZYMSIM_")}
    with open(tmp_path / "out", "w+b") as out:    # a file: no pipe held open under Wine
        done = subprocess.run([TOOL, "--sim", str(path), "--json", "peers"], stdout=out,
                              stderr=subprocess.PIPE, env=env, timeout=60)
        out.seek(0)
        text = out.read().decode("utf-8")
    assert done.returncode == 0, done.stderr
    return {d["address"]: d for d in json.loads(text)["devices"]}


def device_type_text(code, name):
    if code is None:
        return ""
    return f"{code} ({name})" if name else code


def bits_value(text):
    return int(text.split()[0], 16) if text else None


@pytest.mark.zym_scenario(SCENARIO)
def test_every_fact_as_the_tool_reads_it(zym_sim, tmp_path):
    tool = tool_peers(tmp_path)
    ours = {p.address: p.facts for p in zym_sim.peers()}
    assert sorted(tool) == sorted(ours) == ADDRESSES
    for address in ADDRESSES:
        t, f = tool[address], ours[address]
        assert (f.name or "") == t["deviceNameText"], address
        assert device_type_text(f.primary_device_type, f.primary_device_type_name) == \
            t["primaryDeviceType"], address
        for ours_value, key in ((f.config_methods, "configMethods"),
                                (f.device_capability, "deviceCapability"),
                                (f.group_capability, "groupCapability")):
            assert (None if ours_value is None else int(ours_value)) == bits_value(t[key]), \
                (address, key)
    # What the two agree on.
    assert [ours[a].name for a in ADDRESSES] == [
        "Split-Name-Across-Two-IEs", "Beam\ufffd\ufffd", "Owner", None, None]
    assert ours[ADDRESSES[1]].primary_device_type_name == "Displays: projector"
    assert tool[ADDRESSES[1]]["primaryDeviceType"] == "7-0050F204-3 (Displays: projector)"


@pytest.mark.zym_scenario(SCENARIO)
def test_the_default_filters_reach_the_second_ie_of_a_frame_kind(zym_sim):
    split = ADDRESSES[0]
    assert [ie.frame_mask for ie in zym_sim.ies(split)] == [PROBE_RESPONSE] * 2
    assert len(zym_sim.ies(split, [(221, 0xFFFFFFFF)])) == 1    # the trap the default avoids
    assert every_ie_filters(221) == [(221, 0xFFFFFFFF)] * 16
    assert [len(every_ie_filters(221, n)) for n in (15, 16, 17)] == [15, 16, 16]
