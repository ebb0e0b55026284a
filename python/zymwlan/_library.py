"""Finding and loading the library, and the prototypes of its exports."""
from __future__ import annotations

import ctypes
import os
import threading
from ctypes import POINTER, c_int32, c_uint16, c_uint32, c_void_p
from typing import Any, List, Optional

from . import _platform
from . import _records as r
from .errors import LibraryNotFoundError, Status, ZymWlanError

ENVIRONMENT_VARIABLE = "ZYMWLAN_LIBRARY"
INTERFACE_VERSION = 1

u8p = r.u8p
# export: argument types; every export returns a ZymWlanStatus.
PROTOTYPES = {
    "ZymWlanInitialize": [c_uint32, POINTER(c_uint32)],
    "ZymWlanDeinitialize": [],
    "ZymWlanOpen": [POINTER(c_uint16), POINTER(c_void_p)],
    "ZymWlanClose": [c_void_p],
    "ZymWlanHandleInfo": [c_void_p, POINTER(r.HandleInfoRecord)],
    "ZymWlanCreateDiscoveredDeviceList": [c_void_p, c_uint32, POINTER(c_void_p)],
    "ZymWlanDiscoveredDeviceListEnum": [c_void_p, POINTER(r.DiscoveredDevice), c_uint32],
    "ZymWlanDestroyDiscoveredDeviceList": [c_void_p],
    "ZymWlanDiscoverDevices": [c_void_p, POINTER(r.DiscoverParams)],
    "ZymWlanDiscoverDevicesCancel": [c_void_p],
    "ZymWlanUpdateVndrIes": [c_void_p, POINTER(r.VendorIeRecord), c_uint32,
                             POINTER(r.VendorIeRecord), c_uint32],
    "ZymWlanCreateIeInfoList": [c_void_p, POINTER(r.IeListParams), POINTER(c_void_p)],
    "ZymWlanGetIeInfoListEnum": [c_void_p, POINTER(r.IeEntry), c_uint32],
    "ZymWlanDestroyIeInfoList": [c_void_p],
    "ZymWlanGetRssi": [c_void_p, u8p, POINTER(c_int32)],
    "RegisterForFrameRxNotifications": [c_void_p, r.FrameRxCallback, c_void_p],
    "ZymWlanApiGetFrameRetryRestoreBlob": [c_void_p, c_int32, c_void_p, POINTER(c_uint32)],
    "ZymWlanApiSetFrameRetryRestoreBlob": [c_void_p, c_int32, c_void_p, c_uint32],
    "ZymWlanApiGetFrameRetryInfo": [c_void_p, c_int32, POINTER(r.FrameRetryInfo)],
    "ZymWlanApiSetFrameRetryInfo": [c_void_p, c_int32, POINTER(r.FrameRetryInfo)],
}


class Library:
    """The loaded library: its exports, called so that a failure raises."""

    def __init__(self, cdll: ctypes.CDLL, path: str):
        self.cdll = cdll
        self.path = path
        self._functions = {}
        for name, argtypes in PROTOTYPES.items():
            function = getattr(cdll, name)
            function.argtypes, function.restype = argtypes, c_uint32
            self._functions[name] = function
        self._clear_last_error, self._last_error = _platform.last_error_functions(cdll)
        self._users = 0
        self._users_lock = threading.Lock()

    def initialize(self) -> None:
        """ZymWlanInitialize for one more user.  The initialised state is the
        process's: the library is deinitialised when its last user is done."""
        with self._users_lock:
            if self._users == 0:
                version = c_uint32()
                self.call("ZymWlanInitialize", INTERFACE_VERSION, ctypes.byref(version))
            self._users += 1

    def deinitialize(self) -> None:
        with self._users_lock:
            self._users -= 1
            if self._users == 0:
                self.status("ZymWlanDeinitialize")

    def status(self, name: str, *args: Any) -> int:
        """Calls the export and gives its status, whatever it is."""
        return self._functions[name](*args)

    def call(self, name: str, *args: Any, allow: tuple = ()) -> int:
        """Calls the export; raises ZymWlanError unless it succeeded or its
        status is one of `allow`."""
        self._clear_last_error()
        status = self._functions[name](*args)
        if status != Status.SUCCESS and status not in allow:
            raise ZymWlanError(name, status, self._last_error())
        return status


def candidates() -> List[str]:
    """Where the library is looked for, in order: ZYMWLAN_LIBRARY (a file or
    a folder), beside the package, then the system's search path."""
    named = os.environ.get(ENVIRONMENT_VARIABLE)
    if named:
        if os.path.isdir(named):
            return [os.path.join(named, f) for f in _platform.LIBRARY_FILES]
        return [named]
    here = os.path.dirname(os.path.abspath(__file__))
    return [os.path.join(here, f) for f in _platform.LIBRARY_FILES] + _platform.system_candidates()


def load_first(paths: List[str], bind: Any, what: str, variable: str, files: List[str]) -> Any:
    """bind(cdll, path) of the first of `paths` that loads and binds; else
    LibraryNotFoundError naming every place tried and why."""
    tried = []
    for path in paths:
        if os.path.isabs(path) and not os.path.exists(path):
            tried.append(f"{path} (no such file)")
            continue
        try:
            cdll = _platform.load(path)
        except OSError as e:
            tried.append(f"{path} ({e})")
            continue
        try:
            return bind(cdll, path)
        except AttributeError as e:  # a library of that name without the exports
            tried.append(f"{path} (not the {what} library: {e})")
    if not os.environ.get(variable):
        tried.append(f"{' or '.join(files)} on {_platform.system_search_path()}")
    raise LibraryNotFoundError(
        f"cannot load the {what} library; set {variable} to its path. Tried: " + "; ".join(tried))


def find() -> Library:
    return load_first(candidates(), Library, "zymwlanapi", ENVIRONMENT_VARIABLE,
                      list(_platform.LIBRARY_FILES))


_loaded: Optional[Library] = None
_lock = threading.Lock()


def library() -> Library:
    """The library of this process, loaded at first use."""
    global _loaded
    with _lock:
        if _loaded is None:
            _loaded = find()
        return _loaded


def utf16z(text: str) -> "ctypes.Array[c_uint16]":
    """`text` as NUL-terminated UTF-16 code units, on every system (wchar_t
    is 32-bit off Windows, so never c_wchar_p)."""
    data = text.encode("utf-16-le")
    units = [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]
    return (c_uint16 * (len(units) + 1))(*units)


def bytes_at(pointer: Any, length: int) -> bytes:
    """The `length` bytes at a pointer the library handed out; b"" for NULL."""
    if not length or not pointer:
        return b""
    return ctypes.string_at(pointer, length)
