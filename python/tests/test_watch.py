"""Adapter.watch(): peers arrive, rename, leave and return; a failing start."""
import threading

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
def test_a_nought_expiry_removes_only_what_the_round_did_not_see(zym_sim):
    sim, now = zym_sim.sim, [0.0]
    events = zym_sim.watch(expiry=0, clock=lambda: now[0])
    got = [next(events) for _ in range(3)]
    assert [e.kind for e in got] == ["added", "added", "enumeration-completed"]
    # The clock stands still: rounds, not times, tell what a round saw.
    sim.set_peer_in_range(B, False)
    e = next(events)
    assert (e.kind, e.peer.address) == ("removed", B)
    rename(sim, A, "A2")  # A seen in every round: updated, never removed
    e = next(events)
    assert (e.kind, e.peer.address) == ("updated", A)
    events.close()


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


# A peer out of range at first that the timeline brings, renames and takes
# away, on the manual clock.
TIMELINE = {"clock": "manual", "adapter": {"discoveryDurationMs": 1000},
            "peers": [{"deviceAddress": A, "device": {"name": "A"}, "inRange": False}],
            "timeline": [{"atMs": 1500, "peer": A, "arrive": True},
                         {"atMs": 3500, "peer": A, "name": "A2"},
                         {"atMs": 5500, "peer": A, "leave": True}]}


@pytest.mark.zym_scenario(TIMELINE)
def test_a_timeline_peer_arrives_renames_and_leaves_on_the_manual_clock(zym_sim):
    sim, now_ms, stop = zym_sim.sim, [0], threading.Event()

    def rounds():  # ends each discovery the watcher starts, a second of the clock each
        while not stop.is_set():
            if sim.wait_for_discovery(timeout=0.05):
                now_ms[0] += 1000
                sim.advance_clock(1000)

    clock = threading.Thread(target=rounds)
    clock.start()
    try:
        events = zym_sim.watch(expiry=2, clock=lambda: now_ms[0] / 1000)
        got = [(e.kind, e.peer and e.peer.facts.name, e.changes) for e in
               (next(events) for _ in range(4))]
        events.close()
    finally:
        stop.set()
        clock.join()
    # Seen at 2 s, renamed by 4 s, unseen from 6 s: gone 2 s after its last round.
    assert got == [("enumeration-completed", None, ()), ("added", "A", ()),
                   ("updated", "A2", ("name",)), ("removed", "A2", ())]
    assert now_ms[0] == 7000
