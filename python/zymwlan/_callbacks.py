"""The two callbacks the library calls, made once for the whole process.

They run on the WLAN service's notification thread with the library lock
held, so they only copy what they are given to a Python object (a sink,
named by the context value) and return.  The ctypes function objects live as
long as the module: the library can never call into freed code.
"""
from __future__ import annotations

import itertools
import threading
from typing import Any, Dict

from . import _records as r
from ._library import bytes_at

_sinks: Dict[int, Any] = {}
_keys = itertools.count(1)
_lock = threading.Lock()


def register(sink: Any) -> int:
    """A context value under which the callbacks reach `sink`."""
    with _lock:
        key = next(_keys)
        _sinks[key] = sink
        return key


def unregister(key: int) -> None:
    with _lock:
        _sinks.pop(key, None)


def _on_frame(context: Any, info: Any) -> None:
    sink = _sinks.get(context or 0)
    if sink is None or not info:
        return
    try:
        frame = info.contents
        sink.push(bytes_at(frame.address, 6), frame.frameKind,
                  bytes_at(frame.frame, frame.frameLength))
    except BaseException as e:  # noqa: BLE001 - nothing may escape into C
        sink.fail(e)


def _on_discovery(context: Any, completion: Any) -> None:
    sink = _sinks.get(context or 0)
    if sink is None:
        return
    try:
        sink.complete(completion.contents.status, completion.contents.deviceList)
    except BaseException as e:  # noqa: BLE001
        sink.fail(e)


FRAME_CALLBACK = r.FrameRxCallback(_on_frame)
DISCOVERY_CALLBACK = r.DiscoverCallback(_on_discovery)
