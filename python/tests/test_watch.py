"""Adapter.watch(): peers arrive, rename, leave and return; a failing start."""
import pytest

from zymwlan import Status

A, B = "02:00:5e:10:00:01", "02:00:5e:10:00:02"
QUICK = {"adapter": {"discoveryDurationMs": 20},
         "peers": [{"deviceAddress": A, "device": {"name": "A"}},
                   {"deviceAddress": B, "device": {"name": "B"}}]}


def rename(sim, address, name):
    sim.remove_peer(address)
    sim.add_peer({"deviceAddress": address, "device": {"name": name}})


@pytest.mark.zym_scenario(QUICK)
def test_peers_arrive_rename_leave_and_return(zym_sim):
    sim, now = zym_sim.sim, [0.0]
    events = zym_sim.watch(expiry=60, clock=lambda: now[0])
    got = [next(events) for _ in range(3)]
    assert [(e.kind, e.peer and e.peer.facts.name) for e in got] == [
        ("added", "A"), ("added", "B"), ("enumeration-completed", None)]

    rename(sim, A, "A2")
    e = next(events)
    assert (e.kind, e.peer.facts.name, e.changes) == ("updated", "A2", ("name",))

    # B leaves at 0 s: still there at 59.999 s (A renames again to show the
    # round), gone at 60 s.
    sim.set_peer_in_range(B, False)
    now[0] = 59.999
    rename(sim, A, "A3")
    e = next(events)
    assert (e.kind, e.peer.facts.name) == ("updated", "A3")
    now[0] = 60.0
    e = next(events)
    assert (e.kind, e.peer.address, e.peer.facts.name) == ("removed", B, "B")

    sim.set_peer_in_range(B, True)
    e = next(events)
    assert (e.kind, e.peer.address) == ("added", B)
    events.close()
    assert not sim.discovery_running()


@pytest.mark.zym_scenario(QUICK)
def test_a_failing_start_is_reported_and_retried_after_a_doubling_delay(zym_sim):
    zym_sim.sim.add_rule({"match": {"command": "discovery-start"}, "action": "error",
                          "error": 31, "times": 2})
    events = zym_sim.watch(first_retry=0.001, max_retry=0.0015)
    failed = [next(events) for _ in range(2)]
    assert [(e.kind, e.error.status, e.retry_in) for e in failed] == [
        ("discovery-failed", Status.FAILURE, 0.001), ("discovery-failed", Status.FAILURE, 0.0015)]
    assert failed[0].error.last_error == 31
    assert next(events).kind == "added"
    events.close()
