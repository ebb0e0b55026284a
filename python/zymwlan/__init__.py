"""zymwlan: the Wi-Fi Direct functions of the ZYM wireless adapter, from Python.

    from zymwlan import Adapter
    with Adapter("{6B29FC40-CA47-1067-B31D-00DD010662DA}") as adapter:
        print(adapter.info().version)

The library (ZYMWLANAPI.dll, libzymwlanapi.so) is loaded at first use from
ZYMWLAN_LIBRARY, beside this package, or the system's search path.
"""
from .adapter import (AC_BACKGROUND, AC_BEST_EFFORT, AC_VIDEO, AC_VOICE, Adapter, AdapterInfo,
                      Ie, Peer, RetryLimits, VendorIe, every_ie_filters)
from .errors import DiscoveryTimeout, LibraryNotFoundError, Status, ZymWlanError, status_name
from .facts import ConfigMethods, DeviceCapability, GroupCapability, PeerFacts, decode_peer_facts
from .frames import Frame, FrameStream
from .watch import WatchEvent

__version__ = "1.0.0"

__all__ = [
    "AC_BACKGROUND", "AC_BEST_EFFORT", "AC_VIDEO", "AC_VOICE", "Adapter", "AdapterInfo",
    "ConfigMethods", "DeviceCapability", "DiscoveryTimeout", "Frame", "FrameStream",
    "GroupCapability", "Ie", "LibraryNotFoundError", "Peer", "PeerFacts", "RetryLimits", "Status",
    "VendorIe", "WatchEvent", "ZymWlanError", "decode_peer_facts", "every_ie_filters",
    "status_name",
]
