"""Received frames: nothing lost beyond the counted drops, no deadlock with
the library lock, nothing delivered after the stream closes."""
import threading

import pytest

PEER = "02:00:5e:10:00:01"
SCENARIO = {"adapter": {"periodicFrames": False},
            "peers": [{"deviceAddress": PEER, "connected": True,
                       "frames": [{"kind": "probe-request", "body": "0007444952454354"}]}]}
pytestmark = pytest.mark.zym_scenario(SCENARIO)


def send(sim, count):
    for _ in range(count):
        assert sim.send_peer_frame(PEER)
    sim.drain()


def test_frames_arrive_whole(zym_sim):
    with zym_sim.frames(timeout=1) as rx:
        send(zym_sim.sim, 3)
        frames = [rx.get(1) for _ in range(3)]
    assert [(f.address, f.kind) for f in frames] == [(PEER, 16)] * 3
    assert frames[0].data.endswith(bytes.fromhex("0007444952454354"))
    assert rx.dropped == 0


def test_a_full_queue_drops_and_counts(zym_sim):
    with zym_sim.frames(maxsize=4, timeout=0.2) as rx:
        send(zym_sim.sim, 10)
        frames = list(rx)
    assert (len(frames), rx.dropped, rx.received) == (4, 6, 10)


def test_load_with_a_consumer_that_calls_the_library(zym_sim):
    # The consumer calls the library (which takes its lock) while frames
    # keep coming on the notification thread; every frame is either
    # received or counted as dropped.
    sent, got = 3000, []
    with zym_sim.frames(maxsize=64, timeout=2) as rx:
        def consume():
            for frame in rx:
                got.append(frame)
                if len(got) % 50 == 0:
                    zym_sim.retry_limits(0)
        consumer = threading.Thread(target=consume)
        consumer.start()
        send(zym_sim.sim, sent)
        consumer.join(30)
        assert not consumer.is_alive()
    assert len(got) + rx.dropped == sent == rx.received


def test_nothing_after_close(zym_sim):
    with zym_sim.frames(timeout=0.1) as rx:
        send(zym_sim.sim, 1)
    send(zym_sim.sim, 5)
    assert len(list(rx)) == 1 and rx.received == 1


def test_one_stream_at_a_time_and_a_new_one_after(zym_sim):
    with zym_sim.frames() as rx:
        with pytest.raises(ValueError):
            zym_sim.frames().open()
    with zym_sim.frames(timeout=1) as rx:
        send(zym_sim.sim, 1)
        assert rx.get(1) is not None


def test_two_streams_made_before_either_opens(zym_sim):
    first, second = zym_sim.frames(timeout=1), zym_sim.frames(timeout=1)
    with first:
        with pytest.raises(ValueError, match="already open"):
            second.open()
        assert not second.is_open
        second.close()                      # closing the other one leaves this one be
        send(zym_sim.sim, 1)
        assert first.get(1) is not None
    with second:                            # free again once the first is closed
        send(zym_sim.sim, 1)
        assert second.get(1) is not None
        first.close()
        send(zym_sim.sim, 1)
        assert second.is_open and second.get(1) is not None


def test_register_failure(zym_sim):
    zym_sim.sim.add_rule({"match": {"variable": "event_msgs"}, "action": "error", "error": 31})
    from zymwlan import Status, ZymWlanError
    with pytest.raises(ZymWlanError) as e:
        zym_sim.frames().open()
    assert e.value.status == Status.SERVICE_ERROR
    with zym_sim.frames(timeout=1) as rx:   # the adapter is usable afterwards
        send(zym_sim.sim, 1)
        assert rx.get(1) is not None


def test_closing_the_adapter_stops_the_stream(zym_sim):
    rx = zym_sim.frames(timeout=0.1).open()
    zym_sim.close()
    assert not rx.is_open
    assert list(rx) == []


def test_close_while_frames_flow(zym_sim):
    sim, stop = zym_sim.sim, threading.Event()

    def flood():
        while not stop.is_set():
            sim.send_peer_frame(PEER)
    sender = threading.Thread(target=flood)
    rx = zym_sim.frames(maxsize=8).open()
    sender.start()
    try:
        assert rx.get(5) is not None
        rx.close()                       # the callback may be running now
        sim.drain()
        seen = rx.received
        sim.send_peer_frame(PEER)
        sim.drain()
        assert rx.received == seen
    finally:
        stop.set()
        sender.join(10)
    assert not sender.is_alive()
