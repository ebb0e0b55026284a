"""The pytest plugin, run on test files of a user's in a pytest of its own."""
import os

import pytest

PACKAGE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

USER_TESTS = '''
import os
import pytest
from ctypes import byref, c_void_p

RSSI_FAILS = {"match": {"command": "rssi"}, "action": "error", "error": 31}

@pytest.mark.zym_scenario({"adapter": {"version": "dict"}})
def test_dict(zym_sim):
    assert zym_sim.info().version == "dict"
    assert os.environ["ZYMSIM_SCENARIO"] == "builtin"

@pytest.mark.scenario("file.json")     # the old name of the marker
def test_file(zym_sim):
    assert zym_sim.info().version == "file"

def test_builtin(zym_sim):
    assert len(zym_sim.peers()) == len(zym_sim.sim.default_scenario()["peers"])

def test_leaks_a_list(zym_sim):
    out = c_void_p()
    zym_sim._lib.call("ZymWlanCreateDiscoveredDeviceList", zym_sim.handle, 0, byref(out))

def test_leaves_a_rule(zym_sim):
    zym_sim.sim.add_rule(RSSI_FAILS)

def test_fails_with_a_rule_pending(zym_sim):
    zym_sim.sim.add_rule(RSSI_FAILS)
    assert False, "the test's own failure"

def test_standing_rule_is_fine(zym_sim):
    zym_sim.sim.add_rule({**RSSI_FAILS, "times": "always"})

def test_next_starts_clean(zym_sim):
    assert zym_sim.sim.rules_pending() == 0
    assert zym_sim.info().version != "dict"
'''


@pytest.fixture
def user_run(pytester, monkeypatch):
    monkeypatch.setenv("PYTHONPATH", PACKAGE_DIR)
    monkeypatch.delenv("ZYMSIM_SCENARIO", raising=False)
    pytester.makefile(".json", file='{"adapter": {"version": "file"}}')
    pytester.makepyfile(test_user=USER_TESTS)
    return pytester.runpytest_subprocess("-p", "zymwlan.pytest_plugin", "-p", "no:cacheprovider")


def test_outcomes(user_run):
    user_run.assert_outcomes(passed=7, failed=1, errors=2)


def test_the_old_marker_name_works_and_warns(user_run):
    text = user_run.stdout.str()
    assert "DeprecationWarning: the pytest marker 'scenario' is now 'zym_scenario'" in text
    assert text.count("is now 'zym_scenario'") == 1          # test_file only
    assert "PytestUnknownMarkWarning" not in text


def test_leak_and_pending_rule_fail_at_teardown(user_run):
    text = user_run.stdout.str()
    assert "ERROR at teardown of test_leaks_a_list" in text
    assert "zym_sim: leaked: 2 heap blocks" in text
    assert "ERROR at teardown of test_leaves_a_rule" in text
    assert "rules still pending:" in text and "once" in text


def test_a_failing_test_shows_the_pending_rules(user_run):
    text = user_run.stdout.str()
    assert "the test's own failure" in text
    section = text[text.index("zym_sim rules pending"):]
    assert section.splitlines()[1] == "command 0xFFE4149F (rssi) any: error 31, once"
    assert "ERROR at teardown of test_fails_with_a_rule_pending" not in text


SWEPT_TESTS = '''
import pytest
from zymwlan import ZymWlanError

@pytest.mark.zym_sweep(error=1167)
def test_survives(zym_sim):
    try:
        zym_sim.info()
    except ZymWlanError as e:
        assert e.last_error == 1167

@pytest.mark.zym_sweep
def test_does_not_survive(zym_sim):
    zym_sim.info()

@pytest.mark.zym_sweep("allocations")
def test_survives_allocations(zym_sim):
    try:
        zym_sim.peers()
    except ZymWlanError:
        pass

@pytest.mark.zym_sweep
def test_makes_no_request(zym_sim):
    pass
'''


def test_a_swept_test_runs_once_per_point_of_its_clean_run(pytester, monkeypatch):
    monkeypatch.setenv("PYTHONPATH", PACKAGE_DIR)
    monkeypatch.delenv("ZYMSIM_SCENARIO", raising=False)
    pytester.makepyfile(test_swept=SWEPT_TESTS)
    result = pytester.runpytest_subprocess("-p", "zymwlan.pytest_plugin", "-p", "no:cacheprovider",
                                           "-v", "-rs")
    text = result.stdout.str()
    # zym_sim.info(): the driver's version, then its P2P device.
    assert "test_survives[request1-get-ver] PASSED" in text
    assert "test_survives[request2-get-p2p_dev] PASSED" in text
    assert "test_survives[request3" not in text
    assert "test_does_not_survive[request1-get-ver] FAILED" in text
    assert "ZymWlanHandleInfo: ZymWlanFailure (1), last error 31" in text
    # A failed P2P-device get leaves the info without it, not an error.
    assert "test_does_not_survive[request2-get-p2p_dev] PASSED" in text
    allocations = [l for l in text.splitlines()
                   if l.startswith("test_swept.py::test_survives_allocations[allocation") and "%]" in l]
    assert allocations and all(" PASSED" in l for l in allocations), text
    assert "test_makes_no_request" in text and "got empty parameter set" in text
    result.assert_outcomes(passed=3 + len(allocations), failed=1, skipped=1)
