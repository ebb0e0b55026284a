"""Adapter.watch(): peers reported as they come, change and go.

The watch runs discoveries one after the other on the caller's thread and
yields an event for each change it sees; leaving the loop stops it.  While
the loop's body runs no discovery is pending."""
from __future__ import annotations

import dataclasses
import time
from dataclasses import dataclass
from typing import TYPE_CHECKING, Callable, Dict, Iterator, Optional, Tuple

from .errors import ZymWlanError
from .facts import PeerFacts

if TYPE_CHECKING:
    from .adapter import Adapter, Peer

ADDED, UPDATED, REMOVED = "added", "updated", "removed"
ENUMERATION_COMPLETED, DISCOVERY_FAILED = "enumeration-completed", "discovery-failed"


@dataclass(frozen=True)
class WatchEvent:
    """One change: `kind` is added, updated (`changes` names the PeerFacts
    fields that changed), removed (unseen for the expiry), enumeration-completed
    (after the first round) or discovery-failed (`error`, retried after
    `retry_in` seconds)."""
    kind: str
    peer: "Optional[Peer]" = None
    changes: Tuple[str, ...] = ()
    error: Optional[ZymWlanError] = None
    retry_in: float = 0.0


def fact_changes(before: PeerFacts, after: PeerFacts) -> Tuple[str, ...]:
    """The names of the facts that differ."""
    return tuple(f.name for f in dataclasses.fields(PeerFacts)
                 if getattr(before, f.name) != getattr(after, f.name))


def watch(adapter: "Adapter", expiry: float = 60.0, *, discovery_timeout: float = 30.0,
          first_retry: float = 1.0, max_retry: float = 30.0,
          clock: Callable[[], float] = time.monotonic) -> Iterator[WatchEvent]:
    """Keeps discovering on `adapter` (see the module).  A failed start is
    reported and retried after a delay that doubles up to `max_retry`; a peer
    unseen for `expiry` seconds of `clock` is removed."""
    known: Dict[str, Tuple["Peer", float]] = {}  # address: (peer, time seen)
    delay = max(first_retry, 0.001)
    enumerated = False
    while True:
        try:
            found = adapter.discover(timeout=discovery_timeout)
        except ZymWlanError as error:
            yield WatchEvent(DISCOVERY_FAILED, error=error, retry_in=delay)
            yield from _expire(known, clock(), expiry, ())
            time.sleep(delay)
            delay = min(delay * 2, max(max_retry, delay))
            continue
        delay = max(first_retry, 0.001)
        now = clock()
        for peer in found:
            before = known.get(peer.address)
            known[peer.address] = (peer, now)
            if before is None:
                yield WatchEvent(ADDED, peer)
            else:
                changes = fact_changes(before[0].facts, peer.facts)
                if changes:
                    yield WatchEvent(UPDATED, peer, changes)
        yield from _expire(known, now, expiry, {peer.address for peer in found})
        if not enumerated:
            enumerated = True
            yield WatchEvent(ENUMERATION_COMPLETED)


def _expire(known: Dict[str, Tuple["Peer", float]], now: float, expiry: float,
            this_round) -> Iterator[WatchEvent]:
    """Removes the peers unseen for `expiry`; one of this round never."""
    for address, (peer, seen) in list(known.items()):
        if address not in this_round and now - seen >= expiry:
            del known[address]
            yield WatchEvent(REMOVED, peer)
