#!/usr/bin/env python3
"""zymwlan as a user runs it, on the simulated adapter.

    test_cli.py [--wine RUNNER] ZYMWLAN [unittest arguments]

Under --wine only the checks marked for Windows run."""
import functools
import gzip
import json
import os
import re
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wine_output import without_wine_lines  # noqa: E402

TOOL = None
RUNNER = []
WINE = False
GUID = "{6B29FC40-CA47-1067-B31D-00DD010662DA}"
OTHER_GUID = "{1D2C3B4A-0000-4000-8000-00AABBCCDDEE}"


def run(*args, stdin=None, cwd=None):
    """(exit code, stdout, stderr) of one run, with Windows line ends undone."""
    # Through files: Wine's own processes outlive the program by seconds and
    # would hold a pipe open until they end.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err_file:
        done = subprocess.run(RUNNER + [TOOL, *args], input=stdin, stdout=out, stderr=err_file,
                              cwd=cwd, timeout=120)
        out.seek(0)
        err_file.seek(0)
        stdout, stderr = out.read(), err_file.read()
    text = lambda b: b.decode("utf-8").replace("\r\n", "\n")
    err = text(stderr)
    if WINE:  # Wine's own complaints are not the tool's
        err = without_wine_lines(err)
    return done.returncode, text(stdout), err


def only_where(wine, reason):
    """Skips a test (or a class's tests) unless the run is under Wine as asked;
    looked at when the test runs, since --wine is read after the classes."""
    def decorate(test):
        if isinstance(test, type):
            for name in dir(test):
                if name.startswith("test"):
                    setattr(test, name, decorate(getattr(test, name)))
            return test

        @functools.wraps(test)
        def checked(self, *args, **kwargs):
            if WINE != wine:
                self.skipTest(reason)
            return test(self, *args, **kwargs)
        return checked
    return decorate


linux_only = only_where(False, "Linux only")
wine_only = only_where(True, "Windows console only")


class Case(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def write(self, name, text):
        with open(self.path(name), "w", encoding="utf-8") as f:
            f.write(text)
        return self.path(name)

    def prompt(self, *args, env=None):
        """The tool's prompt on a pseudo-terminal: (write, expect, quit); expect(text)
        waits for text and gives what came before it, quit() gives the exit code."""
        pid, fd = pty.fork()
        if pid == 0:
            os.environ["HOME"] = self.dir.name
            os.environ.update(env or {})
            os.execv((RUNNER + [TOOL])[0], RUNNER + [TOOL, *args])
        seen = b""

        def expect(text, timeout=20):
            nonlocal seen
            deadline = time.time() + timeout
            while text.encode() not in seen:
                ready, _, _ = select.select([fd], [], [], max(0, deadline - time.time()))
                if not ready:
                    self.fail("no %r in %r" % (text, seen))
                seen += os.read(fd, 4096)
            before, seen = seen.split(text.encode(), 1)
            return before

        def quit():
            os.write(fd, b"quit\r")
            try:  # read to the end, so that the tool never blocks on a full terminal
                while os.read(fd, 4096):
                    pass
            except OSError:
                pass
            _, status = os.waitpid(pid, 0)
            os.close(fd)
            return os.waitstatus_to_exitcode(status)

        def write(text, timeout=20):
            # Typed once the line editor owns the terminal (echo off): before that
            # the terminal would echo and translate the keys itself.
            deadline = time.time() + timeout
            while termios.tcgetattr(fd)[3] & termios.ECHO:
                if time.time() > deadline:
                    self.fail("the terminal was never taken by the line editor")
                time.sleep(0.05)
            os.write(fd, text.encode())

        return write, expect, quit


class StrictInput(Case):
    BAD = [
        (["inf"], "unknown subcommand 'inf'; did you mean 'info'?"),
        (["retry", "gett", "be"], "unknown subcommand 'retry gett'; did you mean 'retry get'?"),
        (["frobnicate"], "unknown subcommand 'frobnicate' ('zymwlan --help' lists them)"),
        (["monitor", "--count", "-1"], "--count: must be a whole number from 0 to 4294967295, not '-1'"),
        (["monitor", "--count", "99999999999999999999"], "--count: must be a whole number from 0 to 4294967295"),
        (["monitor", "--timeout", "nan"], "--timeout: must be a number of seconds from 0 to 86400, not 'nan'"),
        (["discover", "--timeout", "inf"], "--timeout: must be a number of seconds from 0 to 86400, not 'inf'"),
        (["discover", "--timeout", "-1"], "--timeout: must be a number of seconds from 0 to 86400, not '-1'"),
        (["discover", "--timeout", "1e400"], "not '1e400'"),
        (["discover", "--timeout", "1e"], "not '1e'"),
        (["discover", "--timeout", "."], "not '.'"),
        (["monitor", "--count", "0x"], "--count: must be a whole number from 0 to 4294967295, not '0x'"),
        (["discover", "--value", "0x100000000"], "--value: must be a whole number from 0 to 4294967295"),
        (["discover", "--peer", ""], "--peer: must be a device address such as 02:11:22:33:44:55 or 02-11-22-33-44-55, not an empty string"),
        (["discover", "--peer", "02:11:22:33:44"], "--peer: must be a device address such as 02:11:22:33:44:55 or 02-11-22-33-44-55, not '02:11:22:33:44'"),
        (["rssi", "02:11-22:33:44:55"], "PEER: must be a device address such as 02:11:22:33:44:55 or 02-11-22-33-44-55, not '02:11-22:33:44:55'"),
        (["ies", ""], "PEER: must be a device address such as"),
        (["retry", "set", "be", "abc"], "LIMIT: must be a whole number from 0 to 255, not 'abc'"),
        (["retry", "set", "be", "256"], "LIMIT: must be a whole number from 0 to 255, not '256'"),
        (["retry", "get", "xx"], "bad access category 'xx': expected be, bk, vi, vo or 0 to 3"),
        (["vendor-ie", "add", "--class", "-2", "--frames", "beacon", "--oui", "00:90:4c"], "--class: must be a whole number"),
        (["vendor-ie", "add", "--class", "1", "--frames", "beacon,warp", "--oui", "00:90:4c"], "--frames: 'warp' is not a frame of class 1"),
        (["vendor-ie", "add", "--class", "1", "--frames", "beacon", "--oui", "00:90"], "--oui: must be three bytes such as 00:90:4c or 00-90-4c, not '00:90'"),
        (["vendor-ie", "add", "--class", "1", "--frames", "beacon", "--oui", "00:90:4c", "--data", "0g"], "--data: must be hex bytes such as 0a0b0c, not '0g'"),
        (["completion", "fish"], "SHELL"),
        (["events"], "events are for a session: the prompt, or --script"),
        (["discover", "--background"], "--background is for a session"),
        (["send-frame", "Nobody", "0"], "no peer 'Nobody' in the scenario (an address or device name)"),
        (["send-frame", "TV-C", "3"], "FRAME: frame 3: the peer has 3 scenario frames, numbered from 0"),
        (["send-frame", "TV-C", "warp"], "FRAME: 'warp' is neither a frame number nor a kind"),
        (["send-frame", "Tablet-B", "beacon"], "the peer cannot send beacon"),
        (["vendor-ie", "add", "--class", "3", "--frames", "0x1", "--oui", "00:90:4c"], "--class: must be 1 or 2, not 3"),
        (["vendor-ie", "add", "--class", "1", "--frames", "0x40", "--oui", "00:90:4c"], "--frames: frame flags 0x40 name no frame of class 1, which takes 0x37"),
        (["vendor-ie", "add", "--class", "1", "--frames", "beacon", "--oui", "00:90:4c", "--data", "ab" * 253], "--data: 253 bytes; at most 252 fit in one IE"),
        (["vendor-ie", "del", "--class", "1", "--frames", "beacon"], "vendor-ie del needs --class, --frames and --oui"),
    ]

    def test_bad_inputs_exit_2_with_their_message(self):
        for args, message in self.BAD:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual(code, 2, err)
                self.assertIn(message, err)
                self.assertEqual(out, "")

    def test_ignored_frame_bits_are_warned_about(self):
        code, out, err = run("vendor-ie", "add", "--class", "1", "--frames", "0x41", "--oui", "00:90:4c")
        self.assertEqual(code, 0, err)
        self.assertIn("warning: --frames: bits 0x40 are no frames of class 1; the driver ignores them", err)
        self.assertIn("frames 0x41", out)

    def test_numbers_are_decimal_unless_0x(self):
        cases = [(["retry", "set", "be", "010"], "set to 10\n"), (["retry", "set", "be", "09"], "set to 9\n"),
                 (["retry", "set", "be", "0x10"], "set to 16\n"),
                 (["--interface", "01", "info"], "P2P device:     yes\n")]
        for args, ending in cases:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual((code, err), (0, ""))
                self.assertTrue(out.endswith(ending), out)
        code, out, _ = run("monitor", "--count", "010")
        self.assertEqual((code, len(out.splitlines())), (0, 10))
        for seconds in ("1e-3", ".001", "0.5E-2"):
            self.assertEqual(run("monitor", "--timeout", seconds)[0], 0, seconds)

    def test_both_address_forms_are_one_address(self):
        for peer in ("02:11:22:33:44:55", "02-11-22-33-44-55", "02:11:22:33:44:55".upper()):
            with self.subTest(peer=peer):
                self.assertEqual(run("rssi", peer)[1], "02:11:22:33:44:55 RSSI -48\n")


class JsonErrors(Case):
    def error(self, *args):
        code, out, err = run("--json", *args)
        self.assertEqual(out, "")
        lines = err.splitlines()
        self.assertEqual(len(lines), 1, err)
        return code, json.loads(lines[0])

    def test_usage_error_is_one_object(self):
        code, e = self.error("monitor", "--count", "-1")
        self.assertEqual(code, 2)
        self.assertEqual(e["exitCode"], 2)
        self.assertIn("--count", e["error"])
        self.assertNotIn("status", e)

    def test_library_failure_carries_status_name_and_last_error(self):
        code, e = self.error("rssi", "02:aa:bb:cc:dd:01")
        self.assertEqual(code, 1)
        self.assertEqual((e["status"], e["statusName"]), (9, "ZymWlanUnavailable"))
        self.assertIn("02:aa:bb:cc:dd:01", e["error"])


class Sessions(Case):
    def test_script_keeps_one_adapter(self):
        script = self.write("s.txt", "# retry limits carry over\n"
                            "retry set be 7\n\nretry get be\n"
                            "retry get be --json   # per-line options\n"
                            "vendor-ie add --class 1 --frames beacon --oui 00:90:4c\n")
        code, out, err = run("--script", script)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out, "retry limits of be (0, best effort) set to 7\n"
                              "retry limits of be (0, best effort): 7, 7\n"
                              '{"accessCategory": "be", "retryLimit1": 7, "retryLimit2": 7}\n'
                              "added vendor IE: class 1, frames 0x1, OUI 00:90:4c, 0 data bytes\n")

    def test_vendor_ies_set_by_the_run_are_listed_and_others_are_not_claimed(self):
        add = "--class 1 --frames beacon,0x40 --oui 00-90-4C --data 01"
        script = ("vendor-ie add %s\nvendor-ie add --class 2 --frames 0x3 --oui 00:90:4c\n"
                  "vendor-ie del --class 1 --frames beacon --oui 00:90:4c --data 01\n"
                  "vendor-ie del --class 1 --frames beacon --oui 00:90:4c\nvendor-ie list\n"
                  "vendor-ie list --json\n" % add)
        code, out, _ = run("--script", "-", stdin=script.encode())
        self.assertEqual(code, 0)
        self.assertEqual(out.splitlines(), [
            "added vendor IE: class 1, frames 0x41, OUI 00:90:4c, 1 data bytes",
            "added vendor IE: class 2, frames 0x3, OUI 00:90:4c, 0 data bytes",
            "removed vendor IE: class 1, frames 0x1, OUI 00:90:4c, 1 data bytes",
            "asked the driver to remove vendor IE: class 1, frames 0x1, OUI 00:90:4c, 0 data bytes; "
            "this run did not add it, and the driver does not say whether it held it",
            "vendor IEs set by this run:", "  class 2, frames 0x3, OUI 00:90:4c, 0 data bytes",
            "(the driver does not list its IEs: any set by other programs or earlier runs are not shown)",
            '{"setByThisRun": [{"class": 2, "frameFlags": 3, "oui": "00:90:4c", "data": ""}]}'])

    def test_a_peer_sends_its_frames_to_the_monitor_that_follows(self):
        script = ("send-frame --after 0.2 02-AA-BB-CC-DD-02 2 beacon\n"
                  "send-frame --after 0.2 Phone-A invitation-response --token 9\nmonitor --count 3 --json\n")
        code, out, err = run("--script", "-", stdin=script.encode())
        self.assertEqual(code, 0, err)
        frames = sorted((f["peer"], f["summary"]) for f in map(json.loads, out.splitlines()[:-1]))
        self.assertEqual(frames, [
            ("02:11:22:33:44:55", "action, invitation response, dialog token 9"),
            ("02:aa:bb:cc:dd:02", "action, provision discovery response, dialog token 3"),
            ("02:aa:bb:cc:dd:02", "beacon")])

    def test_a_timeline_peer_leaves_and_comes_back_renamed(self):
        # Wall-clock waits with seconds to spare on each side of the changes.
        scenario = {
            "peers": [{"deviceAddress": "02:00:5e:00:00:01", "device": {"name": "Printer"}},
                      {"deviceAddress": "02:00:5e:00:00:02", "device": {"name": "Scanner"}}],
            "timeline": [
                {"atMs": 1000, "peer": "02:00:5e:00:00:01", "leave": True},
                {"atMs": 4000, "peer": "02:00:5e:00:00:01", "arrive": True, "name": "Printer 2"}]}
        script = "peers\nmonitor --timeout 2\npeers\nmonitor --timeout 2.5\npeers\n"
        code, out, err = run("--json", "--sim", self.write("timeline.json", json.dumps(scenario)),
                             "--script", "-", stdin=script.encode())
        self.assertEqual(code, 0, err)
        lists = [[d["deviceName"] for d in line["devices"]]
                 for line in map(json.loads, out.splitlines()) if "devices" in line]
        self.assertEqual(lists, [["Printer", "Scanner"], ["Scanner"], ["Printer 2", "Scanner"]])

    def test_keep_going_runs_every_line_and_exits_with_the_first_failure(self):
        code, out, err = run("--script", "-", "--keep-going",
                             stdin=b"retry get vx\nrssi 02:aa:bb:cc:dd:01\nretry set vo 3\n")
        self.assertEqual(code, 2)
        self.assertEqual(out, "retry limits of vo (3, voice) set to 3\n")
        self.assertIn("-:1: failed (exit 2)", err)
        self.assertIn("-:2: failed (exit 1)", err)

    def test_monitor_action_gets_each_frame_in_its_environment_only(self):
        log = self.path("frames.txt")
        action = self.write("on frame.sh", '#!/bin/sh\necho "$#|$1|$ZYMWLAN_EVENT|$ZYMWLAN_PEER|'
                            '$ZYMWLAN_SUMMARY|$ZYMWLAN_FRAME_KIND" >> "%s"\n' % log)
        os.chmod(action, 0o755)
        script = "send-frame --after 0.1 Phone-A 1\nmonitor --count 1 --action '%s'\n" % action
        code, _, err = run("--script", "-", stdin=script.encode())
        self.assertEqual(code, 0, err)
        with open(log) as f:
            self.assertEqual(f.read(), "1|frame|frame|02:11:22:33:44:55|"
                                       'action, go negotiation request, dialog token 1, "Phone-A"|16\n')

    @linux_only
    def test_an_action_that_cannot_be_waited_for_is_said_not_taken_as_success(self):
        # SIGCHLD ignored (inherited): the action is reaped unseen.
        action = self.write("ok.sh", "#!/bin/sh\n")
        os.chmod(action, 0o755)
        script = "send-frame --after 0.1 Phone-A 1\nmonitor --count 1 --action '%s'\n" % action
        with tempfile.TemporaryFile() as err:
            done = subprocess.run([TOOL, "--script", "-"], input=script.encode(),
                                  stdout=subprocess.DEVNULL, stderr=err, timeout=120,
                                  preexec_fn=lambda: signal.signal(signal.SIGCHLD, signal.SIG_IGN))
            err.seek(0)
            self.assertEqual(done.returncode, 0)
            self.assertIn("--action: cannot wait for " + action, err.read().decode())

    def test_an_action_that_cannot_run_is_refused_before_the_command(self):
        missing, folder = self.path("missing"), self.dir.name
        plain = self.write("plain.sh", "#!/bin/sh\n")  # not executable
        cases = [(missing, "No such file or directory"), (folder, "not a file")]
        if not WINE:
            cases.append((plain, "not executable"))
        for command in (["monitor", "--count", "1"], ["shell"]):
            for path, why in cases:
                with self.subTest(command=command[0], path=path):
                    code, out, err = run(*command, "--action", path, stdin=b"")
                    self.assertEqual((code, out), (2, ""))
                    self.assertIn("--action: cannot run %s: " % path, err)
                    if not WINE:  # Wine words the system's errors its own way
                        self.assertIn("cannot run %s: %s" % (path, why), err)

    def test_shell_reads_lines_from_a_pipe(self):
        code, out, _ = run("shell", stdin=b"retry set be 5\nretry get be\n")
        self.assertEqual(code, 0)
        self.assertTrue(out.endswith("retry limits of be (0, best effort): 5, 5\n"), out)

    def test_script_from_stdin_stops_at_the_first_failure(self):
        code, out, err = run("--script", "-", stdin=b"retry set vo 3\nretry get vx\nretry get vo\n")
        self.assertEqual(code, 2)
        self.assertEqual(out, "retry limits of vo (3, voice) set to 3\n")
        self.assertIn("-:2: the script stops (exit 2)", err)

    def test_script_lines_that_only_a_session_knows(self):
        code, out, err = run("--script", "-", stdin=b"retry set be 5\nhelp\nquit\nretry set be 6\n")
        self.assertEqual((code, err), (0, ""))
        self.assertTrue(out.startswith("retry limits of be (0, best effort) set to 5\nType a subcommand"), out)
        self.assertIn("Subcommands:", out)
        self.assertNotIn("set to 6", out)
        for script in (b"retry g\0et be\n", b"retry get be '\0'\n", b"\0\n"):
            with self.subTest(script=script):
                code, out, err = run("--script", "-", stdin=script)
                self.assertEqual((code, out), (2, ""))
                column = script.index(b"\0") + 1
                self.assertIn("-:1: a NUL byte at column %d" % column, err)

    def test_a_background_discovery_keeps_its_timeout_and_the_session_waits_for_its_end(self):
        log = self.path("events.txt")
        action = self.write("on event.sh", '#!/bin/sh\necho "$ZYMWLAN_EVENT" >> "%s"\n' % log)
        os.chmod(action, 0o755)
        slow = self.write("slow.json", json.dumps({"adapter": {
            "interfaceGuid": GUID, "version": "zym 1", "discoveryDurationMs": 600000}}))
        code, out, err = run("--sim", slow, "--script", "-", stdin=b"discover --background --timeout 0.3\n")
        self.assertEqual(code, 0, err)
        self.assertEqual(out.splitlines()[-1], "<event> discovery-cancelled")
        # A script (here the shell's, from a pipe) that ends first: its events
        # and their actions (a shell script: not on Windows) still come.
        code, out, err = run("shell", *([] if WINE else ["--action", action]),
                             stdin=b"discover --background\n")
        self.assertEqual(code, 0, err)
        self.assertIn("waiting for the discovery started in the background to end", err)
        self.assertEqual(out.splitlines()[-1], "<event> discovery-completed 3 peers")
        if WINE:
            return
        with open(log) as f:
            self.assertEqual(f.read().splitlines(), ["peer-found"] * 3 + ["discovery-completed"])

    @linux_only
    def test_prompt_takes_typed_text_as_utf8(self):
        for lang in ("C.UTF-8", "C"):
            with self.subTest(lang=lang):
                write, expect, quit = self.prompt(env={"LANG": lang, "LC_ALL": ""})
                expect("zymwlan> ")
                write("retry set be \u00e9\uff17\r")
                expect("not '\u00e9\uff17'")
                self.assertEqual(quit(), 0)

    def test_separate_runs_start_afresh(self):
        run("retry", "set", "be", "7")
        self.assertEqual(run("retry", "get", "be")[1], "retry limits of be (0, best effort): 10, 13\n")

    @linux_only
    def test_prompt_edits_completes_and_keeps_state(self):
        write, expect, quit = self.prompt()
        expect("zymwlan> ")
        write("ret\t set be 9\r")       # Tab completes "retry "
        expect("set to 9")
        expect("zymwlan> ")
        write("retry get be\r")
        expect("retry limits of be (0, best effort): 9, 9")
        write("rssi 02:11\t\t\r")        # a known peer's address, once
        expect("02:11:22:33:44:55 RSSI -48")
        write("help\r")
        expect("Subcommands:")
        self.assertNotRegex(expect("zymwlan> "), rb"\n  (shell|completion) |--script")
        write("monitor --count 2\r")    # frames as they come
        expect("kind 16")
        expect("kind 16")
        expect("zymwlan> ")
        self.assertEqual(quit(), 0)
        with open(self.path(".zymwlan_history")) as f:
            self.assertIn(r"retry\040get\040be", f.read())  # libedit's history format

    @linux_only
    def test_prompt_prints_events_while_idle_and_keeps_the_typed_line(self):
        log = self.path("events.txt")
        action = self.write("on event.sh", '#!/bin/sh\necho "$# $1 $ZYMWLAN_PEER $ZYMWLAN_NAME" >> "%s"\n' % log)
        os.chmod(action, 0o755)
        write, expect, quit = self.prompt("shell", "--action", action)
        expect("zymwlan> ")
        write("discover --background\r")
        expect("discovery started")
        expect("zymwlan> ")
        write("retry g")                        # half a line, typed while the search runs
        expect('<event> peer-found 02:11:22:33:44:55 "Phone-A"\r\n')
        expect("<event> discovery-completed 3 peers\r\n")
        expect("zymwlan> retry g")              # the line as it was, drawn again
        write("et be\r")
        expect("retry limits of be (0, best effort): 10, 13")
        write("events frames on\r")
        expect('<event> frame ')
        expect('kind 16  262 bytes  probe request, "Tablet-B"\r\n')
        write("events frames off\r")
        expect("frames off")
        self.assertEqual(quit(), 0)
        with open(log) as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[:4], ["1 peer-found 02:11:22:33:44:55 Phone-A", "1 peer-found 02:aa:bb:cc:dd:01 Tablet-B",
                                     "1 peer-found 02:aa:bb:cc:dd:02 TV-C", "1 discovery-completed  "])
        self.assertIn("1 frame 02:aa:bb:cc:dd:01 Tablet-B", lines)


class RetryFiles(Case):
    AC_SCENARIO = '{"adapter": {"interfaceGuid": "%s", "version": "zym 1", "ampdumac": 3}}' % GUID

    def saved(self, *sim):
        path = self.path("be-%d.json" % len(os.listdir(self.dir.name)))
        code, _, err = run(*sim, "retry", "save", "be", path)
        self.assertEqual(code, 0, err)
        with open(path) as f:
            return json.load(f)

    def restore(self, saved, ac="be", *sim):
        path = self.write("edited.json", json.dumps(saved))
        return run(*sim, "retry", "restore", ac, path)

    def test_round_trip(self):
        self.assertEqual(self.restore(self.saved())[0], 0)

    def test_refusals_name_the_expected_value(self):
        tid = self.saved()
        cases = [
            ({"backend": "AC"}, "the blob's tag is TID; expected AC as its backend says"),
            ({"backend": "XY"}, "backend is 'XY'; expected TID or AC"),
            ({"blob": tid["blob"] + "00"}, "the blob has 13 bytes; expected 12 for the TID backend"),
            ({"blob": tid["blob"][:-2]}, "the blob has 11 bytes; expected 12 for the TID backend"),
            ({"blob": "4143202000"}, "the blob's tag is AC; expected TID as its backend says"),
            ({"accessCategory": "vo"}, "was changed after it was saved: its check value does not match\n"),
            ({"check": "00000000"}, "was changed after it was saved"),
            ({"accessCategory": "zz"}, "accessCategory is 'zz'; expected be, bk, vi or vo"),
        ]
        for change, message in cases:
            with self.subTest(change=change):
                code, _, err = self.restore(dict(tid, **change))
                self.assertEqual(code, 2, err)
                self.assertIn(message, err)
                # no check value to copy into the file (the file's own name aside)
                self.assertNotRegex(err.replace(self.dir.name, ""), "[0-9a-f]{8}")

    def test_tid_blob_of_another_category_is_refused_without_a_check_value(self):
        tid = self.saved()
        del tid["check"]
        code, _, err = self.restore(tid, "vo")
        self.assertEqual(code, 2)
        self.assertIn("holds the settings of be (0, best effort); expected vo (3, voice)", err)
        tid["accessCategory"] = "vo"
        code, _, err = self.restore(tid, "vo")
        self.assertEqual(code, 2)
        self.assertIn("the blob names TIDs 0 and 3 (2 pairs); expected TIDs 6 and 7 of vo", err)

    def test_per_category_backend_refuses_an_edited_category(self):
        sim = ["--sim", self.write("ac.json", self.AC_SCENARIO)]
        ac = self.saved(*sim)
        self.assertEqual(ac["backend"], "AC")
        code, _, err = self.restore(dict(ac, accessCategory="vo"), "vo", *sim)
        self.assertEqual(code, 2)
        self.assertIn("was changed after it was saved", err)
        code, _, err = self.restore(self.saved(), "be", *sim)
        self.assertEqual(code, 2)
        self.assertIn("was saved with the TID backend; expected the AC backend of this adapter", err)


class Signals(Case):
    @linux_only
    def test_term_cancels_a_long_discovery(self):
        scenario = self.write("slow.json", '{"adapter": {"interfaceGuid": "%s", "version": "zym 1", '
                              '"discoveryDurationMs": 600000}}' % GUID)
        tool = subprocess.Popen([TOOL, "--sim", scenario, "discover", "--timeout", "0"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(1)
        tool.send_signal(signal.SIGTERM)
        out, err = tool.communicate(timeout=30)
        self.assertEqual(tool.returncode, 3)
        self.assertIn(b"terminated, cancelling the discovery", err)
        self.assertIn(b"discovery cancelled", out)


    @linux_only  # under Wine a signal to the process alone stops at start.exe, and TERM ends it at once
    def test_signals_end_monitor_with_its_end_record(self):
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                tool = subprocess.Popen([TOOL, "--json", "monitor"], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
                time.sleep(1.5)
                tool.send_signal(sig)
                out, err = tool.communicate(timeout=30)
                self.assertEqual(tool.returncode, 3, err)
                end = json.loads(out.splitlines()[-1])
                self.assertEqual((end["record"], end["reason"]), ("end", "interrupted"))


    @linux_only
    def test_signals_end_decode_of_a_pipe_that_stays_open(self):
        """Whether the stop comes during the wait for the next packet or just before it."""
        for sig in (signal.SIGINT, signal.SIGTERM):
            for pause in (1.0, 0):
                with self.subTest(signal=sig.name, pause=pause):
                    tool = subprocess.Popen([TOOL, "--json", "decode", "-"], stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                    tool.stdin.write(pcap(FRAMES[:1]))
                    tool.stdin.flush()
                    self.assertIn(b'"frame"', tool.stdout.readline())  # the frame, then a wait
                    time.sleep(pause)
                    tool.send_signal(sig)
                    out, err = tool.communicate(timeout=30)  # stdin closed only now
                    self.assertEqual(tool.returncode, 3, err)
                    self.assertEqual(json.loads(out)["reason"], "interrupted")
                    self.assertIn(b"interrupted after 1 frame", err)


    @linux_only
    def test_signals_end_decode_waiting_to_open_a_named_pipe(self):
        fifo = self.path("fifo")
        os.mkfifo(fifo)
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                tool = subprocess.Popen([TOOL, "decode", fifo], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
                deadline = time.time() + 30
                while not self.catches(tool.pid, sig):  # then it waits in open()
                    self.assertLess(time.time(), deadline, "the tool never caught the signal")
                    time.sleep(0.01)
                tool.send_signal(sig)
                out, err = tool.communicate(timeout=30)
                self.assertEqual((tool.returncode, out), (3, b""), err)
                self.assertIn(b"interrupted while opening", err)

    @staticmethod
    def catches(pid, sig):
        """Whether the process has a handler for sig (its SigCgt mask in /proc)."""
        with open("/proc/%d/status" % pid) as f:
            mask = next(int(l.split()[1], 16) for l in f if l.startswith("SigCgt:"))
        return bool(mask >> (sig - 1) & 1)


class Interfaces(Case):
    OTHER = {"guid": OTHER_GUID, "description": "Other Wi-Fi 6 Adapter", "state": "disconnected",
             "vendor": False}
    OWN = {"guid": GUID, "description": "ZYM Wireless Adapter", "state": "connected", "vendor": True}

    def sim(self, *interfaces):
        scenario = {"adapter": {"interfaceGuid": GUID, "version": "zym-p2p 9.9"},
                    "interfaces": list(interfaces)}
        return ["--sim", self.write("scenario.json", json.dumps(scenario))]

    def listed(self, *sim):
        code, out, err = run(*sim, "--json", "interfaces")
        self.assertEqual(code, 0, err)
        return [(i["index"], i["guid"], i["answers"]) for i in json.loads(out)["interfaces"]]

    def test_one_answering_interface_is_used(self):
        code, out, _ = run("interfaces")
        self.assertEqual(out.splitlines()[1].split()[:5], ["1", GUID, "connected", "yes", "yes"])
        self.assertEqual(run("info")[0], 0)

    def test_one_of_two_answers(self):
        sim = self.sim(self.OTHER, self.OWN)
        self.assertEqual(self.listed(*sim), [(1, OTHER_GUID, False), (2, GUID, True)])
        self.assertEqual(run(*sim, "info")[1].splitlines()[0], "driver version: zym-p2p 9.9")
        for selection in ("2", GUID.lower(), "zym wireless adapter"):
            with self.subTest(selection=selection):
                self.assertEqual(run(*sim, "--interface", selection, "info")[0], 0)

    def test_other_vendors_interface_says_why(self):
        code, _, err = run(*self.sim(self.OTHER, self.OWN), "--interface", "1", "info")
        self.assertEqual(code, 1)
        self.assertIn('interface 1 %s "Other Wi-Fi 6 Adapter" does not answer this library' % OTHER_GUID, err)
        self.assertIn("ZymWlanNotSupported (11); Windows error 50: ", err)

    def test_none_answers(self):
        sim = self.sim(self.OTHER)
        self.assertEqual(self.listed(*sim), [(1, OTHER_GUID, False)])
        code, _, err = run(*sim, "info")
        self.assertEqual(code, 1)
        self.assertIn("no wireless interface answers this library (of 1 interface", err)
        self.assertIn('1 %s "Other Wi-Fi 6 Adapter": ZymWlanHandleInfo failed: ZymWlanNotSupported (11); '
                      "Windows error 50: " % OTHER_GUID, err)

    def test_failed_windows_call_carries_its_error_text(self):
        scenario = {"adapter": {"interfaceGuid": GUID, "version": "zym-p2p 9.9"},
                    "rules": [{"match": {"function": "WlanOpenHandle"}, "action": "error",
                               "error": 1062, "times": "always"}]}
        code, _, err = run("--sim", self.write("down.json", json.dumps(scenario)), "info")
        self.assertEqual(code, 1)
        self.assertRegex(err, r"^zymwlan: WlanOpenHandle: Windows error 1062: \S")

    def test_selections_that_name_nothing(self):
        cases = [("Wi-Fi", 'no interface described as "Wi-Fi"'),
                 ("3", "no interface number 3; there are 2 interfaces"),
                 ("{00000000-0000-0000-0000-000000000001}", "no interface {00000000-0000-0000-0000-000000000001} (of 2 interfaces")]
        for selection, message in cases:
            with self.subTest(selection=selection):
                code, _, err = run(*self.sim(self.OTHER, self.OWN), "--interface", selection, "info")
                self.assertEqual(code, 2)
                self.assertIn(message, err)


# 802.11 frames built byte by byte, and capture files of them.
def element(eid, body):
    return bytes([eid, len(body)]) + body


def p2p_ie(*attrs):
    return element(221, b"\x50\x6f\x9a\x09" + b"".join(attrs))


def p2p_attr(aid, body):
    return bytes([aid]) + struct.pack("<H", len(body)) + body


def wps_ie(*tlvs):
    return element(221, b"\x00\x50\xf2\x04" + b"".join(tlvs))


def wps_tlv(kind, body):
    return struct.pack(">HH", kind, len(body)) + body


def mac(text):
    return bytes.fromhex(text.replace(":", ""))


def device_info(address, name):
    return p2p_attr(13, mac(address) + b"\x01\x88" + bytes.fromhex("000a0050f2040005") + b"\x00" +
                    wps_tlv(0x1011, name.encode()))


def probe_request(source, *elements):
    header = b"\x40\x00\x00\x00" + b"\xff" * 6 + mac(source) + b"\xff" * 6 + b"\x00\x00"
    return header + element(0, b"DIRECT-") + b"".join(elements)


def go_negotiation_request(source, token, *elements):
    header = b"\xd0\x00\x00\x00" + mac("02:00:00:00:00:01") + mac(source) + mac(source) + b"\x00\x00"
    return header + bytes([4, 9]) + b"\x50\x6f\x9a\x09" + bytes([0, token]) + b"".join(elements)


UUID = bytes(range(16))
FRAMES = [
    probe_request("02:aa:bb:cc:dd:02", p2p_ie(device_info("02:aa:bb:cc:dd:02", "TV-C")),
                  wps_ie(wps_tlv(0x1047, UUID))),
    probe_request("02:aa:bb:cc:dd:01", p2p_ie(device_info("02:aa:bb:cc:dd:01", "Tablet-B"))),
    go_negotiation_request("02:aa:bb:cc:dd:02", 5, p2p_ie(device_info("02:aa:bb:cc:dd:02", "TV-C")),
                           wps_ie(wps_tlv(0x1047, UUID))),
]


def pcap(frames, link_type=105, big=False):
    order = ">" if big else "<"
    out = struct.pack(order + "IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, link_type)
    for i, frame in enumerate(frames):
        out += struct.pack(order + "IIII", 1798060483 + i, 500000, len(frame), len(frame)) + frame
    return out


def radiotap(frame, fcs=None, flags=0x10, rate=2):
    """The frame behind a radiotap header (flags: FCS at the end; 1 Mb/s; 2437 MHz; -48 dBm),
    its FCS added (the CRC-32 of the frame unless `fcs` is given)."""
    header = struct.pack("<BBHI", 0, 0, 24, 0x2F) + bytes(8) + bytes([flags, rate]) + \
        struct.pack("<HHbB", 2437, 0x00A0, -48, 0)
    return header + frame + struct.pack("<I", zlib.crc32(frame) if fcs is None else fcs)


class Decode(Case):
    def capture(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def numbers(self, *args):
        code, out, err = run("decode", *args, "-e", "frame.number")
        self.assertEqual(code, 0, err)
        return [int(n) for n in out.split()]

    def test_summary_tree_and_typed_json(self):
        path = self.capture("p2p.pcap", pcap(FRAMES))
        code, out, err = run("decode", path)
        self.assertEqual((code, err), (0, ""))
        lines = out.splitlines()
        self.assertEqual(len(lines), 3)
        self.assertRegex(lines[0], r'^\d\d:\d\d:\d\d\.500  02:aa:bb:cc:dd:02  \d+ bytes  probe request, "TV-C"$')
        self.assertTrue(lines[2].endswith('action, go negotiation request, dialog token 5, "TV-C"'), lines[2])
        code, out, _ = run("decode", path, "--verbose", "--count", "1")
        self.assertIn("\n            Device Name: TV-C\n", out)
        code, out, _ = run("--json", "decode", path, "--verbose")
        records = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(records[-1], {"record": "end", "reason": "end-of-file", "packets": 3, "frames": 3})
        subtype = records[2]["fields"]["children"][0]["children"][2]
        self.assertEqual((subtype["key"], subtype["value"], subtype["display"]), ("subtype", 13, "action"))
        names = [c for c in json.dumps(records[0]["fields"]).split('"key": ') if c.startswith('"device_name"')]
        self.assertIn('"value": "TV-C"', names[0])

    def test_filters_select_by_decoded_fields(self):
        path = self.capture("p2p.pcap", pcap(FRAMES))
        cases = [
            ('p2p.device_name == "TV-C"', [1, 3]),
            ("frame.subtype == 13", [3]),
            ("exists wps.uuid_e", [1, 3]),
            ('frame.subtype == 4 and not p2p.device_name == "TV-C"', [2]),
            ("frame.addr2 == 02-AA-BB-CC-DD-01", [2]),
            ('p2p.device_name contains "Tab" || frame.dialog_token >= 0x5', [2, 3]),
            ('frame.subtype == "probe request" and (frame.number > 2 or wps.uuid_e)', [1]),
            ('p2p.device_name != "TV-C"', [2]),
            ("p2p.config_methods == 0x188 and frame.len < 80", [2]),
            ("frame.time_epoch > 1798060484.5", [3]),
            ("frame.time_epoch >= 1798060484.5", [2, 3]),
            ("frame.time_relative in {0..1}", [1, 2]),
            ('p2p.device_name matches "^t" && frame.subtype in {4 5}', [1, 2]),
            ("frame.capability & 0x1 or frame.flags & 0x08", []),
        ]
        for expression, numbers in cases:
            with self.subTest(expression=expression):
                self.assertEqual(self.numbers(path, "--filter", expression), numbers)

    def test_bad_filters_and_fields_say_where_and_what(self):
        path = self.capture("p2p.pcap", pcap(FRAMES))
        cases = [
            (["--filter", "(frame.subtype == 4"], "--filter: column 20: expected ')', found the end"),
            (["--filter", "frame.subtype <"], "--filter: column 16: expected a number after '<', found the end"),
            (["--filter", 'frame.subtype < "x"'], "expected a number after '<', found \"x\""),
            (["--filter", "device_name"], "--filter: column 1: 'device_name' names no field: a field is frame.KEY"),
            (["--filter", "frame.subtype == 4 and"], "column 23: expected a field name, 'not', 'exists' or '(', found the end"),
            (["--filter", 'p2p.device_name == "TV'], "column 20: the string has no closing"),
            (["--filter", "frame.subtype = 4"], "column 15: unexpected '='"),
            (["-e", "P2P.Name"], "-e: 'P2P.Name' names no field"),
            (["--filter", 'p2p.device_name == "\\x4"'], "--filter: column 21: \\x takes two hex digits"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                code, out, err = run("decode", path, *args)
                self.assertEqual((code, out), (2, ""))
                self.assertIn(message, err)
        code, _, err = run("decode", path, "--filter", "exists wps.uuid")
        self.assertEqual(code, 0)
        self.assertIn("warning: no frame has 'wps.uuid'", err)

    def test_fields_print_as_tab_separated_columns(self):
        path = self.capture("p2p.pcap", pcap(FRAMES))
        code, out, err = run("decode", path, "-e", "frame.number", "-e", "frame.subtype", "-e",
                             "p2p.device_name", "-e", "p2p.config_methods", "-e", "wps.uuid_e")
        self.assertEqual((code, err), (0, ""))
        uuid = "00010203-0405-0607-0809-0a0b0c0d0e0f"
        self.assertEqual(out, "1\t4\tTV-C\t0x0188\t%s\n2\t4\tTablet-B\t0x0188\t\n3\t13\tTV-C\t0x0188\t%s\n"
                         % (uuid, uuid))

    def test_radiotap_and_big_endian_captures_decode_alike(self):
        plain = run("decode", self.capture("plain.pcap", pcap(FRAMES)))[1].splitlines()
        code, out, err = run("decode", self.capture("rt.pcap", pcap([radiotap(f) for f in FRAMES], 127, big=True)))
        self.assertEqual((code, err), (0, ""))
        for ours, theirs in zip(out.splitlines(), plain):
            self.assertEqual(ours.replace("-48 dBm  2437 MHz  ", ""), theirs)
            self.assertIn("  -48 dBm  2437 MHz  ", ours)

    def test_lengths_and_times_are_the_packets_as_tshark_gives_them(self):
        frame = FRAMES[1]
        packet = radiotap(frame)
        cut = struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 127)
        cut += struct.pack("<IIII", 100, 250000, len(packet), len(packet)) + packet
        cut += struct.pack("<IIII", 101, 0, 40, len(packet)) + packet[:40]  # snapped
        cut += struct.pack("<IIII", 100, 750000, len(packet), len(packet)) + packet  # earlier
        code, out, err = run("decode", self.capture("len.pcap", cut), "-e", "frame.len", "-e", "frame.cap_len",
                             "-e", "frame.wlan_len", "-e", "frame.time_relative", "-e", "frame.time_delta")
        self.assertEqual((code, err), (0, ""))
        whole, wlan = len(packet), len(frame)
        self.assertEqual(out.splitlines(), [
            "%d\t%d\t%d\t0.000000000\t0.000000000" % (whole, whole, wlan),
            "%d\t40\t%d\t0.750000000\t0.750000000" % (whole, wlan),
            "%d\t%d\t%d\t0.500000000\t-0.250000000" % (whole, whole, wlan)])

    def test_times_far_apart_hold_at_the_end_of_the_range(self):
        """Two interfaces whose offsets put their packets at the two ends of the times."""
        pad = lambda b: b + bytes(-len(b) % 4)
        block = lambda kind, body: struct.pack("<II", kind, 12 + len(pad(body))) + pad(body) + \
            struct.pack("<I", 12 + len(pad(body)))
        interface = lambda offset: block(1, struct.pack("<HHI", 105, 0, 0) +
                                         struct.pack("<HHq", 14, 8, offset) + bytes(4))
        packet = lambda n: block(6, struct.pack("<IIIII", n, 0, 0, len(FRAMES[1]), len(FRAMES[1])) + FRAMES[1])
        data = block(0x0A0D0D0A, struct.pack("<IHHq", 0x1A2B3C4D, 1, 0, -1))
        data += interface(-(1 << 62)) + interface(1 << 62) + packet(0) + packet(1) + packet(0)
        code, out, err = run("decode", self.capture("far.pcapng", data),
                             "-e", "frame.time_relative", "-e", "frame.time_delta")
        self.assertEqual(code, 0, err)
        most, least = "9223372036.854775807", "-9223372036.854775808"
        self.assertEqual(out.splitlines(), ["0.000000000\t0.000000000", "%s\t%s" % (most, most),
                                            "0.000000000\t%s" % least])

    RADIO_FIELDS = ["radiotap.dbm_antsignal", "radiotap.channel.freq", "radiotap.datarate", "radiotap.flags",
                    "radiotap.flags.fcs", "radiotap.flags.badfcs", "wlan.fcs", "wlan.fcs.status"]

    def radio_capture(self):
        frame = FRAMES[1]
        return self.capture("fcs.pcap", pcap([radiotap(frame), radiotap(frame, zlib.crc32(frame) ^ 1, rate=11),
                                              radiotap(frame, flags=0x40, rate=108)[:-4]], 127))

    def test_radiotap_fields_and_the_fcs_checked(self):
        path = self.radio_capture()
        args = [a for f in self.RADIO_FIELDS for a in ("-e", f)]
        code, out, err = run("decode", path, *args)
        self.assertEqual((code, err), (0, ""))
        fcs = "0x%08x" % zlib.crc32(FRAMES[1])
        self.assertEqual(out.splitlines(), [
            "-48\t2437\t1\t0x10\t1\t0\t%s\t1" % fcs,
            "-48\t2437\t5.5\t0x10\t1\t0\t0x%08x\t0" % (zlib.crc32(FRAMES[1]) ^ 1),
            "-48\t2437\t54\t0x40\t0\t1\t\t"])
        self.assertEqual(self.numbers(path, "--filter", 'wlan.fcs.status == "bad"'), [2])
        self.assertEqual(self.numbers(path, "--filter", "wlan.fcs.status == 1"), [1])
        self.assertEqual(self.numbers(path, "--filter", "radiotap.flags.badfcs == 1"), [3])
        lines = run("decode", path)[1].splitlines()
        self.assertEqual([line.endswith(" [bad fcs]") for line in lines], [False, True, True])
        self.assertEqual([json.loads(r).get("fcs") for r in run("--json", "decode", path)[1].splitlines()[:3]],
                         ["good", "bad", None])

    @unittest.skipUnless(shutil.which("tshark"), "needs tshark")
    def test_radiotap_fields_agree_with_tshark(self):
        path = self.radio_capture()
        args = [a for f in self.RADIO_FIELDS for a in ("-e", f)]
        ours = run("decode", path, *args)[1].splitlines()
        theirs = subprocess.run(["tshark", "-o", "wlan.check_fcs:TRUE", "-o", "wlan.check_checksum:TRUE", "-r", path, "-T", "fields"] + args,
                                check=True, text=True, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL).stdout.splitlines()
        self.assertEqual(ours, theirs)

    @unittest.skipUnless(shutil.which("editcap"), "needs editcap")
    def test_pcapng_written_by_wireshark_tools(self):
        classic = self.capture("p2p.pcap", pcap(FRAMES))
        subprocess.run(["editcap", "-F", "pcapng", classic, self.path("ws.pcapng")], check=True)
        subprocess.run(["editcap", "--capture-comment", "from editcap", "-F", "pcapng", "-T", "ieee-802-11-radiotap",
                        self.capture("rt.pcap", pcap([radiotap(f) for f in FRAMES], 127)), self.path("rt.pcapng")],
                       check=True)
        expected = run("decode", classic)[1]
        self.assertEqual(run("decode", self.path("ws.pcapng")), (0, expected, ""))
        code, out, err = run("decode", self.path("rt.pcapng"))
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out.replace("-48 dBm  2437 MHz  ", ""), expected)

    def fcs_length_capture(self):
        """One pcapng section, built here: interfaces that say their packets end in an FCS of
        4 bytes (link types 105 and 127, where the radiotap header's flags say none), of none,
        of 3 and 5 bytes, and that say nothing."""
        frame = FRAMES[1]
        good = frame + struct.pack("<I", zlib.crc32(frame))
        bad = frame + struct.pack("<I", zlib.crc32(frame) ^ 0x100)
        quiet = radiotap(frame, flags=0)  # no FCS flag, the FCS at its end all the same
        idb = lambda link, fcs: pcapng_block(1, struct.pack("<HHI", link, 0, 0) +
                                             (pcapng_option(13, bytes([fcs])) if fcs is not None else b"") +
                                             bytes(4))
        epb = lambda i, data, kept=None: pcapng_block(6, struct.pack("<IIIII", i, 0, i, len(
            data[:kept]), len(data)) + data[:kept] + bytes(-len(data[:kept]) % 4))
        data = pcapng_block(0x0A0D0D0A, struct.pack("<IHHq", 0x1A2B3C4D, 1, 0, -1))
        data += idb(105, 4) + idb(127, 4) + idb(105, 0) + idb(105, 3) + idb(105, 5) + idb(105, None)
        data += epb(0, good) + epb(0, bad) + epb(1, quiet) + epb(2, frame) + epb(3, good) + epb(4, good)
        data += epb(5, frame) + epb(0, good, len(good) - 1) + epb(0, good[:3]) + epb(0, good[:4])
        return self.capture("fcslen.pcapng", data)

    def test_an_interface_fcs_length_is_read_as_a_radiotap_fcs_flag_is(self):
        path = self.fcs_length_capture()
        code, out, err = run("decode", path, "-e", "frame.number", "-e", "frame.wlan_len", "-e", "wlan.fcs",
                             "-e", "wlan.fcs.status")
        self.assertEqual(code, 0, err)
        fcs, n = zlib.crc32(FRAMES[1]), len(FRAMES[1])
        self.assertEqual(out.splitlines(), [
            "1\t%d\t0x%08x\t1" % (n, fcs),
            "2\t%d\t0x%08x\t0" % (n, fcs ^ 0x100),
            "3\t%d\t\t" % (n + 4),        # the radiotap header says none
            "4\t%d\t\t" % n,              # if_fcslen 0: none
            "7\t%d\t\t" % n,              # not said: none
            "8\t%d\t\t" % n,              # the FCS cut by the snap length: not checked
            "9\t3\t\t",                   # shorter than an FCS: none
            "10\t0\t0x%08x\t0" % struct.unpack("<I", FRAMES[1][:4])])  # an FCS alone
        lines = run("decode", path)[1].splitlines()
        self.assertEqual([line.endswith(" [bad fcs]") for line in lines[:4]], [False, True, False, False])
        for interface, length in ((3, 3), (4, 5)):
            self.assertEqual(err.count("interface %d: its packets end in an FCS of %d bytes (if_fcslen)"
                                       % (interface, length)), 1, err)
        self.assertIn("2 packets skipped for an interface whose packets hold no 802.11 frames", err)
        # A pcap's link type says the same in its upper bits: a flag (0x04000000) and the
        # length in 16-bit words in the top four (libpcap's 0x24000069: 105 with 4 bytes).
        frame = FRAMES[1]
        packets = [frame + struct.pack("<I", zlib.crc32(frame) ^ bad) for bad in (0, 1)]
        for words, statuses in ((2, "1\n0\n"), (0, "\n\n")):
            classic = self.capture("fcs.pcap", pcap(packets if words else [frame] * 2, 105 | 0x04000000 | words << 28))
            self.assertEqual(run("decode", classic, "-e", "wlan.fcs.status")[:2], (0, statuses))

    @unittest.skipUnless(shutil.which("tshark"), "needs tshark")
    def test_an_interface_fcs_length_agrees_with_tshark_told_the_same(self):
        """tshark 4.0 reads no if_fcslen: told to assume an FCS it reads the interface of 4 bytes
        as the tool does, told nothing the interfaces of none."""
        path = self.fcs_length_capture()
        args = ["-e", "frame.number", "-e", "wlan.fcs", "-e", "wlan.fcs.status", "-e", "wlan.sa"]
        ours = run("decode", path, *args)[1].splitlines()
        for assume, numbers in (("TRUE", {1, 2}), ("FALSE", {3, 4, 7})):
            theirs = subprocess.run(["tshark", "-o", "wlan.check_fcs:" + assume, "-o", "wlan.check_checksum:TRUE",
                                     "-r", path, "-T", "fields"] + args,
                                    check=True, text=True, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL).stdout.splitlines()
            pick = lambda lines: [line for line in lines if int(line.split("\t")[0]) in numbers]
            self.assertEqual(pick(ours), pick(theirs), assume)

    def test_gzip_compressed_captures_read_as_tshark_reads_them(self):
        data = pcap(FRAMES)
        expected = run("decode", self.capture("p.pcap", data))[1]
        for name in ("p.pcap.gz", "p.pcapng.gz", "p.any"):
            self.assertEqual(run("decode", self.capture(name, gzip.compress(data))), (0, expected, ""))
        self.assertEqual(run("decode", "-", stdin=gzip.compress(data)), (0, expected, ""))
        if shutil.which("tshark"):
            done = subprocess.run(["tshark", "-r", self.path("p.pcap.gz")], capture_output=True, text=True)
            self.assertEqual(len(done.stdout.splitlines()), len(expected.splitlines()))
        code, out, err = run("decode", self.capture("cut.pcap.gz", gzip.compress(data)[:-3]))
        self.assertEqual((code, out), (2, expected))
        self.assertIn("the gzip data is cut short at byte %d of the decompressed capture" % len(data), err)

    @unittest.skipUnless(shutil.which("mergecap"), "needs mergecap")
    def test_interfaces_of_other_link_types_are_skipped(self):
        """mergecap's pcapng of an Ethernet capture and two 802.11 ones: three interfaces."""
        wlan = self.capture("w.pcap", pcap(FRAMES))
        radio = self.capture("r.pcap", pcap([radiotap(f) for f in FRAMES], 127))
        eth = self.capture("e.pcap", pcap([bytes(14), bytes(14)], link_type=1))
        merged = self.path("mixed.pcapng")
        subprocess.run(["mergecap", "-F", "pcapng", "-w", merged, eth, wlan, radio], check=True)
        code, out, err = run("decode", merged, "-e", "frame.addr2")
        self.assertEqual(code, 0, err)
        self.assertEqual(len(out.splitlines()), 2 * len(FRAMES))
        self.assertEqual(err.count("link type 1 (Ethernet) holds no 802.11 frames"), 1, err)
        self.assertRegex(err, r"packet \d+: interface 0: link type 1 \(Ethernet\)")
        self.assertIn("its packets are skipped", err)
        self.assertIn("2 packets skipped for an interface whose packets hold no 802.11 frames that zymwlan reads", err)

    def test_monitor_pcapng_keeps_the_events(self):
        code, out, err = run("monitor", "--count", "2", "--pcap", self.path("m.pcapng"))
        self.assertEqual(code, 0, err)
        self.assertEqual(err, "zymwlan: 2 frames written to %s\n" % self.path("m.pcapng"))
        code, decoded, err = run("decode", self.path("m.pcapng"))
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(len(decoded.splitlines()), 2)
        self.assertIn("  02:aa:bb:cc:dd:01  kind 16  262 bytes  probe request", decoded)
        code, out, _ = run("decode", self.path("m.pcapng"), "-e", "frame.peer", "-e", "frame.kind")
        self.assertEqual(out, "02:aa:bb:cc:dd:01\t16\n" * 2)
        if shutil.which("tshark"):
            done = subprocess.run(["tshark", "-r", self.path("m.pcapng"), "-V"], capture_output=True, text=True)
            self.assertIn("peer 02:aa:bb:cc:dd:01, frame kind 16", done.stdout)
            self.assertIn("Direction: Inbound", done.stdout)
        code, _, err = run("monitor", "--count", "1", "--pcap", self.path("c.pcapng"), "--pcap-format", "pcap")
        self.assertIn("the capture holds the 802.11 frames and their times only", err)
        with open(self.path("c.pcapng"), "rb") as f:
            self.assertEqual(f.read(4), b"\xd4\xc3\xb2\xa1")

    def test_what_lies_past_the_last_frame_shown_stays_unread(self):
        """A file is read a batch (256 frames) ahead of what is shown: neither --count nor the
        end of a run may show what the read-ahead met further on."""
        frames = [radiotap(FRAMES[i % 3]) for i in range(600)]
        frames[299] = struct.pack("<BBHI", 0, 0, 64, 0)  # a radiotap header longer than its packet
        damaged = self.capture("damaged.pcap", pcap(frames, 127))
        before = pcap(FRAMES * 100)[:24 + sum(16 + len(FRAMES[i % 3]) for i in range(299))]
        cut = self.capture("cut.pcap", pcap(FRAMES * 200)[:len(before) + 20])
        for path in (damaged, cut):
            with self.subTest(path=path):
                code, out, err = run("--json", "decode", path, "--count", "5")
                self.assertEqual((code, err), (0, ""))
                self.assertEqual(json.loads(out.splitlines()[-1]),
                                 {"record": "end", "reason": "count", "packets": 5, "frames": 5})
        code, out, err = run("decode", damaged)
        self.assertEqual((code, len(out.splitlines())), (0, 599))
        self.assertEqual(err.count("packet 300 skipped"), 1, err)
        self.assertIn("1 packet skipped for a damaged radiotap header", err)
        code, out, err = run("decode", cut)
        self.assertEqual((code, len(out.splitlines())), (2, 299))
        self.assertIn("the file is cut short in packet 300", err)

    def test_stdin_and_damaged_captures(self):
        data = pcap(FRAMES)
        code, out, err = run("decode", "-", stdin=data)
        self.assertEqual((code, len(out.splitlines()), err), (0, 3, ""))
        cut = self.capture("cut.pcap", data[:-10])
        code, out, err = run("decode", cut)
        self.assertEqual((code, len(out.splitlines())), (2, 2))
        self.assertRegex(err, r"cut\.pcap: the file is cut short in packet 3 at byte \d+: \d+ of \d+ bytes present")
        cases = [
            (pcap(FRAMES, link_type=1), "packet 1: interface 0: link type 1 (Ethernet) holds no 802.11 frames"),
            (pcap(FRAMES, link_type=1), "no packet holds 802.11 frames that zymwlan reads"),
            (b"", "the file is empty"),
            (b"GIF89a", "not a pcap or pcapng capture"),
        ]
        for data, message in cases:
            with self.subTest(message=message):
                code, out, err = run("decode", self.capture("bad", data))
                self.assertEqual((code, out), (2, ""))
                self.assertIn(message, err)
        code, _, err = run("decode", self.path("missing.pcap"))
        self.assertEqual(code, 2)
        self.assertIn("cannot open " + self.path("missing.pcap"), err)


class DecodeStats(Case):
    """--stats: the frames that pass the filter counted by type and by sender."""
    ACK = b"\xd4\x00\x00\x00" + mac("02:aa:bb:cc:dd:02")  # a receiver, no sender
    RENAMED = probe_request("02:aa:bb:cc:dd:01", p2p_ie(device_info("02:aa:bb:cc:dd:01", "Tablet-Z")))
    ESCAPING = probe_request("02:aa:bb:cc:dd:03", p2p_ie(device_info("02:aa:bb:cc:dd:03", "Evil\x1b[2J")))

    def capture(self):
        with open(self.path("s.pcap"), "wb") as f:
            f.write(pcap(FRAMES + [self.ACK, self.RENAMED, self.ESCAPING]))
        return self.path("s.pcap")

    def test_counts_by_type_and_sender_most_first(self):
        path = self.capture()
        code, out, err = run("decode", path, "--stats")
        self.assertEqual((code, err), (0, ""))
        # Ties keep the order first seen; a sender keeps the first name it gave; a name from
        # the air is shown escaped.
        self.assertEqual(out, "Frames by type\n  frames  type\n"
                              "       4  probe request\n"
                              "       1  action, go negotiation request\n"
                              "       1  ack\n"
                              "Frames by sender\n  frames  sender             name\n"
                              "       2  02:aa:bb:cc:dd:02  TV-C\n"
                              "       2  02:aa:bb:cc:dd:01  Tablet-B\n"
                              "       1  -\n"
                              "       1  02:aa:bb:cc:dd:03  Evil\\x1b[2J\n")
        code, out, err = run("--json", "decode", path, "--stats", "--filter", "frame.subtype == 4 && frame.number > 1")
        self.assertEqual((code, err), (0, ""))
        stats, end = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(stats, {"record": "stats", "types": [{"type": "probe request", "frames": 3}],
                                 "senders": [{"sender": "02:aa:bb:cc:dd:01", "name": "Tablet-B", "frames": 2},
                                             {"sender": "02:aa:bb:cc:dd:03", "name": "Evil\x1b[2J", "frames": 1}]})
        self.assertEqual(end, {"record": "end", "reason": "end-of-file", "packets": 6, "frames": 3})
        code, out, _ = run("--json", "decode", path, "--stats", "--filter", "frame.subtype == 28")
        self.assertEqual(json.loads(out.splitlines()[0]), {"record": "stats", "types": [], "senders": []})

    def test_with_a_copy_and_what_does_not_go_with_it(self):
        path = self.capture()
        code, out, err = run("decode", path, "--stats", "--count", "1", "-w", self.path("one.pcapng"))
        self.assertEqual(code, 0, err)
        self.assertIn("       1  probe request\n", out)
        self.assertIn("1 frame written to", err)
        for args, message in ((["-e", "frame.number"], "--stats counts the frames instead of printing them"),
                              (["--verbose"], "--stats counts the frames"),
                              (["-w", "-"], "--stats prints to standard output, where -w - writes the capture")):
            with self.subTest(args=args):
                code, out, err = run("decode", path, "--stats", *args)
                self.assertEqual((code, out), (2, ""))
                self.assertIn(message, err)


def pcapng_block(kind, body, big=False):
    """One pcapng block of `body` (padded), in either byte order."""
    body += bytes(-len(body) % 4)
    order = ">" if big else "<"
    return struct.pack(order + "II", kind, 12 + len(body)) + body + struct.pack(order + "I", 12 + len(body))


def pcapng_option(code, value, big=False):
    return struct.pack(">HH" if big else "<HH", code, len(value)) + value + bytes(-len(value) % 4)


def pcapng_blocks(data):
    """The blocks of a pcapng file: (type, bytes), each section's byte order followed."""
    blocks, at, order = [], 0, "<"
    while at < len(data):
        if data[at:at + 4] == b"\x0a\x0d\x0d\x0a":
            order = "<" if data[at + 8:at + 12] == b"\x4d\x3c\x2b\x1a" else ">"
        kind, length = struct.unpack(order + "II", data[at:at + 8])
        blocks.append((kind, data[at:at + length]))
        at += length
    return blocks


class DecodeWrite(Case):
    """-w: the frames that pass the filter, as pcapng, with what describes them."""

    def fields(self, path, *args):
        code, out, err = run("decode", path, "-e", "frame.time_epoch", "-e", "frame.len", "-e", "wlan.sa",
                             "-e", "p2p.device_name", *args)
        self.assertEqual(code, 0, err)
        return out.splitlines()

    def written(self, source, *args):
        out_path = self.path("out-%d.pcapng" % len(os.listdir(self.dir.name)))
        code, out, err = run("decode", source, "-w", out_path, *args)
        self.assertEqual((code, out), (0, ""), err)
        with open(out_path, "rb") as f:
            return out_path, f.read(), err

    def sections(self):
        """Two sections, the second big-endian: nanosecond and microsecond interfaces, an
        offset, an FCS length, and packet comments."""
        def epb(interface, ticks, frame, comment=None, big=False):
            order = ">" if big else "<"
            body = struct.pack(order + "IIIII", interface, ticks >> 32, ticks & 0xFFFFFFFF, len(frame), len(frame))
            body += frame + bytes(-len(frame) % 4)
            if comment:
                body += pcapng_option(1, comment.encode(), big)
            return pcapng_block(6, body + bytes(4), big)

        def idb(link, snap, options, big=False):
            order = ">" if big else "<"
            return pcapng_block(1, struct.pack(order + "HHI", link, 0, snap) + options + bytes(4), big)

        fcs = lambda f: f + struct.pack("<I", zlib.crc32(f))
        first = pcapng_block(0x0A0D0D0A, struct.pack("<IHHq", 0x1A2B3C4D, 1, 0, -1) +
                             pcapng_option(4, b"text by hand") + bytes(4))
        first += idb(105, 65535, pcapng_option(9, b"\x09") + pcapng_option(14, struct.pack("<q", 100)))
        first += idb(105, 262144, pcapng_option(13, b"\x04"))
        first += epb(0, 1798060483123456789, FRAMES[0], "first, TV-C")
        first += epb(1, 1798060484250000, fcs(FRAMES[1]))
        first += epb(0, 1798060485000000001, FRAMES[2], "third")
        second = idb(127, 4096, pcapng_option(9, b"\x06", True), big=True)
        second += idb(105, 4096, pcapng_option(9, b"\x03", True), big=True)
        second += epb(1, 1798060490001, FRAMES[1], big=True)
        second += epb(0, 1798060491000002, radiotap(FRAMES[0]), "radio", big=True)
        header = pcapng_block(0x0A0D0D0A, struct.pack(">IHHq", 0x1A2B3C4D, 1, 0, len(second)) + bytes(4), big=True)
        return first + header + second

    def test_pcapng_is_copied_block_for_block(self):
        source = self.capture("two.pcapng", self.sections())
        with open(source, "rb") as f:
            blocks = pcapng_blocks(f.read())
        path, data, err = self.written(source, "--filter", 'p2p.device_name == "TV-C"')
        self.assertEqual(err, "zymwlan: 3 frames written to %s\n" % path)
        ours = pcapng_blocks(data)
        # Each section's header, its length made unknown; interfaces up to the one a packet
        # needs; the packets that passed (1, 3 and 5), as they were.
        unknown = lambda b: b[1][:16] + b"\xff" * 8 + b[1][24:]
        expected = [unknown(blocks[0]), blocks[1][1], blocks[3][1], blocks[5][1],
                    unknown(blocks[6]), blocks[7][1], blocks[10][1]]
        self.assertEqual([b for _, b in ours], expected)
        self.assertEqual(self.fields(path), self.fields(source, "--filter", 'p2p.device_name == "TV-C"'))
        self.assertEqual(len(self.fields(path)), 3)
        everything = self.written(source)[0]
        self.assertEqual(self.fields(everything), self.fields(source))
        frame = FRAMES[1] + struct.pack("<I", zlib.crc32(FRAMES[1]))
        classic = self.capture("fcs.pcap", pcap([frame], 105 | 0x04000000 | 2 << 28, big=True))
        copy = self.written(classic)[0]
        self.assertEqual(self.fields(copy, "-e", "wlan.fcs.status"), self.fields(classic, "-e", "wlan.fcs.status"))
        self.assertTrue(self.fields(copy, "-e", "wlan.fcs.status")[0].endswith("\t1"))

    @unittest.skipUnless(shutil.which("tshark"), "needs tshark")
    def test_tshark_reads_the_copy_as_the_original(self):
        source = self.capture("two.pcapng", self.sections())
        classic = self.capture("us.pcap", pcap([radiotap(f) for f in FRAMES], 127, big=True))
        nanos = self.capture("ns.pcap", struct.pack("<IHHiIII", 0xA1B23C4D, 2, 4, 0, 0, 4096, 105) +
                             struct.pack("<IIII", 1798060483, 999999999, len(FRAMES[0]), 300) + FRAMES[0])
        args = ["-e", "frame.time_epoch", "-e", "frame.len", "-e", "frame.cap_len", "-e", "frame.comment",
                "-e", "frame.interface_id", "-e", "frame.encap_type", "-e", "wlan.fcs.status", "-e", "wlan.sa"]

        def tshark(path, *more):
            return subprocess.run(["tshark", "-o", "wlan.check_fcs:TRUE", "-r", path, "-T", "fields", *args, *more],
                                  check=True, text=True, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL).stdout.splitlines()

        # A pcap has no interface id, where its copy has interface 0.
        for original, interface in ((source, None), (classic, "0"), (nanos, "0")):
            with self.subTest(original=os.path.basename(original)):
                copy = self.written(original)[0]
                theirs = [line.split("\t") for line in tshark(original)]
                for row in theirs:
                    row[4] = interface or row[4]
                self.assertEqual(tshark(copy), ["\t".join(row) for row in theirs])
        kept = self.written(source, "--filter", "frame.number in {2 4}")[0]
        self.assertEqual(tshark(kept), tshark(source, "-Y", "frame.number == 2 || frame.number == 4"))

    def test_standard_output_a_pipe_and_failures(self):
        source = self.capture("p.pcap", pcap(FRAMES))
        with tempfile.TemporaryFile() as out:
            done = subprocess.run(RUNNER + [TOOL, "decode", source, "-w", "-", "--filter", "frame.subtype == 13"],
                                  stdout=out, stderr=subprocess.PIPE, timeout=120)
            out.seek(0)
            data = out.read()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"zymwlan: 1 frame written to standard output", done.stderr)
        self.assertEqual(run("decode", "-", "-e", "wlan.sa", "-e", "frame.subtype", stdin=data),
                         (0, "02:aa:bb:cc:dd:02\t13\n", ""))
        existing = self.write("kept.pcapng", "kept")
        code, out, err = run("decode", source, "-w", existing)
        self.assertEqual((code, out), (5, ""))
        self.assertIn("cannot create %s: it exists" % existing, err)
        with open(existing) as f:
            self.assertEqual(f.read(), "kept")
        code, _, err = run("decode", source, "-w", self.path("no/such/dir.pcapng"))
        self.assertEqual(code, 5, err)
        code, _, err = run("decode", source, "-w", self.path("x.pcapng"), "-e", "frame.number")
        self.assertEqual(code, 2)
        self.assertIn("-w writes the frames instead of printing them", err)
        self.assertFalse(os.path.exists(self.path("x.pcapng")))

    @linux_only
    def test_a_terminal_is_not_written_to(self):
        source = self.capture("p.pcap", pcap(FRAMES))
        pid, fd = pty.fork()
        if pid == 0:
            os.execv(TOOL, [TOOL, "decode", source, "-w", "-"])
        seen = b""
        try:
            while True:
                chunk = os.read(fd, 4096)
                if not chunk:
                    break
                seen += chunk
        except OSError:
            pass
        _, status = os.waitpid(pid, 0)
        os.close(fd)
        self.assertEqual(os.waitstatus_to_exitcode(status), 2, seen)
        self.assertIn(b"-w - writes a binary capture to standard output, which is a terminal", seen)

    @linux_only
    def test_a_full_disk_exits_5(self):
        source = self.capture("p.pcap", pcap(FRAMES * 200))
        with open("/dev/full", "wb") as full:
            done = subprocess.run([TOOL, "decode", source, "-w", "-"], stdout=full, stderr=subprocess.PIPE,
                                  text=True, timeout=60)
        self.assertEqual(done.returncode, 5, done.stderr)
        self.assertIn("cannot write standard output", done.stderr)

    capture = Decode.capture


class Extcap(Case):
    IFACE = "zymwlan-6b29fc40-ca47-1067-b31d-00dd010662da"

    def test_lists_the_interface_and_its_link_type(self):
        code, out, err = run("--extcap-interfaces", "--extcap-version=4.0")
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out.splitlines()[1:], ["interface {value=%s}{display=ZYM Wireless Adapter: "
                                                "Wi-Fi Direct frames (zymwlan)}" % self.IFACE])
        self.assertRegex(out.splitlines()[0], r"^extcap \{version=\d+\.\d+\.\d+\}\{display=zymwlan\}$")
        code, out, _ = run("--extcap-dlts", "--extcap-interface", self.IFACE)
        self.assertEqual((code, out), (0, "dlt {number=105}{name=IEEE802_11}{display=IEEE 802.11 frames "
                                          "that the driver reports}\n"))
        self.assertEqual(run("--extcap-config", "--extcap-interface", self.IFACE), (0, "", ""))

    def test_refusals(self):
        for args, message in [(["--extcap-dlts", "--extcap-interface", "eth0"], "--extcap-interface: no interface eth0"),
                              (["--capture", "--extcap-interface", self.IFACE], "--capture needs --fifo PATH"),
                              (["--extcap-config"], "--extcap-interface is required")]:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual((code, out), (2, ""))
                self.assertIn(message, err)


class Windows(Case):
    """Checks that matter most on Windows; they run on Linux as well."""

    def test_unicode_path(self):
        name = "設定.json"
        code, out, err = run("retry", "save", "be", name, cwd=self.dir.name)
        self.assertEqual(code, 0, err)
        self.assertIn(name, out)
        self.assertTrue(os.path.exists(self.path(name)), os.listdir(self.dir.name))
        code, out, err = run("retry", "restore", "be", self.path(name))
        self.assertEqual(code, 0, err)

    def test_version(self):
        code, out, _ = run("--version")
        self.assertEqual(code, 0)
        self.assertRegex(out, r"^zymwlan \d+\.\d+\.\d+\nzymwlanapi\.h \d+\.\d+\.\d+\ndriver zym-p2p \S+\n$")

    def test_misspelt_subcommand(self):
        code, _, err = run("inf")
        self.assertEqual(code, 2)
        self.assertIn("did you mean 'info'?", err)

    def test_interrupt_to_the_process_group_ends_monitor(self):
        # What a terminal's Ctrl-C does.  Without a console Wine runs the program
        # under its start.exe, which passes a signal to the process alone no further.
        tool = subprocess.Popen(RUNNER + [TOOL, "--json", "monitor"], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, start_new_session=True)
        first = json.loads(tool.stdout.readline())
        self.assertEqual(first["record"], "frame")
        os.killpg(tool.pid, signal.SIGINT)
        out, err = tool.communicate(timeout=30)
        self.assertEqual(tool.returncode, 3, err)
        end = json.loads(out.splitlines()[-1])
        self.assertEqual((end["record"], end["reason"]), ("end", "interrupted"))

    @wine_only
    def test_console_prompt_prints_events_while_idle_and_holds_them_while_a_line_is_typed(self):
        write, expect, quit = self.prompt("shell")
        expect("zymwlan>")
        write("discover --background\r")
        expect("discovery started")
        expect('<event> peer-found 02:11:22:33:44:55 "Phone-A"')
        expect("<event> discovery-completed 3 peers")
        write("events frames on\r")
        expect("frames on")
        expect('<event> frame ')                    # over the idle prompt
        expect("zymwlan>")
        write("retry g")                            # from the first key the console owns the line
        expect("retry g")
        time.sleep(1.5)                             # a probe request comes every 500 ms
        write("et be\r")
        typed = expect("retry limits of be (0, best effort): 10, 13")
        self.assertNotIn(b"<event>", typed)
        expect('<event> frame ')                    # held until the line was entered
        write("events frames off\r")
        expect("frames off")
        self.assertEqual(quit(), 0)


class AirText(Case):
    """A peer's name as the monitor and peers show it: quoted on the summary
    line with its own quotes escaped, as its bytes in JSON."""
    NAME = 'Say "hi" \\o/'

    def sim(self):
        code, text, err = run("scenario")
        self.assertEqual(code, 0, err)
        scenario = json.loads(text)
        prober = next(p for p in scenario["peers"] if p["deviceAddress"] == "02:aa:bb:cc:dd:01")
        prober["device"]["name"] = self.NAME  # it sends a probe request every 500 ms
        return ["--sim", self.write("scenario.json", json.dumps(scenario))]

    def test_quoted_on_the_line_and_bytes_in_json(self):
        sim = self.sim()
        line = '"Say \\"hi\\" \\\\o/"'
        code, out, err = run(*sim, "monitor", "--count", "1", "--timeout", "10")
        self.assertEqual(code, 0, err)
        self.assertTrue(out.splitlines()[0].endswith("probe request, " + line), out)
        code, out, err = run(*sim, "--json", "monitor", "--count", "1", "--timeout", "10")
        self.assertEqual(code, 0, err)
        frame = json.loads(out.splitlines()[0])
        self.assertEqual(frame["deviceName"], self.NAME)
        self.assertEqual(frame["summary"], "probe request, " + line)
        code, out, err = run(*sim, "--json", "peers")
        self.assertEqual(code, 0, err)
        names = {d["address"]: d["deviceName"] for d in json.loads(out)["devices"]}
        self.assertEqual(names["02:aa:bb:cc:dd:01"], self.NAME)


class SplitNames(Case):
    """A peer whose Device Info runs over two P2P IEs of one frame kind: ies
    lists both, and peers and discover show the whole name read from them."""
    NAME = "Living-Room-Projector"

    def test_whole_name_from_two_ies_of_one_frame_kind(self):
        info = device_info("02:00:5e:00:00:13", self.NAME)
        halves = [info[:30], info[30:]]
        ies = [{"elementId": 221, "frameMask": 1, "data": (b"\x50\x6f\x9a\x09" + h).hex()}
               for h in halves]
        sc = self.write("split.json", json.dumps(
            {"peers": [{"deviceAddress": "02:00:5e:00:00:13", "ies": ies}]}))
        code, out, err = run("--sim", sc, "--json", "peers")
        self.assertEqual((code, err), (0, ""))
        self.assertEqual([d["deviceName"] for d in json.loads(out)["devices"]], [self.NAME])
        code, out, err = run("--sim", sc, "ies", "02:00:5e:00:00:13")
        self.assertEqual((code, err), (0, ""))
        self.assertTrue(out.startswith("peer 02:00:5e:00:00:13: 2 entries\n"), out)
        code, out, err = run("--sim", sc, "discover")
        self.assertEqual((code, err), (0, ""))
        self.assertIn("found %s (02:00:5e:00:00:13)\n" % self.NAME, out)


class DiscoverWatch(Case):
    """discover --watch: a peer's arrival and, once it has left and stayed
    unseen for the expiry, its departure, as JSON lines, with the action."""

    def test_a_peer_comes_and_goes(self):
        # The peer leaves after the driver's second device list answer.
        sc = self.write("leaving.json", json.dumps({
            "adapter": {"discoveryDurationMs": 100},
            "peers": [{"deviceAddress": "02:00:5e:00:00:01", "device": {"name": "Phone-A"}}],
            "rules": [{"match": {"command": "device-list"}, "action": "peer-range",
                       "peer": "02:00:5e:00:00:01", "inRange": False, "after": 1}]}))
        log = self.path("events.txt")
        action = self.write("on event.sh", '#!/bin/sh\necho "$1|$ZYMWLAN_PEER|$ZYMWLAN_NAME" >> "%s"\n' % log)
        os.chmod(action, 0o755)
        args = ["--sim", sc, "--json", "discover", "--watch", "--expiry", "0.3", "--timeout", "5"]
        # The tool ends at its timeout; what matters is the order of the events.
        code, out, err = run(*args, *([] if WINE else ["--action", action]))
        self.assertEqual((code, err), (0, ""))
        events = [json.loads(line) for line in out.splitlines()]
        kinds = [e["event"] for e in events]
        self.assertEqual(kinds[:2], ["peer-added", "enumeration-completed"], out)
        self.assertEqual(events[0]["name"], "Phone-A")
        self.assertIn("peer-removed", kinds, out)
        self.assertEqual(events[kinds.index("peer-removed")]["peer"], "02:00:5e:00:00:01")
        self.assertEqual(kinds[-1], "watch-stopped")
        self.assertEqual(kinds.count("peer-added"), 1, out)
        if WINE:
            return
        with open(log) as f:
            self.assertEqual(f.read().splitlines()[:2],
                             ["peer-added|02:00:5e:00:00:01|Phone-A", "enumeration-completed||"])

    def test_watch_takes_no_peer(self):
        code, out, err = run("discover", "--watch", "--peer", "02:11:22:33:44:55")
        self.assertEqual((code, out), (2, ""))
        self.assertIn("--watch searches for every peer", err)


class Completion(Case):
    @linux_only
    def test_bash_completion_follows_the_commands(self):
        code, script, _ = run("completion", "bash")
        self.assertEqual(code, 0)
        path = self.write("zymwlan.bash", script)
        self.write("capture.pcap", "")
        cases = [(["zymwlan", "ret"], "retry"), (["zymwlan", "retry", "re"], "restore"),
                 (["zymwlan", "discover", "--ti"], "--timeout"), (["zymwlan", "--js"], "--json"),
                 (["zymwlan", "retry", "set", ""], "be bk vi vo"),
                 (["zymwlan", "--interface", "1", "vendor-ie", ""], "add del list"),
                 (["zymwlan", "vendor-ie", "add", "--frames", "probe-r"], "probe-response probe-request"),
                 (["zymwlan", "send-frame", "TV-C", "beacon", "go-negotiation-c"], "go-negotiation-confirm"),
                 (["zymwlan", "rssi", ""], "02:11:22:33:44:55 02:aa:bb:cc:dd:01 02:aa:bb:cc:dd:02"),
                 (["zymwlan", "rssi", "02:11:22:33:44:55", ""], ""),
                 (["zymwlan", "monitor", ""], "--count --timeout --verbose --hex --pcap --pcap-format --action --queue-size"),
                 (["zymwlan", "monitor", "--pcap", "cap"], "capture.pcap"),
                 (["zymwlan", "decode", "cap"], "capture.pcap"),
                 (["zymwlan", "decode", "capture.pcap", "--write", "cap"], "capture.pcap"),
                 (["zymwlan", "scenario", "--from-recording", "cap"], "capture.pcap")]
        for words, expected in cases:
            with self.subTest(words=words):
                probe = ("PATH=%s:$PATH; cd %s; source %s; COMP_WORDS=(%s); COMP_CWORD=%d; _zymwlan; "
                         "echo ${COMPREPLY[@]}" % (os.path.dirname(TOOL), self.dir.name, path,
                                                   " ".join("'%s'" % w for w in words), len(words) - 1))
                done = subprocess.run(["bash", "-c", probe], capture_output=True, text=True)
                self.assertEqual(done.stdout.split(), expected.split(), done.stderr)



class CaptureOutput(Case):
    """monitor --pcap: refusals before anything is written, and write errors
    that end the run with exit code 5, an exact count and whole records."""

    def frames_in(self, path):
        code, out, err = run("decode", path, "-e", "frame.number")
        self.assertEqual((code, err), (0, ""), "the capture ends inside a record")
        return len(out.split())

    def test_refused_before_capturing(self):
        cases = [
            (["--pcap", ""], 2, "--pcap: a FILE is needed, or - for standard output"),
            (["--pcap", "-", "--verbose"], 2, "--json, --verbose and --hex cannot be used with it"),
            (["--pcap", "-", "--hex"], 2, "--json, --verbose and --hex cannot be used with it"),
            (["--pcap", self.dir.name], 5, "cannot create %s: " % self.dir.name),
        ]
        for args, exit_code, message in cases:
            with self.subTest(args=args):
                code, out, err = run("monitor", "--count", "1", *args)
                self.assertEqual((code, out), (exit_code, ""), err)
                self.assertIn(message, err)
        code, out, err = run("--json", "monitor", "--count", "1", "--pcap", "-")
        self.assertEqual((code, out, json.loads(err)["exitCode"]), (2, "", 2))

    @linux_only
    def test_refuses_a_terminal_for_standard_output(self):
        main, secondary = pty.openpty()
        self.addCleanup(os.close, main)
        with open(self.path("err"), "wb") as err:
            done = subprocess.run([TOOL, "monitor", "--count", "1", "--pcap", "-"], stdout=secondary,
                                  stderr=err, timeout=60)
        os.close(secondary)
        self.assertEqual(done.returncode, 2)
        with open(self.path("err"), encoding="utf-8") as f:
            self.assertIn("which is a terminal", f.read())

    @linux_only
    def test_a_full_disk_exits_5(self):
        with open("/dev/full", "wb") as full:  # a device is no new file: standard output
            done = subprocess.run([TOOL, "monitor", "--count", "1", "--pcap", "-"], stdout=full,
                                  stderr=subprocess.PIPE, text=True, timeout=60)
        self.assertEqual((done.returncode, done.stderr),
                         (5, "zymwlan: cannot write standard output: No space left on device\n"))

    @linux_only
    def test_a_file_that_fills_keeps_whole_records_and_counts_them(self):
        import resource

        def limit():  # 2,000 bytes, then writes fail (EFBIG) as on a full disk
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (2000, 2000))

        path = self.path("full.pcapng")
        done = subprocess.run([TOOL, "monitor", "--count", "30", "--timeout", "60", "--pcap", path],
                              capture_output=True, text=True, preexec_fn=limit, timeout=120)
        self.assertEqual(done.returncode, 5, done.stderr)
        written = int(re.search(r"zymwlan: (\d+) frames? written to ", done.stderr).group(1))
        self.assertIn("cannot write %s: File too large" % path, done.stderr)
        self.assertGreater(written, 0)
        self.assertEqual(self.frames_in(path), written)

    @linux_only
    def test_a_reader_that_goes_is_a_write_error_not_sigpipe(self):
        tool = subprocess.Popen([TOOL, "monitor", "--count", "30", "--timeout", "60", "--pcap", "-"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        tool.stdout.read(100)
        tool.stdout.close()
        err = tool.stderr.read().decode()
        tool.stderr.close()
        self.assertEqual(tool.wait(timeout=120), 5, err)
        self.assertIn("cannot write standard output: Broken pipe", err)

    def test_one_frame_is_singular(self):
        code, _, err = run("monitor", "--count", "1", "--pcap", self.path("one.pcapng"))
        self.assertEqual((code, err), (0, "zymwlan: 1 frame written to %s\n" % self.path("one.pcapng")))
        self.assertEqual(self.frames_in(self.path("one.pcapng")), 1)


class ScenarioFiles(Case):
    """A scenario file is read by the simulator's rules, by --check and --sim alike."""
    CASES = [(b'{"peers":[]}\0garbage', "not valid JSON at line 1, column 13: a NUL byte"),
             (b'{"peers":' + b"[" * 100000 + b"]" * 100000 + b"}",
              "nested more than 64 arrays and objects deep at line 1, column 73"),
             (b"{}" + b" " * (16 << 20), "larger than 16 MiB")]

    def test_check_and_sim_refuse_what_the_simulator_refuses(self):
        for data, message in self.CASES:
            path = self.path("sc.json")
            with open(path, "wb") as f:
                f.write(data)
            for args in (["scenario", "--check", path], ["--sim", path, "info"]):
                code, out, err = run(*args)
                self.assertEqual(code, 4, (args, out, err))
                self.assertIn(message, err, args)


@linux_only
class NewFiles(Case):
    """Each file the tool writes is created new: what is at the path already is
    refused without being opened (a pipe would wait for a reader)."""

    def commands(self, path):
        return [(["record", path, "--", "info"], 2, path + " exists"),
                (["scenario", "--from-recording", self.recording, "-o", path], 2, ""),
                (["monitor", "--count", "1", "--pcap", path], 5, ""),
                (["decode", self.recording, "-w", path], 5, ""),
                (["retry", "save", "be", path], 2, "")]

    def test_an_existing_path_is_refused_without_waiting(self):
        self.recording = self.path("rec.pcapng")
        self.assertEqual(run("record", self.recording, "--", "info")[0], 0)
        fifo, plain, dangling = self.path("fifo"), self.path("plain"), self.path("dangling")
        os.mkfifo(fifo)
        self.write("plain", "kept")
        os.symlink(self.path("nowhere"), dangling)
        for path in (fifo, plain, dangling):
            for args, exit_code, message in self.commands(path):
                with self.subTest(path=os.path.basename(path), command=args[0]):
                    done = subprocess.run([TOOL, *args], capture_output=True, text=True, timeout=20)
                    self.assertEqual(done.returncode, exit_code, done.stderr)
                    self.assertIn(message or "cannot create %s: it exists" % path, done.stderr)
        with open(plain) as f:
            self.assertEqual(f.read(), "kept")
        self.assertFalse(os.path.exists(self.path("nowhere")))


@linux_only
class WholeFileCap(Case):
    """Scripts and saved retry settings are read whole, up to 64 MiB (a scenario
    stops at its own cap: ScenarioFiles)."""

    def test_a_file_past_the_cap_is_refused(self):
        at_cap, past_cap = self.path("at-cap"), self.path("past-cap")
        for path, size in ((at_cap, 64 << 20), (past_cap, (64 << 20) + 1)):
            with open(path, "wb") as f:
                f.truncate(size)
        # (a script at the cap is one line of 64 MiB, slow to refuse: left out)
        commands = [(["retry", "restore", "be"], 2, True), (["--script"], 2, False)]
        for args, exit_code, at_cap_too in commands:
            for path, refused in ((at_cap, False), (past_cap, True), ("/dev/zero", True)):
                if path == at_cap and not at_cap_too:
                    continue
                with self.subTest(command=args[0], path=os.path.basename(path)):
                    done = subprocess.run([TOOL, *args, path], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.PIPE, timeout=60)
                    self.assertEqual(done.returncode, exit_code)
                    self.assertEqual(b"larger than 64 MiB" in done.stderr, refused, done.stderr[:300])


@linux_only
class ScenarioFromRecording(Case):
    """A recorded session made into a scenario gives the same answers."""
    SCRIPT = ("info\ndiscover\npeers\nrssi 02:11:22:33:44:55\nretry get vo\n"
              "send-frame TV-C 0 2 --after 0.2\nsend-frame Phone-A 3 --after 0.2\nmonitor --count 4\n")
    CHECKS = [["info"], ["peers"], ["rssi", "02:11:22:33:44:55"]]
    ORIGINAL = ["02:11:22:33:44:55", "02:aa:bb:cc:dd:01", "02:aa:bb:cc:dd:02", "Phone-A",
                "Tablet-B", "TV-C"]

    def recording(self):
        script = self.write("s.txt", self.SCRIPT)
        code, _, err = run("record", self.path("rec.pcapng"), "--", "--script", script)
        self.assertEqual(code, 0, err)
        return self.path("rec.pcapng")

    def test_the_scenario_answers_as_the_recorded_adapter(self):
        rec = self.recording()
        code, _, err = run("scenario", "--from-recording", rec, "-o", self.path("sc.json"))
        self.assertEqual((code, err), (0, ""))
        for args in self.CHECKS:
            self.assertEqual(run("--sim", self.path("sc.json"), *args), run(*args), args)
        with open(self.path("sc.json"), encoding="utf-8") as f:
            peers = json.load(f)["peers"]
        self.assertEqual([[f["kind"] for f in p.get("frames", [])] for p in peers],
                         [["action"], ["probe-request"], ["beacon", "action"]])
        code, _, err = run("scenario", "--from-recording", rec, "-o", self.path("sc.json"))
        self.assertEqual(code, 2, "an existing file is replaced")
        self.assertIn("never replaced", err)
        # A crash cuts the last block short: what came before stands.
        with open(rec, "rb") as f:
            data = f.read()
        cut = self.path("cut.pcapng")
        with open(cut, "wb") as f:
            f.write(data[:-10])
        code, out, err = run("scenario", "--from-recording", cut)
        self.assertEqual(code, 0, err)
        self.assertIn("cut short", err)
        self.assertEqual(len(json.loads(out)["peers"]), 3)

    def test_peers_that_came_and_went_come_and_go_again(self):
        # On the wall clock: each change falls halfway between two device
        # lists, half a discovery (500 ms) from either.
        scenario = self.write("moving.json", json.dumps({
            "adapter": {"discoveryDurationMs": 1000, "eventMask": "ff" * 16},
            "peers": [{"deviceAddress": "02:aa:bb:cc:dd:01", "device": {"name": "Printer"}},
                      {"deviceAddress": "02:aa:bb:cc:dd:02", "device": {"name": "TV"}, "inRange": False}],
            "timeline": [{"atMs": 1500, "peer": "02:aa:bb:cc:dd:01", "leave": True},
                         {"atMs": 2500, "peer": "02:aa:bb:cc:dd:02", "arrive": True},
                         {"atMs": 3500, "peer": "02:aa:bb:cc:dd:01", "arrive": True,
                          "name": "Printer (upstairs)"}]}))
        script = self.write("discover.txt", "discover\npeers\n" * 4)
        code, seen, err = run("record", self.path("moving.pcapng"), "--", "--sim", scenario, "--script", script)
        self.assertEqual(code, 0, err)
        code, _, err = run("scenario", "--from-recording", self.path("moving.pcapng"), "-o", self.path("made.json"))
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(run("scenario", "--check", self.path("made.json"))[0], 0)
        with open(self.path("made.json"), encoding="utf-8") as f:
            made = json.load(f)
        self.assertEqual([sorted(k for k in e if k in ("leave", "arrive", "block1")) for e in made["timeline"]],
                         [["leave"], ["arrive"], ["arrive", "block1"]])
        # As measured on the wall clock: the scenario's 1000 ms and what the
        # machine added between the start and its completion.
        self.assertGreaterEqual(made["adapter"]["discoveryDurationMs"], 1000)
        self.assertLess(made["adapter"]["discoveryDurationMs"], 1250)
        self.assertEqual(run("--sim", self.path("made.json"), "--script", script), (0, seen, ""))

    def test_anonymized_scenario_keeps_nothing_of_the_original(self):
        code, out, err = run("scenario", "--from-recording", self.recording(), "--anonymize", "--verify")
        self.assertEqual((code, err), (0, ""))
        for original in self.ORIGINAL:
            spelled = original.replace(":", "") if ":" in original else original.encode().hex()
            self.assertNotIn(original.lower(), out.lower())
            self.assertNotIn(spelled.lower(), out.lower())
        sc = self.write("an.json", out)
        self.assertEqual(run("scenario", "--check", sc)[0], 0)
        code, peers, _ = run("--sim", sc, "peers")
        self.assertEqual(re.findall(r"device name: +(\S+)", peers), ["Device-1", "Device-2", "Device-3"])
        first = json.loads(out)["peers"][0]["deviceAddress"]
        code, ies, err = run("--sim", sc, "ies", first)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(re.findall(r"Device Name: (\S+)", ies), ["Device-1", "Device-1"])
        self.assertEqual(run("--sim", sc, "rssi", first)[1], first + " RSSI -48\n")
        # The frame bodies' names and lengths still decode.
        script = "send-frame %s 0 --after 0.2\nmonitor --count 1 --json\n" % first
        code, out, err = run("--sim", sc, "--script", "-", stdin=script.encode())
        self.assertEqual(json.loads(out.splitlines()[0])["deviceName"], "Device-1", err)

    @staticmethod
    def recording_of(controls):
        """A recording of driver requests, each (in size, out size, bytes returned, the request
        and the reply as recorded, their trailing zeros left out)."""
        pad = lambda b: b + bytes(-len(b) % 4)
        block = lambda kind, body: struct.pack("<II", kind, 12 + len(pad(body))) + pad(body) + \
            struct.pack("<I", 12 + len(pad(body)))
        out = block(0x0A0D0D0A, struct.pack("<IHHq", 0x1A2B3C4D, 1, 0, -1))
        out += block(1, struct.pack("<HHI", 105, 0, 0)) + block(1, struct.pack("<HHI", 147, 0, 0))
        for n, (in_size, out_size, returned, request, reply) in enumerate(controls, 1):
            control = bytes(16) + struct.pack("<7I", 1, in_size, out_size, 0, returned, len(request),
                                              len(reply)) + request + reply
            record = struct.pack("<BBHIII", 1, 1, 16, n, 7, len(control)) + control
            out += block(6, struct.pack("<IIIII", 1, 0, n, len(record), len(record)) + record)
        return out

    @classmethod
    def claiming_recording(cls, records):
        """Driver-dialogue records that each claim 16 MiB in and out and record none of it."""
        return cls.recording_of([(16 << 20, 16 << 20, 16 << 20, b"", b"")] * records)

    def test_zeros_past_the_cap_are_refused(self):
        """Two device lists whose peers' blocks are 16 MiB of left-out zeros each."""
        request = struct.pack("<7I", 0xFFFEDA3F, 0, 0xABADCEDE, 24, 0x0E050106, 0, 0)
        def device_list(address):
            block = (16 << 20) - 200
            record = bytes(16) + bytes([2, 0, 0, 0, 0, address]) + bytes(54) + \
                struct.pack("<4I", 96, block, 96, 0) + bytes(4) + b"\xb1"
            reply = bytes(28) + struct.pack("<3I", 0, 96 + block, 1) + record
            return (len(request), 16 << 20, 28 + 12 + 96 + block, request, reply)
        cases = [([device_list(1)], 0, ""),
                 ([device_list(1), device_list(2)], 2, "more than 16 MiB of the zeros that a recording leaves out")]
        for controls, exit_code, message in cases:
            with self.subTest(lists=len(controls)):
                path = self.path("zeros-%d.pcapng" % len(controls))
                with open(path, "wb") as f:
                    f.write(self.recording_of(controls))
                code, out, err = run("scenario", "--from-recording", path)
                self.assertEqual(code, exit_code, err)
                self.assertIn(message, err)
                if exit_code:
                    self.assertEqual(out, "")
                else:
                    self.assertEqual(len(json.loads(out)["peers"][0]["block1"]), 2 * ((16 << 20) - 200))

    def test_claimed_sizes_take_no_memory(self):
        path = self.path("claims.pcapng")
        with open(path, "wb") as f:
            f.write(self.claiming_recording(1000))  # 92 KB: once 3.3 GB per 9 KB, then an abort
        self.assertGreater(os.path.getsize(path), 90000)
        tool = subprocess.Popen([TOOL, "scenario", "--from-recording", path], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        _, status, usage = os.wait4(tool.pid, 0)
        err = tool.stderr.read().decode()
        tool.stderr.close()
        self.assertEqual(os.waitstatus_to_exitcode(status), 0, err)
        self.assertIn("no peers", err)
        self.assertLess(usage.ru_maxrss, 200 * 1024, "kilobytes at most")

    def test_what_is_no_recording_is_refused(self):
        cases = [(b"", "empty"), (b"not a capture at all", "not a pcap"),
                 (bytes.fromhex("d4c3b2a1020004000000000000000000ffff000069000000"), "not a recording")]
        for data, message in cases:
            path = self.path("bad")
            with open(path, "wb") as f:
                f.write(data)
            code, out, err = run("scenario", "--from-recording", path)
            self.assertEqual((code, out), (2, ""), message)
            self.assertIn(message, err)


if __name__ == "__main__":
    args = sys.argv[1:]
    if args[:1] == ["--wine"]:
        RUNNER, WINE, args = [args[1]], True, args[2:]
    TOOL, args = os.path.abspath(args[0]), args[1:]
    if WINE:
        args = args or ["Windows", "Interfaces", "JsonErrors", "Sessions.test_script_keeps_one_adapter",
                        "Sessions.test_an_action_that_cannot_run_is_refused_before_the_command",
                        "Sessions.test_a_background_discovery_keeps_its_timeout_and_the_session_waits_for_its_end",
                        "Decode", "DecodeWrite", "DecodeStats", "Extcap"]
    unittest.main(argv=[sys.argv[0], *args], verbosity=1)
