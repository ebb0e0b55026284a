"""Device addresses: 6 bytes, written "02:00:5e:00:00:01"."""
from __future__ import annotations

from typing import Union

Address = Union[str, bytes, bytearray]


def parse(address: Address) -> bytes:
    """The 6 bytes of an address given as text ("02:00:5e:00:00:01",
    "02-00-5e-00-00-01", "02005e000001") or as bytes."""
    if isinstance(address, (bytes, bytearray)):
        raw = bytes(address)
    else:
        digits = address.replace(":", "").replace("-", "")
        try:
            raw = bytes.fromhex(digits)
        except ValueError:
            raise ValueError(f"not a device address: {address!r}") from None
    if len(raw) != 6:
        raise ValueError(f"a device address has 6 bytes, {address!r} has {len(raw)}")
    return raw


def format(raw: bytes) -> str:
    return ":".join(f"{b:02x}" for b in raw)
