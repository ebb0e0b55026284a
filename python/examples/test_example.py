"""An application's tests against the test kit: a scenario with two named
peers, a fault on the second RSSI request, a peer's frames and the manual
clock.  The same file runs on Linux and on Windows beside the kit:

    ZYMWLAN_LIBRARY=path/to/testkit/x64/ZYMWLANAPI.dll pytest test_example.py
"""
import threading

import pytest

from zymwlan import ConfigMethods, Status, ZymWlanError

CAMERA = "02:00:5e:20:00:01"
PRINTER = "02:00:5e:20:00:02"
RSSI_FAILS_ONCE = {"match": {"command": "rssi"}, "action": "error", "error": 31}

pytestmark = pytest.mark.zym_scenario("scenario.json")


def test_discovery_finds_the_peers_by_name(zym_sim):
    peers = {p.facts.name: p for p in zym_sim.discover(timeout=10)}
    assert sorted(peers) == ["Camera", "Printer"]
    assert peers["Camera"].facts.config_methods == ConfigMethods.PUSH_BUTTON
    assert peers["Printer"].facts.primary_device_type == "3-0050F204-1"


def test_an_rssi_fault_is_reported_once(zym_sim):
    assert zym_sim.rssi(CAMERA) == -48
    zym_sim.sim.add_rule(RSSI_FAILS_ONCE)
    with pytest.raises(ZymWlanError) as failure:
        zym_sim.rssi(CAMERA)
    assert (failure.value.status, failure.value.last_error) == (Status.FAILURE, 31)
    assert zym_sim.rssi(CAMERA) == -48


def test_a_peer_without_a_link_has_no_signal(zym_sim):
    with pytest.raises(ZymWlanError) as failure:
        zym_sim.rssi(PRINTER)
    assert failure.value.status == Status.UNAVAILABLE


def test_frames_of_a_peer(zym_sim):
    with zym_sim.frames(timeout=2) as frames:
        assert zym_sim.sim.send_peer_frame(CAMERA, 0)
        frame = next(frames)
    assert frame.address == CAMERA and frame.data[0] == 0xD0   # an action frame


def test_the_manual_clock_ends_a_discovery(zym_sim):
    # A minute's discovery, over as soon as the clock has moved a minute on.
    sim = zym_sim.sim
    sim.load({"clock": "manual", "adapter": {"discoveryDurationMs": 60000},
              "peers": [{"deviceAddress": CAMERA}]})
    found = []
    discovery = threading.Thread(target=lambda: found.extend(zym_sim.discover(timeout=30)))
    discovery.start()
    assert sim.wait_for(sim.discovery_running)
    sim.advance_clock(59999)
    assert sim.discovery_running()
    sim.advance_clock(1)
    discovery.join(10)
    assert not discovery.is_alive() and [p.address for p in found] == [CAMERA]
