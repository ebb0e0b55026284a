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

    @pytest.mark.zym_sweep                     # or zym_sweep("allocations", error=1167)
    def test_info_survives(zym_sim):
        try:
            zym_sim.info()
        except ZymWlanError:
            pass

runs the test once clean, in a pytest of its own, to count the requests
(or allocations) its body makes, then collects one test per point k, with
the k-th of them failing (armed through zymsim_fail_nth_request) once the
fixture's adapter is open.  Each passes when the body does and the
teardown finds nothing left behind.
"""
from __future__ import annotations

import os
import subprocess
import sys
import tempfile
import warnings
from typing import Any, Iterator, List, Tuple

import pytest

SCENARIO_VARIABLE = "ZYMSIM_SCENARIO"
_ACTIVE = pytest.StashKey[Any]()
MARKER, OLD_MARKER = "zym_scenario", "scenario"
SWEEP_MARKER, POINT = "zym_sweep", "zym_fault_point"
# The clean run of a swept test writes "BEFORE AFTER" (the counts around its
# body) to the file this names.
COUNTS_VARIABLE = "ZYM_SWEEP_COUNTS"
SWEEP_KINDS = ("requests", "allocations")
LEAK_NAMES = {"heap": "heap blocks", "wlan": "WLAN buffers", "devinfo": "device information lists",
              "clients": "WLAN client handles"}


def pytest_configure(config: pytest.Config) -> None:
    config.addinivalue_line(
        "markers", f"{MARKER}(source): the simulator scenario of the zym_sim fixture: a JSON "
                   "file (relative to the test file) or a dict")
    config.addinivalue_line("markers", f"{OLD_MARKER}(source): deprecated name of {MARKER}")
    config.addinivalue_line(
        "markers", f"{SWEEP_MARKER}(kind='requests', error=31): run the zym_sim test once per "
                   "request (or allocation) of a clean run, with that one failing")


def _sweep_options(marker: Any) -> Tuple[str, int]:
    kind = marker.args[0] if marker.args else marker.kwargs.get("kind", "requests")
    if kind not in SWEEP_KINDS:
        raise pytest.UsageError(f"{SWEEP_MARKER}: kind must be one of {SWEEP_KINDS}, not {kind!r}")
    return kind, int(marker.kwargs.get("error", 0))


def _clean_run(metafunc: pytest.Metafunc, kind: str) -> List[str]:
    """The names of the points of the test's body, from a pytest of its own
    with the kit's fault log."""
    config = metafunc.config
    with tempfile.TemporaryDirectory() as folder:
        counts, log = os.path.join(folder, "counts"), os.path.join(folder, "faults.log")
        command = [sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                   "--rootdir", str(config.rootpath), metafunc.definition.nodeid]
        if not config.pluginmanager.has_plugin("zymwlan"):  # not through its entry point
            command[3:3] = ["-p", "zymwlan.pytest_plugin"]
        env = {**os.environ, COUNTS_VARIABLE: counts, "ZYMSIM_FAULT_LOG": log}
        env.pop("ZYMSIM_FAULT", None)
        done = subprocess.run(command, cwd=str(config.rootpath), env=env,
                              capture_output=True, text=True)
        if done.returncode != 0 or not os.path.exists(counts):
            raise pytest.UsageError(f"{SWEEP_MARKER}: the clean run of {metafunc.definition.nodeid} "
                                    f"did not pass:\n{done.stdout}{done.stderr}")
        with open(counts, encoding="ascii") as f:
            before, after = (int(n) for n in f.read().split())
        with open(log, encoding="utf-8") as f:
            lines = [line.rstrip("\n").split(" ", 2) for line in f]
    word = kind[:-1]
    return [l[2] for l in lines if len(l) == 3 and l[0] == word and before < int(l[1]) <= after]


def pytest_generate_tests(metafunc: pytest.Metafunc) -> None:
    marker = metafunc.definition.get_closest_marker(SWEEP_MARKER)
    if marker is None:
        return
    if "zym_sim" not in metafunc.fixturenames:
        raise pytest.UsageError(f"{SWEEP_MARKER}: {metafunc.definition.nodeid} does not use zym_sim")
    kind, _ = _sweep_options(marker)
    metafunc.fixturenames.append(POINT)
    if os.environ.get(COUNTS_VARIABLE):
        metafunc.parametrize(POINT, [0], ids=["clean"])
        return
    names = _clean_run(metafunc, kind)
    ids = [f"{kind[:-1]}{k}-{name.replace(' ', '-')}" for k, name in enumerate(names, 1)]
    metafunc.parametrize(POINT, list(range(1, len(names) + 1)), ids=ids)


@pytest.fixture
def zym_fault_point() -> int:
    """The point of a zym_sweep test: 0 clean, k the k-th fails (parametrized)."""
    return 0


def _arm(sim: Any, request: pytest.FixtureRequest) -> Any:
    """Arms the sweep's point (or starts counting, in the clean run); gives
    what ends it."""
    marker = request.node.get_closest_marker(SWEEP_MARKER)
    if marker is None:
        return lambda: None
    kind, error = _sweep_options(marker)
    count = sim.requests_made if kind == "requests" else sim.allocations_made
    point = request.getfixturevalue(POINT)
    if point == 0:
        before = count()

        def write_counts() -> None:
            with open(os.environ[COUNTS_VARIABLE], "w", encoding="ascii") as f:
                f.write(f"{before} {count()}\n")
        return write_counts if os.environ.get(COUNTS_VARIABLE) else lambda: None
    if kind == "requests":
        sim.fail_nth_request(point, error)
        return lambda: sim.fail_nth_request(0)
    sim.fail_nth_allocation(point)
    return lambda: sim.fail_nth_allocation(0)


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
    disarm = _arm(sim, request)
    try:
        yield adapter
    finally:
        disarm()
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
