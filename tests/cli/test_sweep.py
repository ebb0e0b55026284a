#!/usr/bin/env python3
"""zymwlan sweep and the kit's fault point, as a user runs them.

    test_sweep.py [--wine RUNNER] ZYMWLAN DISCOVER_PEERS [unittest arguments]

Under --wine the sweep of discover_peers and a refused value run."""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TOOL = DISCOVER = None
RUNNER = []
GUID = "{6B29FC40-CA47-1067-B31D-00DD010662DA}"
BAD_OUTCOMES = {"crashed", "hung", "leaked"}


def run(*args, env=None):
    """(exit code, stdout, stderr) of one run."""
    # Through files: Wine's own processes outlive the program and would hold
    # a pipe open.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        done = subprocess.run(RUNNER + list(args), stdout=out, stderr=err, timeout=120,
                              env={**os.environ, **(env or {})})
        out.seek(0)
        err.seek(0)
        text = lambda f: f.read().decode("utf-8").replace("\r\n", "\n")
        return done.returncode, text(out), text(err)


def windows_path(path):
    """A path as the programs that Wine runs take it."""
    return "Z:" + path.replace("/", "\\") if RUNNER else path


def linux_only(test):
    """Skipped under --wine, which is read after the classes."""
    def checked(self, *args, **kwargs):
        if RUNNER:
            self.skipTest("Linux only")
        return test(self, *args, **kwargs)
    return checked


def clean_names(*command):
    """The requests of one clean run, by name, as the kit logs them."""
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(folder, "faults.log")
        code, _, err = run(*command, env={"ZYMSIM_FAULT_LOG": windows_path(log)})
        assert code == 0, err
        with open(log, encoding="utf-8") as f:
            lines = f.read().splitlines()
    assert lines[-1].startswith("outstanding "), lines[-1]
    return [l.split(" ", 2)[2] for l in lines if l.startswith("request ")]


def alive(pid):
    """Whether `pid` runs (a zombie has ended)."""
    try:
        with open("/proc/%d/stat" % pid, encoding="utf-8") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def sweep(*args):
    code, out, err = run(TOOL, "--json", "sweep", *args)
    return code, [json.loads(line) for line in out.splitlines()], err


class FaultVariable(unittest.TestCase):
    def test_each_malformed_value_ends_the_program_with_4(self):
        refused = ["request:0", "request:4294967296", "request:1:0", "request:1:4294967296",
                   "request:1:0x100000000", "allocation:0", "allocation:1:31", "request:1:31:9",
                   "request", "request:", "request:1:", "Request:1", "request:-1",
                   "request: 1", "request:1x", "request:0x", "requests:1", ":1"]
        for value in refused[:1] if RUNNER else refused:
            with self.subTest(value=value):
                code, _, err = run(TOOL, "info", env={"ZYMSIM_FAULT": value})
                self.assertEqual(code, 4)
                self.assertIn(f"zymsim: ZYMSIM_FAULT={value}: expected request:K", err)

    @linux_only
    def test_each_wellformed_value_is_taken(self):
        # The bounds: K from 1 to 2^32-1, ERROR from 1 to 0xFFFFFFFF.
        taken = {"": 0, "request:4294967295": 0, "request:1:1": 1, "request:3:0xFFFFFFFF": 1,
                 "request:3:0x1f": 1, "allocation:4294967295": 0}
        for value, expected in taken.items():
            with self.subTest(value=value):
                code, _, err = run(TOOL, "info", env={"ZYMSIM_FAULT": value})
                self.assertEqual(code, expected, err)
                self.assertNotIn("ZYMSIM_FAULT", err)
        code, _, err = run(TOOL, "info", env={"ZYMSIM_FAULT": "request:3:1167"})
        self.assertIn("Windows error 1167", err)

    @linux_only
    def test_a_log_that_cannot_be_written_ends_the_program_with_4(self):
        code, _, err = run(TOOL, "info", env={"ZYMSIM_FAULT_LOG": "/nonexistent/faults.log"})
        self.assertEqual(code, 4)
        self.assertIn("ZYMSIM_FAULT_LOG=/nonexistent/faults.log: cannot create", err)


class Sweep(unittest.TestCase):
    def check_every_point(self, points, names, kind="request"):
        self.assertEqual(points[0]["k"], 0)
        self.assertEqual([p["k"] for p in points[1:]], list(range(1, len(names) + 1)))
        self.assertEqual([p[kind] for p in points[1:]], names)
        bad = [p for p in points if p["verdict"] in BAD_OUTCOMES]
        self.assertEqual(bad, [])

    @linux_only
    def test_info_survives_every_failing_request(self):
        names = clean_names(TOOL, "info")
        self.assertEqual(names, ["get ver", "get p2p_dev", "get ver", "get p2p_dev"])
        # Exit 1 at the probe's requests: no interface answers, a failed request.
        code, points, err = sweep("--", TOOL, "info")
        self.check_every_point(points, names)
        self.assertEqual(code, 0, err)

    def test_discover_peers_survives_every_failing_request(self):
        command = [DISCOVER, GUID, "100"]
        names = clean_names(*command)
        command[0] = windows_path(DISCOVER)
        for name in ("set discovery-start", "set discovery-cancel", "get device-list", "service"):
            self.assertIn(name, names)
        code, points, err = sweep("--timeout", "20", "--", *command)
        self.check_every_point(points, names)
        self.assertEqual(code, 0, err)

    @linux_only
    def test_info_survives_every_failing_allocation(self):
        code, points, err = sweep("--allocations", "--", TOOL, "info")
        self.assertGreater(len(points), 1)
        self.assertEqual({p["allocation"] for p in points[1:]} - {"HeapAlloc", "WlanAllocateMemory"},
                         set())
        self.assertEqual([p for p in points if p["verdict"] in BAD_OUTCOMES], [])
        self.assertEqual(code, 0, err)

    @linux_only
    def test_each_verdict_from_how_the_point_ended(self):
        # zymwlan info's four requests, then a point-dependent ending.
        script = ('"$0" info; case "$ZYMSIM_FAULT" in '
                  'request:1:*) exit 7;; request:2:*) kill -SEGV $$;; '
                  'request:3:*) exec sleep 30;; '
                  'request:4:*) echo "outstanding heap 0 wlan 2 devinfo 0" >> "$ZYMSIM_FAULT_LOG";; '
                  'esac; exit 0')
        code, points, err = sweep("--timeout", "5", "--error", "1167", "--", "sh", "-c", script,
                                  TOOL)
        self.assertEqual(code, 1, err)
        expected = [(0, "passed", {"exit": 0}), (1, "failed", {"exit": 7}),
                    (2, "crashed", {"signal": 11}), (3, "hung", {}),
                    (4, "leaked", {"exit": 0, "outstanding": {"wlan": 2}})]
        self.assertEqual(len(points), len(expected))
        for point, (k, verdict, fields) in zip(points, expected):
            self.assertEqual(point["k"], k)
            self.assertEqual(point["verdict"], verdict, point)
            for key, value in fields.items():
                self.assertEqual(point[key], value, point)

    @linux_only
    def test_an_end_without_the_exit_line_is_a_crash(self):
        # Point 2 ends with exit 0 but as if through _exit: the kit's exit line is gone.
        script = ('"$0" info; case "$ZYMSIM_FAULT" in request:2:*) '
                  'grep -v "^outstanding" "$ZYMSIM_FAULT_LOG" > "$ZYMSIM_FAULT_LOG.x"; '
                  'mv "$ZYMSIM_FAULT_LOG.x" "$ZYMSIM_FAULT_LOG";; esac; exit 0')
        code, points, err = sweep("--", "sh", "-c", script, TOOL)
        self.assertEqual(code, 1, err)
        self.assertEqual([(p["verdict"], p.get("exitLine")) for p in points],
                         [("passed", None), ("passed", None), ("crashed", False),
                          ("passed", None), ("passed", None)])
        code, points, err = sweep("--", "true")
        self.assertEqual((code, points[0]["verdict"]), (0, "passed"))  # no kit, no log

    @linux_only
    def test_a_hung_run_is_killed_with_what_it_started(self):
        with tempfile.TemporaryDirectory() as folder:
            pids = os.path.join(folder, "pids")
            script = ('"$0" info; case "$ZYMSIM_FAULT" in request:1:*) '
                      'sleep 60 & echo $! >> "$1"; wait;; esac')
            code, points, err = sweep("--timeout", "2", "--", "sh", "-c", script, TOOL, pids)
            self.assertEqual(points[1]["verdict"], "hung", err)
            with open(pids, encoding="utf-8") as f:
                pid = int(f.read())
        self.assertFalse(alive(pid), "the hung run's child outlived it")

    @linux_only
    def test_an_interrupt_kills_the_run_under_way(self):
        # The clean run waits for ever in a group of its own, out of the terminal's reach.
        with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryFile() as err:
            pids = os.path.join(folder, "pids")
            sweeping = subprocess.Popen(
                [TOOL, "sweep", "--timeout", "0", "--", "sh", "-c",
                 'sleep 60 & echo $! >> "$0"; wait', pids], stdout=subprocess.DEVNULL, stderr=err)
            try:
                for _ in range(1000):
                    if os.path.exists(pids) and os.path.getsize(pids):
                        break
                    time.sleep(0.01)
                sweeping.send_signal(signal.SIGINT)
                self.assertEqual(sweeping.wait(timeout=30), 3)
            finally:
                sweeping.kill()
            with open(pids, encoding="utf-8") as f:
                pid = int(f.read())
            err.seek(0)
            self.assertIn("interrupted", err.read().decode())
        self.assertFalse(alive(pid), "the interrupted run's child outlived the sweep")

    @linux_only
    def test_a_run_that_cannot_be_waited_for_is_an_error(self):
        # SIGCHLD ignored (inherited): the children are reaped unseen.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run([TOOL, "--json", "sweep", "--", TOOL, "info"], stdout=out,
                                  stderr=err, timeout=120,
                                  preexec_fn=lambda: signal.signal(signal.SIGCHLD, signal.SIG_IGN))
            err.seek(0)
            self.assertEqual(done.returncode, 1)
            self.assertIn("cannot wait for " + TOOL, err.read().decode())

    @linux_only
    def test_the_table_and_a_program_that_does_not_start(self):
        code, out, _ = run(TOOL, "sweep", "--", TOOL, "info")
        lines = out.splitlines()
        self.assertEqual(lines[0].split(), ["k", "request", "result", "verdict"])
        self.assertEqual(lines[2].split(), ["1", "get", "ver", "exit", "1", "passed"])
        self.assertEqual(lines[-1], "4 requests: 4 passed")
        self.assertEqual(code, 0)
        code, out, err = run(TOOL, "sweep", "--", "/nonexistent/program")
        self.assertEqual((code, out), (2, ""))
        self.assertIn("cannot run /nonexistent/program", err)
        code, _, err = run(TOOL, "sweep", "--requests", "--allocations", "--", TOOL, "info")
        self.assertEqual(code, 2)
        code, out, err = run(TOOL, "sweep", "--", "true")
        self.assertEqual((code, out.splitlines()[-1]), (0, "0 requests: 0 passed"))
        self.assertIn("true made no request beside the test kit", err)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if arguments[:1] == ["--wine"]:
        RUNNER, arguments = [arguments[1]], arguments[2:]
    TOOL, DISCOVER = arguments[0], arguments[1]
    unittest.main(argv=[sys.argv[0]] + arguments[2:])
