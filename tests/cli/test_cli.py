#!/usr/bin/env python3
"""zymwlan as a user runs it, on the simulated adapter.

    test_cli.py [--wine RUNNER] ZYMWLAN [unittest arguments]

Under --wine only the checks marked for Windows run."""
import json
import os
import re
import pty
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TOOL = None
RUNNER = []
WINE = False
WINE_NOISE = re.compile(r"^(wine: |wine client error|[0-9a-f]{4}:(fixme|err|warn):)")
GUID = "{6B29FC40-CA47-1067-B31D-00DD010662DA}"
OTHER_GUID = "{1D2C3B4A-0000-4000-8000-00AABBCCDDEE}"


def run(*args, stdin=None, cwd=None):
    """(exit code, stdout, stderr) of one run, with Windows line ends undone."""
    done = subprocess.run(RUNNER + [TOOL, *args], input=stdin, capture_output=True, cwd=cwd,
                          timeout=120)
    text = lambda b: b.decode("utf-8").replace("\r\n", "\n")
    err = text(done.stderr)
    if WINE:  # Wine's own complaints are not the tool's
        err = "".join(l for l in err.splitlines(True) if not WINE_NOISE.match(l))
    return done.returncode, text(done.stdout), err


def linux_only(test):
    return unittest.skipIf(WINE, "Linux only")(test)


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
        code, _, err = run("monitor", "--count", "3", "--action", self.path("missing"))
        self.assertEqual(err.count("warning: --action: cannot run %s: No such file or directory (said once)"
                                   % self.path("missing")), 1, err)

    def test_shell_reads_lines_from_a_pipe(self):
        code, out, _ = run("shell", stdin=b"retry set be 5\nretry get be\n")
        self.assertEqual(code, 0)
        self.assertTrue(out.endswith("retry limits of be (0, best effort): 5, 5\n"), out)

    def test_script_from_stdin_stops_at_the_first_failure(self):
        code, out, err = run("--script", "-", stdin=b"retry set vo 3\nretry get vx\nretry get vo\n")
        self.assertEqual(code, 2)
        self.assertEqual(out, "retry limits of vo (3, voice) set to 3\n")
        self.assertIn("-:2: the script stops (exit 2)", err)

    def test_separate_runs_start_afresh(self):
        run("retry", "set", "be", "7")
        self.assertEqual(run("retry", "get", "be")[1], "retry limits of be (0, best effort): 10, 13\n")

    def prompt(self, *args):
        """The tool's prompt on a pseudo-terminal: (write, expect, quit); expect(text)
        waits for text and gives what came before it, quit() gives the exit code."""
        pid, fd = pty.fork()
        if pid == 0:
            os.environ["HOME"] = self.dir.name
            os.execv(TOOL, [TOOL, *args])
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

        return (lambda text: os.write(fd, text.encode())), expect, quit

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
        path = self.path("be.json")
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


    @linux_only  # Wine hands no SIGINT to a process without a console, and TERM ends it at once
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
        self.assertEqual(code, 2)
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
                 (["zymwlan", "monitor", ""], "--count --timeout --verbose --hex --pcap --action --queue-size"),
                 (["zymwlan", "monitor", "--pcap", "cap"], "capture.pcap")]
        for words, expected in cases:
            with self.subTest(words=words):
                probe = ("PATH=%s:$PATH; cd %s; source %s; COMP_WORDS=(%s); COMP_CWORD=%d; _zymwlan; "
                         "echo ${COMPREPLY[@]}" % (os.path.dirname(TOOL), self.dir.name, path,
                                                   " ".join("'%s'" % w for w in words), len(words) - 1))
                done = subprocess.run(["bash", "-c", probe], capture_output=True, text=True)
                self.assertEqual(done.stdout.split(), expected.split(), done.stderr)


if __name__ == "__main__":
    args = sys.argv[1:]
    if args[:1] == ["--wine"]:
        RUNNER, WINE, args = [args[1]], True, args[2:]
    TOOL, args = os.path.abspath(args[0]), args[1:]
    if WINE:
        args = args or ["Windows", "Interfaces", "JsonErrors", "Sessions.test_script_keeps_one_adapter"]
    unittest.main(argv=[sys.argv[0], *args], verbosity=1)
