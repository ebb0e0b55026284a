"""Everything that differs between Windows and the other systems.

The library's file names, where the system looks for it, how it is loaded
(cdecl on both: ``ctypes.CDLL``) and how the calling thread's last-error
value is read.  Nothing else in the package asks which system it runs on.
"""
from __future__ import annotations

import ctypes
import ctypes.util
import sys
from typing import Callable, List, Optional, Tuple

WINDOWS = sys.platform == "win32"

if WINDOWS:
    # The real DLL, or the test kit's, which also exports the zymsim_* functions.
    LIBRARY_FILES = ("ZYMWLANAPI.dll",)
    # The decoding library, which depends on nothing of ZYMWLANAPI.dll.
    DECODE_FILES = ("ZYMDECODE.dll",)
else:
    # libzymwlanapi.so over libzymsim.so, which holds the zymsim_* functions.
    LIBRARY_FILES = ("libzymwlanapi.so", "libzymwlanapi.so.1")
    DECODE_FILES = ("libzymdecode.so", "libzymdecode.so.1")


def load(path: str) -> ctypes.CDLL:
    """Loads the library at `path` (a full path or a bare file name)."""
    if WINDOWS:
        return ctypes.CDLL(path, use_last_error=True)
    return ctypes.CDLL(path)


def system_candidates(files: Tuple[str, ...] = LIBRARY_FILES) -> List[str]:
    """What to try of `files` on the system's search path, as `load` takes it."""
    if WINDOWS:
        # Python 3.8+ no longer searches PATH for DLLs; find_library does.
        found = ctypes.util.find_library(files[0])
        return [found] if found else []
    # dlopen searches LD_LIBRARY_PATH, the linker cache and the system folders.
    return list(files)


def system_search_path() -> str:
    """The search path as a user would name it in an error message."""
    return "PATH" if WINDOWS else "LD_LIBRARY_PATH and the system library folders"


def last_error_functions(library: ctypes.CDLL) -> Tuple[Callable[[], None], Callable[[], int]]:
    """(clear, read) of the calling thread's last-error value around a call."""
    if WINDOWS:
        return (lambda: ctypes.set_last_error(0)), ctypes.get_last_error
    # The simulated kernel keeps the value; its functions are found through
    # the library's dependencies.
    getter = getattr(library, "GetLastError", None)
    setter = getattr(library, "SetLastError", None)
    if getter is None or setter is None:
        return (lambda: None), (lambda: 0)
    getter.argtypes, getter.restype = [], ctypes.c_uint32
    setter.argtypes, setter.restype = [ctypes.c_uint32], None
    return (lambda: setter(0)), getter


def sim_library(library: ctypes.CDLL) -> Optional[ctypes.CDLL]:
    """The library that exports the zymsim_* functions, or None.

    Windows: the test kit's ZYMWLANAPI.dll exports them itself.  Elsewhere
    they live in libzymsim.so, a dependency of libzymwlanapi.so, which a
    symbol look-up through the library's handle reaches."""
    return library if hasattr(library, "zymsim_reset") else None
