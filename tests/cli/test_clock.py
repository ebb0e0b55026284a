#!/usr/bin/env python3
"""zymwlan beside the kit, unmodified, with a scenario's timeline: on the wall
clock, and on the manual clock moved from outside by `zymwlan clock`.

    test_clock.py ZYMWLAN [unittest arguments]"""
import datetime
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TOOL = None
PEER = "02:00:5e:00:00:01"


class Case(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def scenario(self, scenario):
        path = os.path.join(self.dir.name, "scenario.json")
        with open(path, "w") as f:
            json.dump(scenario, f)
        return path

    def start(self, *args, env=None):
        """The tool in the background, its output in a file (self.lines())."""
        self.out = os.path.join(self.dir.name, "out.txt")
        with open(self.out, "wb") as out:
            tool = subprocess.Popen([TOOL, *args], stdout=out, stderr=subprocess.PIPE,
                                    env={**os.environ, **(env or {})})
        self.addCleanup(lambda: tool.poll() is None and (tool.kill(), tool.wait()))
        self.addCleanup(tool.stderr.close)
        return tool

    def lines(self):
        with open(self.out) as f:
            return [json.loads(line) for line in f.read().splitlines()]

    def wait_until(self, done, what, timeout=30):
        deadline = time.monotonic() + timeout
        while not done():
            if time.monotonic() > deadline:
                self.fail("%s never came: %s" % (what, self.lines()))
            time.sleep(0.01)

    def clock(self, *args):
        done = subprocess.run([TOOL, "clock", *map(str, args)], capture_output=True, text=True,
                              timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout


def frame_names(lines):
    return [l["deviceName"] for l in lines if l.get("record") == "frame"]


def monitor_scenario(clock, leave, back):
    """A peer that probes every 100 ms, leaves and comes back renamed."""
    return {"clock": clock,
            "peers": [{"deviceAddress": PEER, "device": {"name": "Printer"},
                       "frames": [{"kind": "probe-request", "intervalMs": 100}]}],
            "timeline": [{"atMs": leave, "peer": PEER, "leave": True},
                         {"atMs": back, "peer": PEER, "arrive": True, "name": "Printer 2"}]}


class Monitor(Case):
    def test_on_the_wall_clock_the_peer_falls_silent_and_comes_back_renamed(self):
        # Two seconds to start up in (a sanitizer's build under load), away
        # for 1.5 s, 1.5 s back.
        sc = self.scenario(monitor_scenario("wall", 2000, 3500))
        tool = self.start("--sim", sc, "--json", "monitor", "--timeout", "5")
        tool.wait(timeout=60)
        frames = [l for l in self.lines() if l.get("record") == "frame"]
        names = [f["deviceName"] for f in frames]
        self.assertIn("Printer", names)
        first = names.index("Printer 2")
        self.assertEqual(set(names[:first]), {"Printer"})
        self.assertEqual(set(names[first:]), {"Printer 2"})
        # A gap remains however late the timers run.
        stamp = lambda f: datetime.datetime.fromisoformat(f["time"].replace("Z", "+00:00"))
        self.assertGreater((stamp(frames[first]) - stamp(frames[first - 1])).total_seconds(), 0.5)

    def test_on_the_manual_clock_each_advance_brings_exactly_its_frames(self):
        sc = self.scenario(monitor_scenario("manual", 1000, 3000))
        tool = self.start("--sim", sc, "--json", "monitor", "--count", "20")
        self.clock("wait", tool.pid, "event-bit", 72)  # the frame callback is in place
        self.clock("advance", tool.pid, 2000)
        self.wait_until(lambda: len(frame_names(self.lines())) >= 10, "ten frames")
        self.clock("advance", tool.pid, 2000)
        self.assertEqual(tool.wait(timeout=60), 0, tool.stderr.read())
        # 100 ms to 1 s, none while away, 3.1 s to 4 s.
        self.assertEqual(frame_names(self.lines()), ["Printer"] * 10 + ["Printer 2"] * 10)


class DiscoverWatch(Case):
    def test_on_the_manual_clock_a_peer_arrives_renames_leaves_and_returns(self):
        sc = self.scenario({
            "clock": "manual", "adapter": {"discoveryDurationMs": 1000},
            "peers": [{"deviceAddress": PEER, "device": {"name": "Printer"}, "inRange": False}],
            "timeline": [{"atMs": 1500, "peer": PEER, "arrive": True},
                         {"atMs": 3500, "peer": PEER, "name": "Printer 2"},
                         {"atMs": 5500, "peer": PEER, "leave": True},
                         {"atMs": 600000, "peer": PEER, "arrive": True}]})
        tool = self.start("--sim", sc, "--json", "discover", "--watch", "--expiry", "0.2",
                          env={"ZYMSIM_CLOCK_CONTROL": "watch-test"})
        now = 0

        def round_():  # one discovery, ended by the clock
            nonlocal now
            self.clock("wait", "watch-test", "discovery")
            self.clock("advance", "watch-test", 1000)
            now += 1000

        def seen(kind):
            return sum(l["event"] == kind for l in self.lines())

        while now < 5000:
            round_()
        # Expiry is the watcher's own wall time: rounds go on until it passed.
        deadline = time.monotonic() + 30
        while not seen("peer-removed") and time.monotonic() < deadline:
            round_()
        self.assertLess(now, 600000)
        self.clock("advance", "watch-test", 600000 - now)
        deadline = time.monotonic() + 30
        while seen("peer-added") < 2 and time.monotonic() < deadline:
            round_()
        tool.send_signal(signal.SIGTERM)
        self.assertEqual(tool.wait(timeout=60), 0)
        events = [(l["event"], l.get("name"), l.get("changes")) for l in self.lines()]
        self.assertEqual(events, [
            ("enumeration-completed", None, None), ("peer-added", "Printer", None),
            ("peer-updated", "Printer 2", ["name"]), ("peer-removed", "Printer 2", None),
            ("peer-added", "Printer 2", None), ("watch-stopped", None, None)])


class Refusals(Case):
    def test_what_the_clock_command_cannot_reach_or_do(self):
        wall = self.scenario({"peers": []})
        tool = self.start("--sim", wall, "--json", "discover", "--watch")
        cases = [(["advance", "a/b", "1"], 2, "a TARGET is a process id"),
                 (["advance", "x" * 33, "1"], 2, "a TARGET"),
                 (["wait", "1", "coffee"], 2, "a CONDITION is open"),
                 (["wait", "1", "event-bit", "128"], 2, "an event bit is 0 to 127"),
                 (["advance", str(tool.pid), "1"], 4, "not on the manual clock"),
                 (["wait", "nobody", "open", "--timeout", "0.1"], 4, "no test kit process")]
        for args, code, message in cases:
            done = subprocess.run([TOOL, "clock", *args], capture_output=True, text=True)
            self.assertEqual(done.returncode, code, args)
            self.assertIn(message, done.stderr, args)

    def test_a_wrong_name_for_the_clock_control_ends_the_program(self):
        manual = self.scenario({"clock": "manual"})
        done = subprocess.run([TOOL, "--sim", manual, "info"], capture_output=True, text=True,
                              env={**os.environ, "ZYMSIM_CLOCK_CONTROL": "a/b"})
        self.assertEqual(done.returncode, 4)
        self.assertIn("ZYMSIM_CLOCK_CONTROL=a/b: a name is 1 to 32 letters", done.stderr)


if __name__ == "__main__":
    TOOL = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=1)
