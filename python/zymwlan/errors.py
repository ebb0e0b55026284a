"""Statuses of zymwlanapi.h and the one exception type of the package."""
from __future__ import annotations

import enum
from typing import Optional


class Status(enum.IntEnum):
    """Values of ZymWlanStatus."""
    SUCCESS = 0
    FAILURE = 1
    SERVICE_ERROR = 3
    NULL_ARGUMENT = 4
    OUT_OF_MEMORY = 5
    INVALID_PARAMETER = 6
    IE_TOO_LONG = 7
    BUFFER_TOO_SMALL = 8
    UNAVAILABLE = 9
    NOT_INITIALIZED = 10
    NOT_SUPPORTED = 11
    INVALID_STATE = 12
    CANCELLED = 14
    BAD_IE_CLASS = 15
    BAD_IE_FRAME_FLAGS = 16
    TID_MISMATCH = 17


# As ZymWlanStatusName() spells them.
_NAMES = {
    Status.SUCCESS: "ZymWlanSuccess", Status.FAILURE: "ZymWlanFailure",
    Status.SERVICE_ERROR: "ZymWlanServiceError", Status.NULL_ARGUMENT: "ZymWlanNullArgument",
    Status.OUT_OF_MEMORY: "ZymWlanOutOfMemory", Status.INVALID_PARAMETER: "ZymWlanInvalidParameter",
    Status.IE_TOO_LONG: "ZymWlanIeTooLong", Status.BUFFER_TOO_SMALL: "ZymWlanBufferTooSmall",
    Status.UNAVAILABLE: "ZymWlanUnavailable", Status.NOT_INITIALIZED: "ZymWlanNotInitialized",
    Status.NOT_SUPPORTED: "ZymWlanNotSupported", Status.INVALID_STATE: "ZymWlanInvalidState",
    Status.CANCELLED: "ZymWlanCancelled", Status.BAD_IE_CLASS: "ZymWlanBadIeClass",
    Status.BAD_IE_FRAME_FLAGS: "ZymWlanBadIeFrameFlags", Status.TID_MISMATCH: "ZymWlanTidMismatch",
}


def status_name(status: int) -> str:
    """The status's name, e.g. "ZymWlanServiceError"; "ZymWlanUnknownStatus" otherwise."""
    try:
        return _NAMES[Status(status)]
    except ValueError:
        return "ZymWlanUnknownStatus"


class ZymWlanError(Exception):
    """A call of the library failed.

    `status` is the ZymWlanStatus, `name` its name, `last_error` the calling
    thread's last-error value after the call (the Windows error code behind a
    driver or service failure) and `function` the export that failed."""

    def __init__(self, function: str, status: int, last_error: int = 0,
                 detail: Optional[str] = None):
        self.function = function
        self.status = int(status)
        self.name = status_name(status)
        self.last_error = int(last_error)
        text = f"{function}: {self.name} ({self.status}), last error {self.last_error}"
        super().__init__(f"{text}: {detail}" if detail else text)


class DiscoveryTimeout(ZymWlanError, TimeoutError):
    """A discovery did not complete in time; it was cancelled."""


class LibraryNotFoundError(OSError):
    """The library could not be loaded from any of the places named."""
