"""Received frames as an iterator over a bounded queue."""
from __future__ import annotations

import queue
from dataclasses import dataclass
from typing import TYPE_CHECKING, Iterator, Optional

from . import _callbacks
from .address import format as format_address

if TYPE_CHECKING:
    from .adapter import Adapter


@dataclass(frozen=True)
class Frame:
    """One received frame: the device address the driver's event names, the
    frame kind (16 for a received frame) and the 802.11 frame's bytes."""
    address: str
    kind: int
    data: bytes


class FrameStream:
    """The adapter's received frames, from `open()` (or `with`) to `close()`.

    The callback only copies each frame into a queue of `maxsize` frames;
    when the queue is full the frame is dropped and counted in `dropped`.
    Iteration ends after `timeout` seconds without a frame (None: waits for
    ever) or once the stream is closed and emptied."""

    def __init__(self, adapter: "Adapter", maxsize: int = 1024, timeout: Optional[float] = None):
        if maxsize < 1:
            raise ValueError("maxsize must be at least 1")
        self._adapter = adapter
        self._queue: "queue.Queue[Frame]" = queue.Queue(maxsize)
        self.timeout = timeout
        self.dropped = 0
        self.received = 0
        self.error: Optional[BaseException] = None
        self._key = 0

    # Called on the notification thread: copy, count, return.
    def push(self, address: bytes, kind: int, data: bytes) -> None:
        self.received += 1
        try:
            self._queue.put_nowait(Frame(format_address(address), kind, data))
        except queue.Full:
            self.dropped += 1

    def fail(self, error: BaseException) -> None:
        self.error = error

    def open(self) -> "FrameStream":
        """Registers the stream's callback; ValueError while another stream
        of the adapter is open (the library keeps one callback per handle)."""
        if self._key:
            return self
        self._key = _callbacks.register(self)
        try:
            self._adapter._register_frames(self)
        except BaseException:
            _callbacks.unregister(self._key)
            self._key = 0
            raise
        return self

    def close(self) -> None:
        """Stops the callback; once this returns no frame is added."""
        if not self._key:
            return
        try:
            self._adapter._unregister_frames(self)
        finally:
            _callbacks.unregister(self._key)
            self._key = 0

    @property
    def is_open(self) -> bool:
        return bool(self._key)

    def get(self, timeout: Optional[float] = None) -> Optional[Frame]:
        """The next frame, or None after `timeout` seconds without one."""
        if self.error is not None:
            raise self.error
        try:
            if timeout is None:
                while True:  # in slices, so that Ctrl-C is seen on every system
                    try:
                        return self._queue.get(timeout=0.1)
                    except queue.Empty:
                        if not self._key:
                            return None
            return self._queue.get(timeout=timeout)
        except queue.Empty:
            return None

    def pending(self) -> int:
        return self._queue.qsize()

    def __iter__(self) -> Iterator[Frame]:
        return self

    def __next__(self) -> Frame:
        if not self._key and self._queue.empty():
            raise StopIteration
        frame = self.get(self.timeout)
        if frame is None:
            raise StopIteration
        return frame

    def __enter__(self) -> "FrameStream":
        return self.open()

    def __exit__(self, *exc: object) -> None:
        self.close()
