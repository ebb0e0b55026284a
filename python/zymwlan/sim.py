"""The simulated platform's control functions (zymsim.h).

Found in the test kit's ZYMWLANAPI.dll on Windows and in libzymsim.so
elsewhere.
"""
from __future__ import annotations

import ctypes
import json
import os
import time
from ctypes import (POINTER, byref, c_char_p, c_int, c_int32, c_int64, c_size_t, c_uint8, c_uint32,
                    c_uint64, c_void_p, create_string_buffer)
from dataclasses import dataclass
from typing import Any, Callable, Dict, List, Mapping, Optional, Union

from . import _platform
from . import _records as r
from ._library import Library, library
from .address import Address, parse as parse_address

ALWAYS = 0xFFFFFFFF

# export: (argument types, result type)
PROTOTYPES: Dict[str, Any] = {
    "zymsim_reset": ([], None),
    "zymsim_load_scenario": ([c_char_p], c_int),
    "zymsim_load_scenario_file": ([c_char_p], c_int),
    "zymsim_check_scenario": ([c_char_p], c_int),
    "zymsim_load_scenario_text": ([c_char_p, c_size_t], c_int),
    "zymsim_last_error": ([], c_char_p),
    "zymsim_default_scenario": ([], c_char_p),
    "zymsim_scenario_from_recording": ([c_char_p, c_uint32, c_char_p, c_uint64], c_int64),
    "zymsim_scenario_notes": ([c_char_p, c_uint32], c_uint32),
    "zymsim_interface_guid": ([], c_char_p),
    "zymsim_add_rule": ([POINTER(r.SimRule)], c_int),
    "zymsim_rules_pending": ([], c_uint32),
    "zymsim_describe_rules": ([c_char_p, c_uint32], c_uint32),
    "zymsim_rules_fired": ([], c_uint32),
    "zymsim_clear_rules": ([], None),
    "zymsim_heap_is_simulated": ([], c_int),
    "zymsim_heap_outstanding": ([], c_uint32),
    "zymsim_wlan_outstanding": ([], c_uint32),
    "zymsim_devinfo_outstanding": ([], c_uint32),
    "zymsim_wlan_clients_open": ([], c_uint32),
    "zymsim_drain": ([], None),
    "zymsim_notifications_delivered": ([], c_uint64),
    "zymsim_add_peer": ([c_char_p], c_int),
    "zymsim_remove_peer": ([POINTER(c_uint8)], c_int),
    "zymsim_set_peer_in_range": ([POINTER(c_uint8), c_int], c_int),
    "zymsim_send_peer_frame": ([POINTER(c_uint8), c_uint32], c_int),
    "zymsim_send_described_frame": ([POINTER(c_uint8), c_char_p, c_uint32], c_int),
    "zymsim_set_periodic_frames": ([c_int], None),
    "zymsim_get_peer_block": ([POINTER(c_uint8), c_uint32, POINTER(c_uint8), c_uint32], c_int32),
    "zymsim_discovery_running": ([], c_int),
    "zymsim_complete_discovery": ([c_void_p, c_uint32], c_int),
    "zymsim_vendor_ie_count": ([], c_uint32),
    "zymsim_vendor_ie_get": ([c_uint32, POINTER(r.SimVendorIe)], c_int),
    "zymsim_get_tid_retry_limit": ([c_uint32], c_int),
    "zymsim_get_wme_tx_params": ([POINTER(c_uint8)], None),
    "zymsim_set_clock": ([c_uint32], c_int),
    "zymsim_clock": ([], c_uint32),
    "zymsim_advance_clock": ([c_uint32], c_int),
    "zymsim_wait_for": ([c_uint32, c_uint32, c_uint32], c_int),
    "zymsim_fail_nth_request": ([c_uint32, c_uint32], None),
    "zymsim_fail_nth_allocation": ([c_uint32], None),
    "zymsim_requests_made": ([], c_uint32),
    "zymsim_allocations_made": ([], c_uint32),
    "zymsim_fault_fired": ([], c_int),
}

# zymsim_set_clock's clocks and zymsim_wait_for's conditions.
CLOCK_WALL, CLOCK_MANUAL = 0, 1
CLOCKS = {"wall": CLOCK_WALL, "manual": CLOCK_MANUAL}
WAIT_CLIENT_OPEN, WAIT_REGISTERED, WAIT_EVENT_BIT, WAIT_DISCOVERY = 1, 2, 3, 4

# Rules: the names of scenario JSON and their codes in zymsim.h.
MATCHES = {"command": 0, "variable": 1, "service": 2, "function": 3}
DIRECTIONS = {"any": 0, "get": 1, "set": 2}
COMMANDS = {"discovery-start": 0x0E050105, "device-list": 0x0E050106,
            "discovery-cancel": 0x0E050112, "rssi": 0xFFE4149F}
# action: (code, the JSON field that goes into the rule's value)
ACTIONS = {
    "error": (0, None), "empty-reply": (1, None), "error-with-length": (2, "length"),
    "reply": (3, None), "cut-reply": (4, "length"), "pad-reply": (5, "bytes"),
    "overstate-length": (6, "bytes"), "grow-after-probe": (7, "bytes"), "peer-range": (8, None),
}

Scenario = Union[str, "os.PathLike[str]", Mapping[str, Any]]


class SimError(RuntimeError):
    """The simulator refused a request; the message is its own."""


@dataclass(frozen=True)
class Leaks:
    """What the library holds of the platform: heap blocks (None where the
    heap is not simulated), WLAN buffers, device information lists and WLAN
    client handles."""
    heap: Optional[int]
    wlan: int
    devinfo: int
    clients: int

    def beyond(self, baseline: "Leaks") -> Dict[str, int]:
        """The counts that are above `baseline`'s, by name."""
        grown = {}
        for name in ("heap", "wlan", "devinfo", "clients"):
            now, then = getattr(self, name), getattr(baseline, name)
            if now is not None and then is not None and now > then:
                grown[name] = now - then
        return grown


def rule_record(rule: Mapping[str, Any], keep: list) -> r.SimRule:
    """A scenario JSON rule ({"match": {...}, "action": ..., ...}) as a ZymSimRule."""
    record = r.SimRule()
    match = dict(rule["match"])
    direction = match.pop("direction", "any")
    if len(match) != 1 or next(iter(match)) not in MATCHES:
        raise ValueError(f"a rule matches one of {', '.join(MATCHES)}: {rule['match']!r}")
    kind, what = next(iter(match.items()))
    record.match, record.direction = MATCHES[kind], DIRECTIONS[direction]
    if kind == "command":
        record.commandCode = COMMANDS[what] if isinstance(what, str) else what
    elif kind in ("variable", "function"):
        keep.append(what.encode())
        record.name = keep[-1]
    action, value_field = ACTIONS[rule["action"]]
    record.action = action
    record.error = rule.get("error", 0)
    if value_field:
        record.value = rule[value_field]
    if rule["action"] == "peer-range":
        record.address[:] = list(parse_address(rule["peer"]))
        record.value = 1 if rule["inRange"] else 0
    if "data" in rule:
        data = bytes.fromhex(rule["data"].replace(":", "").replace(" ", ""))
        buffer = (c_uint8 * max(1, len(data)))(*data)
        keep.append(buffer)
        record.data, record.dataLength = ctypes.cast(buffer, r.u8p), len(data)
    record.skip = rule.get("after", 0)
    times = rule.get("times", 1)
    record.times = ALWAYS if times == "always" else times
    return record


def _address(address: Address) -> "ctypes.Array[c_uint8]":
    return (c_uint8 * 6)(*parse_address(address))


class Simulator:
    """Control of the simulated adapter of this process."""

    def __init__(self, lib: Optional[Library] = None):
        lib = lib or library()
        cdll = _platform.sim_library(lib.cdll)
        if cdll is None:
            raise SimError(f"{lib.path} exports no simulator control functions: use the "
                           "test kit's library")
        self._c = cdll
        for name, (argtypes, restype) in PROTOTYPES.items():
            function = getattr(cdll, name)
            function.argtypes, function.restype = argtypes, restype

    def _check(self, result: int) -> None:
        if result != 0:
            raise SimError(self._c.zymsim_last_error().decode("utf-8", errors="replace"))

    # ---- scenario ------------------------------------------------------------

    def reset(self) -> None:
        """The starting scenario again, and no rules, trace or counts beside it."""
        self._c.zymsim_reset()

    def load(self, scenario: Scenario) -> None:
        """Loads a scenario: a dict, JSON text, or the path of a JSON file.
        Pending rules stay; the scenario's rules follow them."""
        if isinstance(scenario, Mapping):
            self._check(self._c.zymsim_load_scenario(json.dumps(scenario).encode()))
        elif isinstance(scenario, str) and scenario.lstrip().startswith("{"):
            # With its size: the text is read as a file is, NUL bytes and all.
            text = scenario.encode()
            self._check(self._c.zymsim_load_scenario_text(text, len(text)))
        else:
            self._check(self._c.zymsim_load_scenario_file(os.fsencode(scenario)))

    def load_builtin(self) -> None:
        self._check(self._c.zymsim_load_scenario(self._c.zymsim_default_scenario()))

    def check(self, scenario: Mapping[str, Any]) -> None:
        """Raises SimError when the scenario would not load; loads nothing."""
        self._check(self._c.zymsim_check_scenario(json.dumps(scenario).encode()))

    def default_scenario(self) -> Dict[str, Any]:
        return json.loads(self._c.zymsim_default_scenario())

    def scenario_from_recording(self, path: Union[str, "os.PathLike[str]"],
                                anonymize: bool = False, verify: bool = False) -> Dict[str, Any]:
        """The scenario that a recording (ZYMWLAN_RECORD) saw, made as
        `zymwlan scenario --from-recording` makes it; anonymize replaces every
        address and device name, verify raises SimError when the text still
        holds one.  scenario_notes() says what it left unsaid."""
        # ZYMSIM_SCENARIO_ANONYMIZE, ZYMSIM_SCENARIO_VERIFY
        name, flags = os.fsencode(path), (1 if anonymize else 0) | (2 if verify else 0)
        length = self._c.zymsim_scenario_from_recording(name, flags, None, 0)
        if length >= 0:
            text = create_string_buffer(length + 1)
            length = self._c.zymsim_scenario_from_recording(name, flags, text, len(text))
            if length >= len(text):
                raise SimError(f"{os.fsdecode(name)}: it changed while it was read")
        if length < 0:
            raise SimError(self._c.zymsim_last_error().decode("utf-8", errors="replace"))
        return json.loads(text.raw[:length].decode("utf-8"))

    def scenario_notes(self) -> List[str]:
        """What the last scenario_from_recording() left unsaid, one line each."""
        size = self._c.zymsim_scenario_notes(None, 0)
        text = create_string_buffer(size + 1)
        self._c.zymsim_scenario_notes(text, len(text))
        return text.value.decode("utf-8", errors="replace").splitlines()

    def interface_guid(self) -> str:
        return self._c.zymsim_interface_guid().decode("ascii")

    # ---- rules ----------------------------------------------------------------

    def add_rule(self, rule: Mapping[str, Any]) -> None:
        """Adds a rule written as in a scenario's "rules", e.g.
        {"match": {"command": "rssi"}, "action": "error", "error": 31}."""
        keep: list = []
        record = rule_record(rule, keep)
        self._check(self._c.zymsim_add_rule(byref(record)))

    def rules_pending(self) -> int:
        return self._c.zymsim_rules_pending()

    def describe_rules(self) -> List[str]:
        """The pending rules, one line each."""
        size = self._c.zymsim_describe_rules(None, 0)
        buffer = ctypes.create_string_buffer(size + 1)
        self._c.zymsim_describe_rules(buffer, size + 1)
        return [line for line in buffer.value.decode("utf-8", errors="replace").split("\n") if line]

    def unspent_rules(self) -> List[str]:
        """Pending rules that were meant to run out: all but the standing ("always") ones."""
        return [line for line in self.describe_rules() if not line.endswith(", always")]

    def rules_fired(self) -> int:
        return self._c.zymsim_rules_fired()

    def clear_rules(self) -> None:
        self._c.zymsim_clear_rules()

    # ---- peers, frames and discovery -------------------------------------------

    def add_peer(self, peer: Mapping[str, Any]) -> None:
        self._check(self._c.zymsim_add_peer(json.dumps(peer).encode()))

    def remove_peer(self, address: Address) -> None:
        if self._c.zymsim_remove_peer(_address(address)) != 0:
            raise SimError(f"no peer has the address {address}")

    def set_peer_in_range(self, address: Address, in_range: bool) -> None:
        if self._c.zymsim_set_peer_in_range(_address(address), int(in_range)) != 0:
            raise SimError(f"no peer has the address {address}")

    def send_peer_frame(self, address: Address, index: int = 0) -> bool:
        """The peer sends frame `index` of its scenario frames.  False when
        the driver does not report frames or the peer is out of range."""
        sent = self._c.zymsim_send_peer_frame(_address(address), index)
        if sent < 0:
            raise SimError(f"no peer {address} with a frame {index}")
        return sent == 1

    def send_described_frame(self, address: Address, kind: str, dialog_token: int = 1) -> bool:
        sent = self._c.zymsim_send_described_frame(_address(address), kind.encode(), dialog_token)
        if sent < 0:
            raise SimError(f"peer {address} cannot send a {kind} frame (token {dialog_token})")
        return sent == 1

    def set_periodic_frames(self, enabled: bool) -> None:
        self._c.zymsim_set_periodic_frames(int(enabled))

    def peer_block(self, address: Address, block: int) -> bytes:
        size = self._c.zymsim_get_peer_block(_address(address), block, None, 0)
        if size < 0:
            raise SimError(f"no peer {address} with a block {block}")
        buffer = (c_uint8 * max(1, size))()
        self._c.zymsim_get_peer_block(_address(address), block, buffer, size)
        return bytes(buffer[:size])

    def discovery_running(self) -> bool:
        return bool(self._c.zymsim_discovery_running())

    def complete_discovery(self, data: Optional[bytes] = None) -> bool:
        """Completes the running discovery now; False when none runs."""
        if data is None:
            return self._c.zymsim_complete_discovery(None, 0) == 1
        return self._c.zymsim_complete_discovery(data, len(data)) == 1

    def drain(self) -> None:
        """Waits until every queued notification has been handed out."""
        self._c.zymsim_drain()

    def notifications_delivered(self) -> int:
        return self._c.zymsim_notifications_delivered()

    # ---- driver state ------------------------------------------------------------

    def vendor_ies(self) -> List[Dict[str, Any]]:
        """The vendor IEs in force: packet flags, OUI and data."""
        ies = []
        record = r.SimVendorIe()
        for index in range(self._c.zymsim_vendor_ie_count()):
            if self._c.zymsim_vendor_ie_get(index, byref(record)) == 0:
                ies.append({"packetFlags": record.packetFlags, "oui": bytes(record.oui),
                            "data": bytes(record.data[:record.dataLength])})
        return ies

    def tid_retry_limit(self, tid: int) -> int:
        return self._c.zymsim_get_tid_retry_limit(tid)

    def wme_tx_params(self) -> bytes:
        table = (c_uint8 * 24)()
        self._c.zymsim_get_wme_tx_params(table)
        return bytes(table)

    # ---- leaks -------------------------------------------------------------------

    def leaks(self) -> Leaks:
        heap = self._c.zymsim_heap_outstanding() if self._c.zymsim_heap_is_simulated() else None
        return Leaks(heap, self._c.zymsim_wlan_outstanding(),
                     self._c.zymsim_devinfo_outstanding(), self._c.zymsim_wlan_clients_open())

    # ---- fault points ----------------------------------------------------------------

    def fail_nth_request(self, nth: int, error: int = 0) -> None:
        """The nth WlanIhvControl request from now fails with `error` (0:
        ERROR_GEN_FAILURE, 31); nth 0 disarms."""
        self._c.zymsim_fail_nth_request(nth, error)

    def fail_nth_allocation(self, nth: int) -> None:
        """The nth heap or WLAN buffer allocation from now fails; nth 0 disarms."""
        self._c.zymsim_fail_nth_allocation(nth)

    def requests_made(self) -> int:
        """The WlanIhvControl requests of this process so far."""
        return self._c.zymsim_requests_made()

    def allocations_made(self) -> int:
        """The heap and WLAN buffer allocations of this process so far."""
        return self._c.zymsim_allocations_made()

    def fault_fired(self) -> bool:
        """Whether the armed fault point has fired."""
        return bool(self._c.zymsim_fault_fired())

    # ---- time ----------------------------------------------------------------------

    def set_clock(self, clock: str) -> None:
        """"manual": timers stand still until advance_clock(); "wall": real time."""
        if clock not in CLOCKS:
            raise ValueError(f"a clock is one of {', '.join(CLOCKS)}: {clock!r}")
        self._check(self._c.zymsim_set_clock(CLOCKS[clock]))

    @property
    def clock(self) -> str:
        """The clock in force: "wall" or "manual"."""
        return "manual" if self._c.zymsim_clock() == CLOCK_MANUAL else "wall"

    def advance_clock(self, ms: int) -> None:
        """Moves the manual clock on by `ms` and returns once everything due
        by then has happened.  SimError on the wall clock."""
        self._check(self._c.zymsim_advance_clock(ms))

    def _wait(self, what: int, value: int, timeout: float) -> bool:
        waited = self._c.zymsim_wait_for(what, value, _milliseconds(timeout))
        if waited < 0:
            self._check(waited)
        return waited == 1

    def wait_for_handle(self, count: int = 1, timeout: float = 5.0) -> bool:
        """Waits until `count` WLAN client handles are open; False after `timeout` s."""
        return self._wait(WAIT_CLIENT_OPEN, count, timeout)

    def wait_for_registration(self, count: int = 1, timeout: float = 5.0) -> bool:
        """Waits until `count` clients registered for the adapter's
        notifications (their open succeeded); False after `timeout` s."""
        return self._wait(WAIT_REGISTERED, count, timeout)

    def wait_for_event_bit(self, bit: int, timeout: float = 5.0) -> bool:
        """Waits until bit `bit` (0 to 127) of the driver's event mask is set;
        False after `timeout` s, SimError for a bit beyond the mask."""
        return self._wait(WAIT_EVENT_BIT, bit, timeout)

    def wait_for_discovery(self, timeout: float = 5.0) -> bool:
        """Waits until a discovery that the application started runs (on the
        manual clock, the next advance_clock() past its duration ends it);
        False after `timeout` s."""
        return self._wait(WAIT_DISCOVERY, 0, timeout)

    def wait_for(self, condition: Callable[[], bool], timeout: float = 5.0) -> bool:
        """Drains notifications until `condition()` holds; False after `timeout` s."""
        deadline = time.monotonic() + timeout
        while True:
            self.drain()
            if condition():
                return True
            if time.monotonic() >= deadline:
                return False
            time.sleep(0.005)


def _milliseconds(timeout: float) -> int:
    if timeout < 0:
        raise ValueError(f"a timeout is not negative: {timeout}")
    return min(int(timeout * 1000), 0xFFFFFFFF)
