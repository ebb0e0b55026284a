#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from
the byte layouts the library reads: event messages, device records, device
list replies, discovery completion data, IE info replies and vendor IEs.
Run it again after changing a layout or a target's input format; the files
are committed."""
import gzip
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def le32(*values):
    return b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in values)


def le16(v):
    return struct.pack("<H", v)


def be32(v):
    return struct.pack(">I", v)


ADDRESS = bytes.fromhex("021122334455")
OTHER = bytes.fromhex("02aabbccdd01")


# ---- driver records -------------------------------------------------------

def device_record(address, word=0x188, block1=b"", block2=b"", offsets=None, lengths=None):
    """96-byte header (address at 16, word at 36, block offsets/lengths at
    76..91), then the two blocks."""
    off1, off2 = offsets or (96, 96 + len(block1))
    len1, len2 = lengths or (len(block1), len(block2))
    header = bytearray(96)
    header[16:22] = address
    header[36:40] = le32(word)
    header[76:92] = le32(off1, len1, off2, len2)
    return bytes(header) + block1 + block2


BLOCK1 = bytes.fromhex("020200250d1b00021122334455018800070050686f6e652d41")
BLOCK2 = bytes.fromhex("104a0001101044000102101100075068 6f6e652d41".replace(" ", ""))
TWO_RECORDS = device_record(ADDRESS, 392, BLOCK1, BLOCK2) + \
    device_record(OTHER, 264, bytes.fromhex("0202002100"), bytes.fromhex("1011000654616273"))


def device_list_reply(records, length=None):
    return le32(0, len(records) if length is None else length, 0) + records


def completion(records, result=0, count=None, offset=24, length=None):
    """Discovery completion data after the nested code."""
    if count is None:
        count = 0 if not records else 2
    return le32(0, result, count, 0, offset, len(records) if length is None else length) + records


def event_message(code, data, length=None, address=ADDRESS):
    """Notification data: 8-byte prefix, 48-byte big-endian header, data."""
    header = bytearray(48)
    header[4:8] = be32(code)
    header[20:24] = be32(len(data) if length is None else length)
    header[24:30] = address
    return bytes(8) + bytes(header) + data


def frame_event(frame):
    return event_message(72, bytes(40) + frame)


def nested_event(nested, data):
    return event_message(94, le32(nested) + data)


PROBE_REQUEST = bytes.fromhex(
    "4000" "0000" "ffffffffffff" "02aabbccdd01" "ffffffffffff" "1000"
    "00074449524543542d" "01088c129824b048606c" "dd08506f9a0902020021")


def ie_record(element, mask, data, pad=0, offset=14, length=None):
    size = 14 + len(data) + pad if length is None else length
    return le32(size) + le16(mask) + bytes([element, 0]) + le32(len(data)) + \
        bytes([offset, 0]) + data + bytes(pad)


def ie_reply(records, length=None):
    return le32(1, 0, len(records) if length is None else length, 0) + records


SCENARIO_IES = ie_record(221, 1, bytes.fromhex("506f9a0902020025000d"), 2) + \
    ie_record(221, 2, bytes.fromhex("506f9a090d1b00021122334455"), 3) + \
    ie_record(1, 3, bytes.fromhex("8c129824b048606c"), 2)


# ---- target inputs --------------------------------------------------------

def notification_seeds():
    done = completion(TWO_RECORDS)
    return {
        "frame-probe-request": b"\0\0" + frame_event(PROBE_REQUEST),
        "frame-41-bytes": b"\0\0" + event_message(72, bytes(41)),
        "frame-40-bytes": b"\0\0" + event_message(72, bytes(40)),
        "completion-two-peers": b"\0\0" + nested_event(0x40030013, done),
        "completion-empty": b"\0\0" + nested_event(0x40030013, completion(b"")),
        "nested-other-code": b"\0\0" + nested_event(0x40030014, done),
        "nested-3-bytes": b"\0\0" + event_message(94, b"\x13\x00\x03"),
        "header-only": b"\0\0" + event_message(72, b""),
        "header-55-bytes": b"\0\0" + event_message(72, b"")[:55],
        "length-past-end": b"\0\0" + event_message(72, bytes(8), length=9),
        "event-61": b"\0\0" + event_message(61, bytes(20)),
        "other-source": b"\x01\x07" + frame_event(PROBE_REQUEST),
        "other-interface": b"\x02\x0f" + nested_event(0x40030013, done),
    }


def device_list_seeds():
    def entry(order, mode, body):
        return bytes([len(order)]) + bytes(order) + bytes([mode]) + body
    zero_blocks = device_record(ADDRESS, 1) + device_record(OTHER, 2)
    return {
        "two-records": entry([0, 1, 2], 0, TWO_RECORDS),
        "repeat-and-rewind": entry([2, 2, 5, 0, 1, 1, 0], 0, TWO_RECORDS * 2),
        "zero-length-blocks": entry([1, 0], 0, zero_blocks),
        "short-records": entry([0], 0, bytes(95)),
        "record-past-end": entry([0, 1], 0, TWO_RECORDS[:-1]),
        "block-outside-record": entry([0], 0, device_record(ADDRESS, 0, b"ab", b"", (200, 98))),
        "length-beyond-reply": entry([0, 3], 1, device_list_reply(TWO_RECORDS, 4096)),
        "reply-shorter-than-header": entry([0], 1, le32(0, 96)),
        "largest-indexes": entry([0xFF, 0xF0, 0], 0, TWO_RECORDS),
    }


def completion_seeds():
    done = completion(TWO_RECORDS)
    return {
        "two-peers": b"\0" + done,
        "two-peers-cancelled": b"\1" + done,
        "two-peers-by-driver": b"\2" + done,
        "cancelled-by-driver": b"\3" + done,
        "23-bytes": b"\0" + done[:23],
        "result-1": b"\0" + completion(TWO_RECORDS, result=1),
        "count-0": b"\0" + completion(TWO_RECORDS, count=0),
        "records-past-end": b"\0" + completion(TWO_RECORDS, length=len(TWO_RECORDS) + 1),
        "records-offset-wraps": b"\0" + completion(TWO_RECORDS, offset=0xFFFFFFF0, length=0x20),
        "records-in-header": b"\0" + completion(b"", count=1, offset=0, length=24),
    }


def ie_seeds():
    def entry(filters, flags, devices, reply):
        return bytes([len(filters)]) + b"".join(bytes([i]) + le16(m) for i, m in filters) + \
            bytes([flags]) + le16(len(devices)) + devices + reply
    spent = ie_record(7, 1, b"a") + ie_record(7, 3, b"bb") + ie_record(7, 1, b"c")
    return {
        "scenario-peer": entry([(221, 3), (1, 3)], 0, b"", ie_reply(SCENARIO_IES)),
        "peer-in-device-list": entry([(1, 3), (221, 0xFFFF)], 3, TWO_RECORDS, ie_reply(SCENARIO_IES)),
        "block2-only": entry([(1, 2)], 3, TWO_RECORDS, ie_reply(SCENARIO_IES)),
        "peer-not-in-list": entry([(1, 3)], 1, TWO_RECORDS[len(TWO_RECORDS) // 2:], ie_reply(SCENARIO_IES)),
        "bits-spent": entry([(7, 3)], 0, b"", ie_reply(spent)),
        "two-filters-same-id": entry([(7, 1), (7, 1)], 0, b"", ie_reply(spent)),
        "no-filters": entry([], 7, TWO_RECORDS, ie_reply(SCENARIO_IES)),
        "twenty-filters": entry([(i, 0xFFFF) for i in range(20)], 0, b"", ie_reply(SCENARIO_IES)),
        "records-length-13": entry([(221, 3)], 0, b"", ie_reply(SCENARIO_IES, 13)),
        "records-length-beyond-reply": entry([(221, 3)], 0, b"", ie_reply(SCENARIO_IES, 4096)),
        "record-length-0": entry([(221, 3)], 0, b"", ie_reply(ie_record(221, 1, b"x", length=0))),
        "data-outside-record": entry([(221, 3)], 0, b"", ie_reply(ie_record(221, 1, b"xy", offset=250))),
        "reply-header-only": entry([(221, 3)], 0, b"", ie_reply(b"")),
        "reply-8-bytes": entry([(221, 3)], 0, b"", le32(1, 0)),
    }


def vendor_ie_seeds():
    def ie(cls, flags, data, oui=b"\x00\x50\xf2", swap=0):
        return bytes([cls]) + le16(flags) + oui + bytes([len(data) & 0xFF, swap]) + data
    def entry(deletes, adds, del_flags=0, add_flags=0):
        return bytes([len(deletes) | del_flags, len(adds) | add_flags]) + b"".join(deletes) + b"".join(adds)
    return {
        "add-one": entry([], [ie(1, 3, b"\x01\x02")]),
        "both-empty": entry([], []),
        "class1-all-flags": entry([], [ie(1, 0x3F, b"\x01")]),
        "class1-flag-8": entry([], [ie(1, 8, b"\x01")]),
        "class2-all-flags": entry([ie(2, 0x1FF, b"\x09")], []),
        "class2-flag-200": entry([], [ie(2, 0x200, b"\x09")]),
        "class-0": entry([], [ie(0, 3, b"\x01")]),
        "class-3": entry([], [ie(3, 3, b"\x01")]),
        "data-252": entry([], [ie(1, 1, bytes(range(252)))]),
        "data-253": entry([], [ie(1, 1, bytes(253))]),
        "no-data": entry([], [ie(1, 1, b"")]),
        "pointer-without-length": entry([], [ie(1, 1, b"", swap=1)]),
        "length-without-pointer": entry([], [ie(1, 1, b"\x01\x02", swap=1)]),
        "both-lists-invalid": entry([ie(0, 1, b"\x01")], [ie(1, 8, b"\x01")]),
        "value-530-bytes": entry([], [ie(1, 1, bytes(252)), ie(2, 1, bytes(252))]),
        "value-486-bytes": entry([ie(2, 4, bytes(200))], [ie(1, 1, bytes(252))]),
        "no-delete-array": entry([ie(1, 1, b"\x01")], [], del_flags=0x80),
        "five-each": entry([ie(1, 1 << (i % 6), bytes([i]) * i) for i in range(5)],
                           [ie(2, 1 << i, bytes([i]) * 9) for i in range(5)]),
    }


def decode_c_seeds():
    """fuzz_decode's frames as one frame source (count byte 0, kind byte 0),
    and each also cut in two as element bodies of id 221 (kind byte 0x82)."""
    directory = os.path.join(HERE, "corpus", "fuzz_decode")
    seeds = {}
    for name in sorted(os.listdir(directory)):
        with open(os.path.join(directory, name), "rb") as f:
            data = f.read()
        seeds["frame-" + name] = b"\x00\x00" + data
        seeds["elements-" + name] = b"\x01\x01\x01" + data
    return seeds


def capture_seeds():
    frame = bytes.fromhex("40000000ffffffffffff02aabbccdd01ffffffffffff0000") + bytes.fromhex("000744495245435421")

    def pcap(link=105, big=False, nanos=False):
        o = ">" if big else "<"
        head = struct.pack(o + "IHHiIII", 0xA1B23C4D if nanos else 0xA1B2C3D4, 2, 4, 0, 0, 65535, link)
        return head + struct.pack(o + "IIII", 1, 2, len(frame), len(frame)) + frame

    def block(o, kind, body):
        return struct.pack(o + "II", kind, 12 + len(body)) + body + struct.pack(o + "I", 12 + len(body))

    def pad(b):
        return b + bytes(-len(b) % 4)

    def pcapng(big=False, link=105, data=frame, comment=b"peer 02:aa:bb:cc:dd:01, frame kind 16",
               tsresol=9, tsoffset=None):
        o = ">" if big else "<"
        shb = block(o, 0x0A0D0D0A, struct.pack(o + "IHHq", 0x1A2B3C4D, 1, 0, -1))
        options = struct.pack(o + "HHB3x", 9, 1, tsresol)
        if tsoffset is not None:
            options += struct.pack(o + "HHq", 14, 8, tsoffset)
        idb = block(o, 1, struct.pack(o + "HHI", link, 0, 0) + options + bytes(4))
        epb = block(o, 6, struct.pack(o + "IIIII", 0, 1, 2, len(data), len(data)) + pad(data) +
                    struct.pack(o + "HH", 1, len(comment)) + pad(comment) + bytes(4))
        spb = block(o, 3, struct.pack(o + "I", len(data)) + pad(data))
        return shb + idb + epb + spb

    radiotap = struct.pack("<BBHI", 0, 0, 24, 0x2F) + bytes(8) + bytes([0x10, 2]) + \
        struct.pack("<HHbB", 2437, 0xA0, -48, 0) + frame + bytes(4)
    return {
        "pcap-le": pcap(), "pcap-be-ns": pcap(big=True, nanos=True), "pcapng-le": pcapng(),
        "pcapng-be": pcapng(big=True), "pcapng-radiotap": pcapng(link=127, data=radiotap),
        "pcapng-two-sections": pcapng() + pcapng(big=True),
        # time offsets whose nanoseconds pass int64 either way, and 2^-64 s ticks
        "pcapng-tsoffset-past-int64": pcapng(tsoffset=9_300_000_000),
        "pcapng-tsoffset-below-int64": pcapng(big=True, tsoffset=-9_300_000_000),
        "pcapng-tsresol-2-64": pcapng(tsresol=0x80 | 64, tsoffset=1 << 62),
        # gzip-compressed, in one member and in two
        "pcap-le.gz": gzip.compress(pcap(), mtime=0),
        "pcapng-two-members.gz": gzip.compress(pcapng(), mtime=0) + gzip.compress(pcapng(big=True), mtime=0),
    }


TARGETS = {
    "fuzz_notification": notification_seeds,
    "fuzz_device_list": device_list_seeds,
    "fuzz_discovery_completion": completion_seeds,
    "fuzz_ie_reply": ie_seeds,
    "fuzz_vendor_ie": vendor_ie_seeds,
    "fuzz_decode_c": decode_c_seeds,
    "fuzz_capture_reader": capture_seeds,
}


def main():
    for target, seeds in TARGETS.items():
        if not os.path.exists(os.path.join(HERE, target + ".cpp")):
            continue
        directory = os.path.join(HERE, "corpus", target)
        if os.path.isdir(directory):
            for name in os.listdir(directory):
                if name.startswith("seed-"):
                    os.remove(os.path.join(directory, name))
        os.makedirs(directory, exist_ok=True)
        for name, data in seeds().items():
            with open(os.path.join(directory, "seed-" + name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
