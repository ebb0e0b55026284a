"""Discovery: the wait for the completion, its timeout, and Ctrl-C."""
import os
import signal
import threading
import time

import pytest

from zymwlan import DiscoveryTimeout, Status, ZymWlanError

PEERS = {"peers": [{"deviceAddress": "02:00:5e:10:00:01", "device": {"name": "A"}},
                   {"deviceAddress": "02:00:5e:10:00:02", "device": {"name": "B"}}]}
QUICK = {"adapter": {"discoveryDurationMs": 20}, **PEERS}
ENDLESS = {"adapter": {"discoveryDurationMs": 600000}, **PEERS}


@pytest.mark.zym_scenario(QUICK)
def test_discover_open_and_targeted(zym_sim):
    assert sorted(p.facts.name for p in zym_sim.discover(timeout=5)) == ["A", "B"]
    found = zym_sim.discover(timeout=5, peer="02:00:5e:10:00:02")
    assert [p.address for p in found] == ["02:00:5e:10:00:02"]


@pytest.mark.zym_scenario(QUICK)
def test_discoveries_back_to_back(zym_sim):
    # A new discovery starts as soon as the last one's wait returns.
    for _ in range(20):
        assert len(zym_sim.discover(timeout=5)) == 2


@pytest.mark.zym_scenario(ENDLESS)
def test_discover_completed_by_the_driver(zym_sim):
    sim = zym_sim.sim
    threading.Thread(target=lambda: sim.wait_for(sim.discovery_running) and
                     sim.complete_discovery()).start()
    assert len(zym_sim.discover(timeout=10)) == 2


@pytest.mark.zym_scenario(ENDLESS)
def test_discover_timeout_cancels(zym_sim):
    started = time.monotonic()
    with pytest.raises(DiscoveryTimeout) as e:
        zym_sim.discover(timeout=0.2)
    assert isinstance(e.value, ZymWlanError) and e.value.status == Status.CANCELLED
    assert time.monotonic() - started < 5
    assert not zym_sim.sim.discovery_running()
    zym_sim.sim.load(QUICK)
    assert len(zym_sim.discover(timeout=5)) == 2


@pytest.mark.zym_scenario(ENDLESS)
def test_ctrl_c_cancels_the_discovery(zym_sim):
    timer = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        zym_sim.discover(timeout=30)
    timer.join()
    assert not zym_sim.sim.discovery_running()
    zym_sim.sim.load(QUICK)
    assert len(zym_sim.discover(timeout=5)) == 2


@pytest.mark.zym_scenario({"adapter": {"discoveryDurationMs": 600000, "refuseDiscoveryCancel": True}})
def test_refused_cancel_still_ends_the_wait(zym_sim):
    # The cancel command fails; the completion that follows says success.
    sim = zym_sim.sim
    threading.Thread(target=lambda: time.sleep(0.5) or sim.complete_discovery()).start()
    with pytest.raises(DiscoveryTimeout):
        zym_sim.discover(timeout=0.1)
    assert not sim.discovery_running()


@pytest.mark.zym_scenario(ENDLESS)
def test_discover_start_failure(zym_sim):
    zym_sim.sim.add_rule({"match": {"command": "discovery-start"}, "action": "error", "error": 31})
    with pytest.raises(ZymWlanError) as e:
        zym_sim.discover(timeout=1)
    assert (e.value.status, e.value.last_error) == (Status.FAILURE, 31)


@pytest.mark.zym_scenario(ENDLESS)
def test_one_discovery_at_a_time(zym_sim):
    sim = zym_sim.sim
    thread = threading.Thread(target=lambda: pytest.raises(ZymWlanError, zym_sim.discover, 30))
    thread.start()
    assert sim.wait_for(sim.discovery_running)
    with pytest.raises(ZymWlanError) as e:
        zym_sim.discover(timeout=1)
    assert e.value.status == Status.INVALID_STATE
    zym_sim.cancel_discovery()
    thread.join(10)
    assert not thread.is_alive()
