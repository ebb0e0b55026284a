"""Finding and loading the decoding library (zymdecode.h)."""
from __future__ import annotations

import ctypes
import os
import threading
from ctypes import POINTER, c_uint32
from typing import List, Optional

from . import _platform
from . import _records as r
from ._library import load_first
from .errors import LibraryNotFoundError

ENVIRONMENT_VARIABLE = "ZYMWLAN_DECODE_LIBRARY"

# export: argument types; every export returns a ZymDecodeStatus.
PROTOTYPES = {
    "ZymDecodeReadPeerFacts": [POINTER(r.DecodeSource), c_uint32, POINTER(r.DecodePeerFacts)],
}


def candidates(beside: Optional[str]) -> List[str]:
    """Where the library is looked for, in order: ZYMWLAN_DECODE_LIBRARY (a
    file or a folder), the folder `beside` (the main library's), beside the
    package, then the system's search path."""
    files = _platform.DECODE_FILES
    named = os.environ.get(ENVIRONMENT_VARIABLE)
    if named:
        if os.path.isdir(named):
            return [os.path.join(named, f) for f in files]
        return [named]
    here = os.path.dirname(os.path.abspath(__file__))
    folders = [beside] if beside and os.path.abspath(beside) != here else []
    return ([os.path.join(folder, f) for folder in folders + [here] for f in files]
            + _platform.system_candidates(files))


def _bind(cdll: ctypes.CDLL, path: str) -> ctypes.CDLL:
    for name, argtypes in PROTOTYPES.items():
        function = getattr(cdll, name)
        function.argtypes, function.restype = argtypes, c_uint32
    return cdll


def find(beside: Optional[str]) -> ctypes.CDLL:
    return load_first(candidates(beside), _bind, "zymdecode", ENVIRONMENT_VARIABLE,
                      list(_platform.DECODE_FILES))


_loaded: Optional[ctypes.CDLL] = None
_lock = threading.Lock()


def _main_library_folder() -> Optional[str]:
    from ._library import library
    try:
        path = library().path
    except LibraryNotFoundError:
        return None
    # A bare file name was found on the search path, where this one is looked for too.
    folder = os.path.dirname(path)
    return os.path.abspath(folder) if folder else None


def decoder() -> ctypes.CDLL:
    """The decoding library of this process, loaded at first use."""
    global _loaded
    with _lock:
        if _loaded is None:
            _loaded = find(_main_library_folder())
        return _loaded
