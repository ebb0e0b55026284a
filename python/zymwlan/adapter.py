"""An open handle on the adapter's wireless interface."""
from __future__ import annotations

import contextlib
import ctypes
import threading
import time
import warnings
from ctypes import byref, c_int32, c_uint32, c_uint8, c_void_p, sizeof
from dataclasses import dataclass
from typing import TYPE_CHECKING, Any, Iterable, Iterator, List, Optional, Sequence, Tuple

from . import _callbacks
from . import _records as r
from ._library import Library, bytes_at, library, utf16z
from .address import Address, format as format_address, parse as parse_address
from .errors import DiscoveryTimeout, Status, ZymWlanError
from .facts import PeerFacts, decode_peer_facts
from .frames import FrameStream

if TYPE_CHECKING:
    from .sim import Simulator
    from .watch import WatchEvent

HAS_P2P_DEVICE = 0x1
MAX_IE_FILTERS = 16
ALL_FRAMES = 0xFFFFFFFF
VENDOR_SPECIFIC = 221
MAX_VENDOR_IE_DATA = 252
MAX_RESTORE_BLOB_SIZE = 12

# Access categories of the retry functions.
AC_BEST_EFFORT, AC_BACKGROUND, AC_VIDEO, AC_VOICE = 0, 1, 2, 3

# A cancelled discovery's completion still follows; this long at most.
CANCEL_WAIT_S = 5.0


@dataclass(frozen=True)
class AdapterInfo:
    version: str
    has_p2p_device: bool
    flags: int


@dataclass(frozen=True)
class Peer:
    """A device of a discovered device list, copied out of it."""
    address: str
    device_word: int
    block1: bytes
    block2: bytes
    facts: PeerFacts


@dataclass(frozen=True)
class Ie:
    element_id: int
    frame_mask: int
    data: bytes


@dataclass(frozen=True)
class VendorIe:
    """A vendor-specific IE of the adapter's own frames."""
    ie_class: int
    frame_flags: int
    oui: bytes
    data: bytes = b""


@dataclass(frozen=True)
class RetryLimits:
    limit1: int
    limit2: int


def every_ie_filters(element_id: int, count: int = MAX_IE_FILTERS) -> List[Tuple[int, int]]:
    """`count` filters (at most 16) under which an IE list gives the first
    `count` IEs with `element_id` of every frame kind; the default, every IE
    of it.  Between two rewinds each frame bit of a filter yields at most one
    entry, so a single filter gives only the first IE of each frame kind;
    each of these has every frame bit, and the n-th takes the n-th IE of each
    frame kind.  What ZymWlanFillIeFilters of zymwlanapi.h writes."""
    return [(element_id, ALL_FRAMES)] * min(max(count, 0), MAX_IE_FILTERS)


@dataclass(frozen=True)
class _Device:
    """A device list entry, copied: what a peer's facts are read with."""
    address: str
    device_word: int
    block1: bytes
    block2: bytes


def copy_devices(lib: Library, device_list: int) -> List[_Device]:
    """Every device of a library list, copied; the list is left as it is."""
    devices = []
    entry = r.DiscoveredDevice()
    index = 0
    while True:
        entry.size = sizeof(entry)
        status = lib.call("ZymWlanDiscoveredDeviceListEnum", device_list, byref(entry), index,
                          allow=(Status.BUFFER_TOO_SMALL,))
        if status == Status.BUFFER_TOO_SMALL:
            return devices
        devices.append(_Device(format_address(bytes_at(entry.deviceAddress, 6)),
                               entry.deviceWord, bytes_at(entry.block1, entry.block1Length),
                               bytes_at(entry.block2, entry.block2Length)))
        index += 1


def wait(event: threading.Event, timeout: Optional[float]) -> bool:
    """Event.wait in short slices, so that Ctrl-C interrupts it on every system."""
    deadline = None if timeout is None else time.monotonic() + timeout
    while not event.is_set():
        left = 0.1 if deadline is None else min(0.1, deadline - time.monotonic())
        if left <= 0:
            return False
        event.wait(left)
    return True


class _Discovery:
    """One discovery's completion, filled on the notification thread."""

    def __init__(self, lib: Library):
        self._lib = lib
        self.done = threading.Event()
        self.status = Status.SUCCESS
        self.devices: List[_Device] = []
        self.error: Optional[BaseException] = None

    def complete(self, status: int, device_list: int) -> None:
        try:
            self.status = status
            if device_list:
                self.devices = copy_devices(self._lib, device_list)
        finally:
            self.done.set()

    def fail(self, error: BaseException) -> None:
        self.error = error
        self.done.set()


class Adapter:
    """The adapter's wireless interface, through ZYMWLANAPI.

    `with Adapter(guid) as adapter:` initialises the library, opens the
    interface, and closes and deinitialises on the way out.  Without `guid`
    the simulator's interface is opened (test kit and Linux builds).  Every
    failure raises ZymWlanError."""

    # The simulator, on the adapter that the zym_sim fixture hands out.
    sim: "Optional[Simulator]" = None

    def __init__(self, guid: Optional[str] = None, *, lib: Optional[Library] = None):
        self._lib = lib or library()
        self.guid = guid
        self._handle: Optional[c_void_p] = None
        self._frames: Optional[FrameStream] = None
        self._discovery_key = 0

    # ---- library and handle -----------------------------------------------

    def open(self) -> "Adapter":
        if self._handle is not None:
            return self
        guid = self.guid or self._simulator_guid()
        self._lib.initialize()
        handle = c_void_p()
        try:
            self._lib.call("ZymWlanOpen", utf16z(guid), byref(handle))
        except ZymWlanError:
            self._lib.deinitialize()
            raise
        self.guid, self._handle = guid, handle
        return self

    def close(self) -> None:
        """Stops frames and a pending discovery, closes and deinitialises."""
        if self._handle is None:
            return
        try:
            if self._frames is not None:
                self._frames.close()
            if self._discovery_key:
                self._cancel_discovery_and_wait(self._discovery)
        finally:
            self._lib.status("ZymWlanClose", self._handle)
            self._lib.deinitialize()
            self._handle = None

    def __enter__(self) -> "Adapter":
        return self.open()

    def __exit__(self, *exc: object) -> None:
        self.close()

    @property
    def handle(self) -> c_void_p:
        if self._handle is None:
            raise ValueError("the adapter is not open")
        return self._handle

    def _simulator_guid(self) -> str:
        function = getattr(self._lib.cdll, "zymsim_interface_guid", None)
        if function is None:
            raise ValueError("no interface GUID given, and the library has no simulator")
        function.argtypes, function.restype = [], ctypes.c_char_p
        return function().decode("ascii")

    def info(self) -> AdapterInfo:
        record = r.HandleInfoRecord(size=sizeof(r.HandleInfoRecord))
        self._lib.call("ZymWlanHandleInfo", self.handle, byref(record))
        text = bytes(record.versionText).split(b"\0", 1)[0]
        return AdapterInfo(text.decode("utf-8", errors="replace"),
                           bool(record.flags & HAS_P2P_DEVICE), record.flags)

    # ---- devices and discovery --------------------------------------------

    def peers(self) -> List[Peer]:
        """The devices the driver knows now, with their decoded facts."""
        device_list = c_void_p()
        self._lib.call("ZymWlanCreateDiscoveredDeviceList", self.handle, 0, byref(device_list))
        try:
            devices = copy_devices(self._lib, device_list.value)
        finally:
            self._lib.status("ZymWlanDestroyDiscoveredDeviceList", device_list)
        return [self._peer(device) for device in devices]

    def _peer(self, device: _Device) -> Peer:
        """A device with its facts, read as the zymwlan tool reads them: the
        device record's blocks, then every vendor-specific IE the adapter
        holds for it.  An adapter that holds no IEs for it
        (ZymWlanInvalidState) leaves the record alone; another failure to
        read them warns and leaves the record alone too."""
        try:
            ies = self.ies(device.address, every_ie_filters(VENDOR_SPECIFIC))
        except ZymWlanError as e:
            if e.status != Status.INVALID_STATE:
                warnings.warn(f"the IEs of {device.address} could not be read ({e}); its "
                              "facts are what its device record says", RuntimeWarning)
            ies = []
        facts = decode_peer_facts(device.block1, device.block2,
                                  [(ie.element_id, ie.data) for ie in ies])
        return Peer(device.address, device.device_word, device.block1, device.block2, facts)

    def discover(self, timeout: Optional[float] = 30.0, peer: Optional[Address] = None,
                 value: int = 0) -> List[Peer]:
        """Runs a discovery (of one peer, or open) and waits for its end.

        Gives the devices of the completion.  After `timeout` seconds, or on
        Ctrl-C, the discovery is cancelled and its completion awaited; then
        DiscoveryTimeout, or KeyboardInterrupt, is raised."""
        address = (c_uint8 * 6)(*parse_address(peer)) if peer is not None else None
        discovery = _Discovery(self._lib)
        key = _callbacks.register(discovery)
        params = r.DiscoverParams(size=sizeof(r.DiscoverParams),
                                  peerAddress=ctypes.cast(address, r.u8p) if address else None,
                                  discoveryCallback=_callbacks.DISCOVERY_CALLBACK,
                                  discoveryContext=key, discoverValue=value)
        try:
            self._lib.call("ZymWlanDiscoverDevices", self.handle, byref(params))
        except ZymWlanError:
            _callbacks.unregister(key)
            raise
        self._discovery_key, self._discovery = key, discovery
        try:
            finished = wait(discovery.done, timeout)
        except KeyboardInterrupt:
            self._cancel_discovery_and_wait(discovery)
            raise
        if not finished:
            self._cancel_discovery_and_wait(discovery)
            raise DiscoveryTimeout("ZymWlanDiscoverDevices", Status.CANCELLED, 0,
                                   f"no completion within {timeout} s; cancelled")
        self._discovery_done()
        if discovery.error is not None:
            raise discovery.error
        if discovery.status != Status.SUCCESS:
            raise ZymWlanError("ZymWlanDiscoverDevices", discovery.status, 0, "completion")
        return [self._peer(device) for device in discovery.devices]

    def watch(self, expiry: float = 60.0, **options: Any) -> "Iterator[WatchEvent]":
        """Keeps discovering and yields a WatchEvent for each peer that comes,
        changes or goes (zymwlan.watch.watch, with its options); leave the
        loop to stop."""
        from .watch import watch
        return watch(self, expiry, **options)

    def cancel_discovery(self) -> None:
        self._lib.call("ZymWlanDiscoverDevicesCancel", self.handle)

    def _cancel_discovery_and_wait(self, discovery: _Discovery) -> None:
        self._lib.status("ZymWlanDiscoverDevicesCancel", self.handle)
        if wait(discovery.done, CANCEL_WAIT_S):
            self._discovery_done()
        # Else the completion never came: the context stays registered, so a
        # late completion still finds its sink.

    def _discovery_done(self) -> None:
        _callbacks.unregister(self._discovery_key)
        self._discovery_key = 0

    # ---- IEs ----------------------------------------------------------------

    def ies(self, peer: Address, filters: Optional[Iterable[Tuple[int, int]]] = None,
            with_device_list: bool = False) -> List[Ie]:
        """The IEs the adapter holds for `peer` that match (element id,
        frame mask) filters; by default every vendor-specific IE, of every
        frame kind (every_ie_filters(221)).  With `with_device_list` the
        peer's record blocks come first (element id 1, frame masks 1 and 2),
        for a filter with element id 1."""
        wanted = every_ie_filters(VENDOR_SPECIFIC) if filters is None else list(filters)
        if len(wanted) > MAX_IE_FILTERS:
            raise ValueError(f"at most {MAX_IE_FILTERS} filters are used, {len(wanted)} given")
        array = (r.IeFilter * max(1, len(wanted)))(*[r.IeFilter(e, m) for e, m in wanted])
        address = (c_uint8 * 6)(*parse_address(peer))
        device_list = c_void_p()
        if with_device_list:
            self._lib.call("ZymWlanCreateDiscoveredDeviceList", self.handle, 0,
                           byref(device_list))
        try:
            params = r.IeListParams(size=sizeof(r.IeListParams), filters=array,
                                    filterCount=len(wanted),
                                    peerAddress=ctypes.cast(address, r.u8p),
                                    deviceList=device_list)
            ie_list = c_void_p()
            self._lib.call("ZymWlanCreateIeInfoList", self.handle, byref(params), byref(ie_list))
            try:
                return self._copy_ies(ie_list)
            finally:
                self._lib.status("ZymWlanDestroyIeInfoList", ie_list)
        finally:
            if device_list:
                self._lib.status("ZymWlanDestroyDiscoveredDeviceList", device_list)

    def _copy_ies(self, ie_list: c_void_p) -> List[Ie]:
        ies = []
        entry = r.IeEntry()
        while True:
            entry.size = sizeof(entry)
            status = self._lib.call("ZymWlanGetIeInfoListEnum", ie_list, byref(entry), len(ies),
                                    allow=(Status.BUFFER_TOO_SMALL,))
            if status == Status.BUFFER_TOO_SMALL:
                return ies
            ies.append(Ie(entry.elementId, entry.frameMask, bytes_at(entry.data, entry.dataLength)))

    def update_vendor_ies(self, add: Sequence[VendorIe] = (),
                          delete: Sequence[VendorIe] = ()) -> None:
        """Removes `delete` and adds `add` to the adapter's own frames, in one write."""
        keep: list = []
        deletes, adds = self._vendor_records(delete, keep), self._vendor_records(add, keep)
        self._lib.call("ZymWlanUpdateVndrIes", self.handle, deletes, len(delete), adds, len(add))

    @staticmethod
    def _vendor_records(ies: Sequence[VendorIe], keep: list) -> Optional[ctypes.Array]:
        if not ies:
            return None
        records = (r.VendorIeRecord * len(ies))()
        for record, ie in zip(records, ies):
            if len(ie.oui) != 3:
                raise ValueError(f"an OUI has 3 bytes, {ie.oui!r} has {len(ie.oui)}")
            record.ieClass, record.frameFlags = ie.ie_class, ie.frame_flags
            record.oui[:] = list(ie.oui)
            if ie.data:
                data = (c_uint8 * len(ie.data))(*ie.data)
                keep.append(data)
                record.data, record.dataLength = ctypes.cast(data, r.u8p), len(ie.data)
        return records

    # ---- signal strength ----------------------------------------------------

    def rssi(self, peer: Address) -> int:
        """The peer's signal strength as the driver reports it (dBm)."""
        address = (c_uint8 * 6)(*parse_address(peer))
        value = c_int32()
        self._lib.call("ZymWlanGetRssi", self.handle, address, byref(value))
        return value.value

    # ---- retry settings -------------------------------------------------------

    def retry_limits(self, access_category: int) -> RetryLimits:
        info = r.FrameRetryInfo(size=sizeof(r.FrameRetryInfo))
        self._lib.call("ZymWlanApiGetFrameRetryInfo", self.handle, access_category, byref(info))
        return RetryLimits(info.retryLimit1, info.retryLimit2)

    def set_retry_limit(self, access_category: int, limit: int) -> None:
        """Sets both retry limits of the access category to `limit` (0 to 255)."""
        info = r.FrameRetryInfo(sizeof(r.FrameRetryInfo), limit, limit)
        self._lib.call("ZymWlanApiSetFrameRetryInfo", self.handle, access_category, byref(info))

    def save_retry(self, access_category: int) -> bytes:
        """The access category's retry settings as a restore blob."""
        blob = (c_uint8 * MAX_RESTORE_BLOB_SIZE)()
        size = c_uint32(len(blob))
        self._lib.call("ZymWlanApiGetFrameRetryRestoreBlob", self.handle, access_category,
                       blob, byref(size))
        return bytes(blob[:size.value])

    def restore_retry(self, access_category: int, blob: bytes) -> None:
        data = (c_uint8 * max(1, len(blob)))(*blob)
        self._lib.call("ZymWlanApiSetFrameRetryRestoreBlob", self.handle, access_category,
                       data, len(blob))

    @contextlib.contextmanager
    def retry_kept(self, access_category: int) -> Iterator[None]:
        """Saves the access category's retry settings and restores them on the way out."""
        blob = self.save_retry(access_category)
        try:
            yield
        finally:
            self.restore_retry(access_category, blob)

    # ---- received frames ------------------------------------------------------

    def frames(self, maxsize: int = 1024, timeout: Optional[float] = None) -> FrameStream:
        """A stream of received frames (see FrameStream); use it with `with`."""
        if self._frames is not None:
            raise ValueError("a frame stream is already open on this adapter")
        return FrameStream(self, maxsize, timeout)

    # The library keeps one frame callback per handle: one stream holds it
    # from its open to its close, and only that stream's close clears it.
    def _register_frames(self, stream: FrameStream) -> None:
        if self._frames is not None:
            raise ValueError("a frame stream is already open on this adapter")
        self._lib.call("RegisterForFrameRxNotifications", self.handle,
                       _callbacks.FRAME_CALLBACK, stream._key)
        self._frames = stream

    def _unregister_frames(self, stream: FrameStream) -> None:
        if self._frames is not stream:
            return
        self._frames = None
        if self._handle is not None:
            self._lib.call("RegisterForFrameRxNotifications", self._handle,
                           r.FrameRxCallback(), None)
