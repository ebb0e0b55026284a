"""pytest plugin: the `zym_sim` fixture and the `zym_scenario` marker.

    @pytest.mark.zym_scenario("peers.json")    # beside the test file, or a dict
    def test_rssi(zym_sim):
        assert zym_sim.rssi("02:00:5e:00:00:01") == -52
        zym_sim.sim.add_rule({...})

The fixture hands the test an open Adapter on the simulated interface, with
`.sim`, the Simulator.  Before the test it resets the simulator and loads
the scenario (the built-in one without a marker); after it, it closes the
adapter and fails the test when the library left handles or buffers behind
or a rule that was meant to run out is still pending.  When the test itself
fails, its report shows the rules still pending.

The marker's old name, `scenario`, still works for one release and warns
(DeprecationWarning).
"""
from __future__ import annotations

import os
import warnings
from typing import Any, Iterator

import pytest

SCENARIO_VARIABLE = "ZYMSIM_SCENARIO"
_ACTIVE = pytest.StashKey[Any]()
MARKER, OLD_MARKER = "zym_scenario", "scenario"
LEAK_NAMES = {"heap": "heap blocks", "wlan": "WLAN buffers", "devinfo": "device information lists",
              "clients": "WLAN client handles"}


def pytest_configure(config: pytest.Config) -> None:
    config.addinivalue_line(
        "markers", f"{MARKER}(source): the simulator scenario of the zym_sim fixture: a JSON "
                   "file (relative to the test file) or a dict")
    config.addinivalue_line("markers", f"{OLD_MARKER}(source): deprecated name of {MARKER}")


def _marker(request: pytest.FixtureRequest) -> Any:
    marker = request.node.get_closest_marker(MARKER)
    if marker is not None:
        return marker
    marker = request.node.get_closest_marker(OLD_MARKER)
    if marker is not None:
        warnings.warn(f"the pytest marker '{OLD_MARKER}' is now '{MARKER}'; the old name "
                      "goes in the next release", DeprecationWarning, stacklevel=2)
    return marker


def _opt_in() -> None:
    """The kit serves processes that name a starting scenario; name the
    built-in one (every test loads its own) unless the environment names one."""
    if not os.environ.get(SCENARIO_VARIABLE):
        os.environ[SCENARIO_VARIABLE] = "builtin"


def _load(sim: Any, request: pytest.FixtureRequest) -> None:
    marker = _marker(request)
    if marker is None:
        sim.load_builtin()
        return
    source = marker.args[0] if marker.args else marker.kwargs["source"]
    if isinstance(source, (str, os.PathLike)) and not str(source).lstrip().startswith("{"):
        source = os.path.join(os.path.dirname(request.node.path), os.fspath(source))
    sim.load(source)


def _teardown_problems(sim: Any, baseline: Any) -> list:
    problems = []
    grown = sim.leaks().beyond(baseline)
    if grown:
        problems.append("leaked: " + ", ".join(f"{c} {LEAK_NAMES[n]}" for n, c in sorted(grown.items())))
    rules = sim.unspent_rules()
    if rules:
        problems.append("rules still pending:\n  " + "\n  ".join(rules))
    return problems


@pytest.fixture
def zym_sim(request: pytest.FixtureRequest) -> Iterator[Any]:
    _opt_in()
    from .adapter import Adapter
    from .sim import Simulator

    sim = Simulator()       # a zymsim call before the library is initialised
    sim.reset()
    sim.clear_rules()       # those of the starting scenario
    _load(sim, request)
    baseline = sim.leaks()
    adapter = Adapter(sim.interface_guid())
    adapter.sim = sim
    request.node.stash[_ACTIVE] = sim
    adapter.open()
    try:
        yield adapter
    finally:
        adapter.close()
        sim.drain()
        del request.node.stash[_ACTIVE]
        problems = _teardown_problems(sim, baseline)
        sim.reset()
        sim.clear_rules()
        if problems and not getattr(request.node, "_zym_failed", False):
            pytest.fail("zym_sim: " + "\n".join(problems), pytrace=False)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item: pytest.Item, call: pytest.CallInfo) -> Iterator[None]:
    outcome = yield
    report = outcome.get_result()
    sim = item.stash.get(_ACTIVE, None)
    if sim is None or call.when != "call" or not report.failed:
        return
    item._zym_failed = True  # type: ignore[attr-defined]
    rules = sim.describe_rules()
    report.sections.append(("zym_sim rules pending",
                            "\n".join(rules) if rules else "(none)"))
