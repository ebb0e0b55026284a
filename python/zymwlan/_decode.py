"""Finding and loading the decoding library (zymdecode.h)."""
from __future__ import annotations

import ctypes
import os
import threading
from ctypes import POINTER, c_char_p, c_uint32
from typing import List, Optional

from . import _platform
from . import _records as r
from ._library import load_first
from .errors import LibraryNotFoundError

ENVIRONMENT_VARIABLE = "ZYMWLAN_DECODE_LIBRARY"

# export: argument types; every export returns a ZymDecodeStatus.
PROTOTYPES = {
    "ZymDecodeReadPeerFacts": [POINTER(r.DecodeSource), c_uint32, POINTER(r.DecodePeerFacts)],
    "ZymDecodeTextDisplay": [POINTER(r.DecodeText), c_char_p, c_uint32, POINTER(c_uint32)],
}

# ZymDecodeFactState: the one state whose fact has a value.
COMPLETE = 1
BUFFER_TOO_SMALL = 2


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


def has_value(state: int) -> bool:
    """Whether a fact in this ZymDecodeFactState has a value.  The C header's
    ZymDecodeFactHasValue is a static inline, which ctypes cannot reach:
    this is its rule, only a complete fact (tests/test_tool_agrees.py holds
    the two together)."""
    return state == COMPLETE


def display_text(fact: r.DecodeText) -> str:
    """A text fact's display form, from ZymDecodeTextDisplay: U+FFFD for
    bytes that are not UTF-8 text, trailing NULs left out."""
    function = decoder().ZymDecodeTextDisplay
    needed = c_uint32()
    status = function(ctypes.byref(fact), None, 0, ctypes.byref(needed))   # the size it takes
    buffer = ctypes.create_string_buffer(max(1, needed.value))
    if status == BUFFER_TOO_SMALL:
        status = function(ctypes.byref(fact), buffer, len(buffer), None)
    if status != 0:
        raise RuntimeError(f"ZymDecodeTextDisplay: status {status}")
    return buffer.value.decode("utf-8")
