#!/usr/bin/env python3
"""The SDK's Lua dissector on a recording made here byte by byte: device-list
replies and IE replies of the driver and the service, each well formed or with
one length that runs past its bound (or exactly to it), read back with tshark.

    check_dissector.py DISSECTOR [--keep FILE]

Exit 77 (skipped) without tshark."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# --- pcapng and the dialogue records (docs/recording.md) ---------------------


def block(kind, body):
    body += b"\0" * (-len(body) % 4)
    length = 12 + len(body)
    return struct.pack("<II", kind, length) + body + struct.pack("<I", length)


def recording(records):
    out = block(0x0A0D0D0A, struct.pack("<IHHq", 0x1A2B3C4D, 1, 0, -1))
    out += block(1, struct.pack("<HHI", 105, 0, 0))
    out += block(1, struct.pack("<HHI", 147, 0, 0))
    for number, record in enumerate(records, 1):
        data = struct.pack("<BBHIII", 1, 1, 16, number, 7, len(record)) + record
        out += block(6, struct.pack("<IIIII", 1, 0, number, len(data), len(data)) + data)
    return out


GUID = bytes.fromhex("40fc296b47ca6710b31d00dd010662da")
DRIVER, SERVICE = 1, 0


def control(kind, request, size, result, returned, reply):
    """A WlanIhvControl record: one buffer of `size` bytes as in and out
    buffer, each recorded without its trailing zeros."""
    request, reply = request.rstrip(b"\0"), reply.rstrip(b"\0")
    return GUID + struct.pack("<7I", kind, size, size, result, returned, len(request),
                              len(reply)) + request + reply


# --- the driver's device list and the service's IE info reply ----------------

DEVICE_LIST = 0x0E050106


def command_header(code):
    return struct.pack("<7I", 0xFFFEDA3F, 0, 0xABADCEDE, 24, code, 1, 0)


def device_list(records, records_length=None, returned=None, room=0):
    """The device list command answered with `records` (bytes), their length
    word `records_length` (default: theirs) and `returned` (default: all)."""
    body = struct.pack("<III", 0, len(records) if records_length is None else records_length, 2)
    body += records
    reply = command_header(DEVICE_LIST) + body
    size = len(reply) + room
    return control(DRIVER, command_header(DEVICE_LIST) + b"\0" * (size - 28), size, 0,
                   len(reply) if returned is None else returned, reply)


def device(address, word, block1, block2, lengths=None, offsets=None):
    """A device record; `lengths` and `offsets` replace what its blocks give."""
    b1, b2 = lengths or (len(block1), len(block2))
    o1, o2 = offsets or (96, 96 + len(block1))
    header = bytearray(96)
    header[16:22] = bytes.fromhex(address.replace(":", ""))
    struct.pack_into("<I", header, 36, word)
    struct.pack_into("<IIII", header, 76, o1, b1, o2, b2)
    return bytes(header) + block1 + block2


def ie_query(peer):
    return struct.pack("<II", 0, 16) + bytes.fromhex(peer.replace(":", "")) + b"\0\0"


def ie_reply(records, records_length=None, data_length=None, room=0, offered=None):
    """The IE fetch answered with `records`: the reply data's length word
    `data_length` and its records length word (defaults: what they hold); the
    request offers `offered` bytes (default: all the room)."""
    peer = "02:11:22:33:44:55"
    data = struct.pack("<IIII", 1, 3, len(records) if records_length is None else records_length,
                       0) + records
    size = 28 + len(data) + room
    header = struct.pack("<7I", 0x00181000, 0, 28, 0, 28, 16,
                         size - 28 if offered is None else offered)
    stated = len(data) if data_length is None else data_length
    reply = header[:24] + struct.pack("<I", stated) + data
    return control(SERVICE, header + ie_query(peer) + b"\0" * (size - 44), size, 0, 28 + len(data),
                   reply)


def service_reply(size, recorded=True):
    """A service exchange of a `size`-byte buffer answered with no data."""
    request = struct.pack("<6I", 0x00181000, 0, 28, 0, 28, 16)
    return control(SERVICE, request, size, 0, size, request if recorded else b"")


def ie(element_id, data, frame_mask=1, length=None, offset=14, data_length=None, pad=4):
    """An IE record padded to `pad` bytes; `length`, `offset` and
    `data_length` replace what its data give."""
    padded = (14 + len(data) + pad - 1) // pad * pad
    record_length = padded if length is None else length
    stated = len(data) if data_length is None else data_length
    out = struct.pack("<IHBBIBB", record_length, frame_mask, element_id, 0, stated, offset, 0)
    out += data
    return out + b"\0" * (padded - len(out))


# --- the cases ---------------------------------------------------------------

A, B = "02:11:22:33:44:55", "02:aa:bb:cc:dd:03"
P2P_ATTRS = bytes.fromhex("0202002500" "0d1c00" "021122334455" "0188" "000a0050f2040005" "00"
                          "10110007") + b"Phone-A"
WPS_ATTRS = bytes.fromhex("104a000110" "10110007") + b"Phone-A"
RECORD_A = device(A, 392, P2P_ATTRS, WPS_ATTRS)
# Nothing but its address: the recording leaves out all it holds after that.
RECORD_B = device(B, 0, b"", b"")
P2P_IE = ie(221, bytes.fromhex("506f9a09") + P2P_ATTRS)
RATES_IE = ie(1, bytes.fromhex("8c129824b048606c"), frame_mask=3)
WPS_IE = ie(221, bytes.fromhex("0050f204") + WPS_ATTRS)
EMPTY_IE = ie(0, b"", pad=1)  # 14 bytes: a record is read while 14 remain
FOUR = bytes.fromhex("01020304")  # 20 bytes as a record, data to 18 at most

# (name, record, what each field must show: a list of its values)
CASES = [
    ("a device list", device_list(RECORD_A + RECORD_B),
     {"device.address": [A, B], "device.word": ["0x00000188", "0x00000000"],
      "device.block2_offset": ["132", "96"], "wifi_p2p.dev_info.dev_name": ["Phone-A"],
      "expert": []}),
    ("records length one past the reply", device_list(RECORD_A, records_length=len(RECORD_A) + 1),
     {"device.address": [A], "expert": ["records length 149 runs past the 148 bytes of"
                                            " records in the reply"]}),
    ("bytes returned one past the room",
     device_list(RECORD_A, returned=28 + 12 + len(RECORD_A) + 1),
     {"device.address": [A], "expert": ["189 bytes returned run past the 188 bytes of room"]}),
    ("room beyond the bytes returned", device_list(RECORD_A + RECORD_B, room=8),
     {"device.address": [A, B], "expert": []}),
    ("bytes returned one short of the records",
     device_list(RECORD_A + RECORD_B, returned=28 + 12 + len(RECORD_A) + 95, room=1),
     {"device.address": [A], "expert": [
         "records length 244 runs past the 243 bytes of records in the reply",
         "Fewer bytes than a record after the last"]}),
    ("a device list reply of its header alone", device_list(b""),
     {"device_list.records_length": ["0"], "expert": []}),
    ("a device list reply one short of its header", device_list(b"", returned=39),
     {"device_list.records_length": [], "expert": []}),
    ("a device list read that returned nothing",
     control(DRIVER, command_header(DEVICE_LIST), 28, 0, 0, b""),
     {"device_list.records_length": [], "expert": []}),
    ("a device record one past the records",
     device_list(device(A, 392, P2P_ATTRS, WPS_ATTRS, lengths=(36, 17))),
     {"device.address": [A], "device.length": ["149"], "device.block1": [],
      "expert": ["record of 149 bytes runs past the 148 bytes of records left"]}),
    ("a block one past its record",
     device_list(device(A, 392, P2P_ATTRS, WPS_ATTRS, offsets=(96, 133))),
     {"device.address": [A], "device.block1": [],
      "expert": ["block of 16 bytes at 133 lies outside the record of 148 bytes"]}),
    ("95 bytes after a device record", device_list(RECORD_A + b"\1" * 95),
     {"device.address": [A], "expert": ["Fewer bytes than a record after the last"]}),
    ("an IE reply", ie_reply(P2P_IE + RATES_IE + WPS_IE + EMPTY_IE),
     {"ie.id": ["221", "1", "221", "0"], "ie.frame_mask": ["0x0001", "0x0003", "0x0001", "0x0001"],
      "ie.length": ["40", "8", "20", "0"], "ie.oui": ["50:6f:9a", "00:50:f2"],
      "ie.vendor_type": ["9", "4"], "wifi_p2p.dev_info.dev_name": ["Phone-A"],
      "expert": []}),
    ("vendor IEs of 4, 3 and 2 bytes", ie_reply(ie(221, bytes.fromhex("0050f204")) +
                                              ie(221, bytes.fromhex("0050f2")) +
                                              ie(221, bytes.fromhex("0050"))),
     {"ie.id": ["221"] * 3, "ie.oui": ["00:50:f2"] * 2, "ie.vendor_type": ["4"], "expert": []}),
    ("a service reply buffer of its header alone", service_reply(28),
     {"ie_reply.length": ["0"], "expert": []}),
    ("a service reply buffer one short of its header", service_reply(27),
     {"ie_reply.length": [], "expert": []}),
    ("a service reply with nothing recorded", service_reply(28, recorded=False),
     {"ie_reply.length": ["0"], "expert": []}),
    ("a service reply buffer of the largest size", service_reply(16 << 20),
     {"ie_reply.length": ["0"], "expert": []}),
    ("a service reply buffer one past the largest size", service_reply((16 << 20) + 1),
     {"ie_reply.length": [], "expert": ["room of 16777217 bytes is more than the library offers"]}),
    ("an IE reply of its header alone", ie_reply(b""),
     {"ie_reply.records_length": ["0"], "expert": []}),
    ("an IE reply one short of its header", ie_reply(b"", data_length=15),
     {"ie_reply.records_length": [], "expert": []}),
    ("a size probe answered with success", ie_reply(RATES_IE, offered=0),
     {"ie_reply.length": ["40"], "ie_reply.records_length": []}),
    ("reply data to what was offered, in more room", ie_reply(RATES_IE, room=4, offered=40),
     {"ie.id": ["1"]}),
    ("reply data one past what was offered", ie_reply(RATES_IE, room=4, offered=39),
     {"ie.id": [], "expert": ["reply data of 40 bytes run past the room: 39 bytes offered, 44 in"
                              " the buffer"]}),
    ("reply data one past the buffer, more offered",
     ie_reply(RATES_IE, data_length=16 + len(RATES_IE) + 1, offered=41),
     {"ie.id": [], "expert": ["reply data of 41 bytes run past the room: 41 bytes offered, 40 in"
                              " the buffer"]}),
    ("records length one past the IE reply", ie_reply(RATES_IE, records_length=len(RATES_IE) + 1),
     {"ie.id": ["1"], "expert": ["records length 25 runs past the 24 bytes of records in"
                                     " the reply"]}),
    ("an IE record one past the records", ie_reply(ie(1, FOUR, length=21)),
     {"ie.id": [], "ie.record_length": ["21"],
      "expert": ["record length 21 is not from 14 to the 20 bytes of records left"]}),
    ("an IE record shorter than its header", ie_reply(ie(1, FOUR, length=13)),
     {"ie.id": [], "expert": ["record length 13 is not from 14 to the 20 bytes of records left"]}),
    ("IE data one past the record", ie_reply(ie(1, FOUR, data_length=7)),
     {"ie.id": ["1"], "ie.data": [],
      "expert": ["7 bytes of data at 14 lie outside the record of 20 bytes"]}),
    ("IE data to the record's end", ie_reply(ie(1, FOUR, data_length=6)),
     {"ie.id": ["1"], "ie.data": ["010203040000"], "expert": []}),
    ("13 bytes after the IE records", ie_reply(RATES_IE + b"\1" * 13),
     {"ie.id": ["1"], "expert": ["Fewer bytes than a record after the last"]}),
    ("1 byte after the IE records", ie_reply(RATES_IE + b"\1"),
     {"ie.id": ["1"], "expert": ["Fewer bytes than a record after the last"]}),
]


def field_name(name):
    if name == "expert":
        return "_ws.expert.message"
    return name if name.startswith("wifi_") else "zymwlan." + name


def dissect(dissector, path, fields):
    """Each packet's values of `fields`, by packet number from 1."""
    command = ["tshark", "-n", "-X", "lua_script:" + dissector, "-r", path, "-T", "fields",
               "-E", "occurrence=a", "-E", "aggregator=|", "-e", "frame.number"]
    for name in fields:
        command += ["-e", field_name(name)]
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0 or "Lua" in run.stderr:
        raise SystemExit("tshark failed (%d): %s" % (run.returncode, run.stderr))
    rows = {}
    for line in run.stdout.splitlines():
        values = line.split("\t")
        rows[int(values[0])] = {name: [v for v in value.split("|") if v]
                                for name, value in zip(fields, values[1:])}
    return rows


def main():
    args = sys.argv[1:]
    if not args:
        raise SystemExit(__doc__)
    if not shutil.which("tshark"):
        print("check_dissector: no tshark; skipped")
        return 77
    # Every case is checked for expert information: a Lua error shows there.
    for _, _, expected in CASES:
        expected.setdefault("expert", [])
    fields = sorted({name for _, _, expected in CASES for name in expected})
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "replies.pcapng")
        with open(path, "wb") as f:
            f.write(recording([record for _, record, _ in CASES]))
        if "--keep" in args:
            shutil.copy(path, args[args.index("--keep") + 1])
        rows = dissect(args[0], path, fields)
    failed = 0
    for number, (name, _, expected) in enumerate(CASES, 1):
        got = rows.get(number, {})
        for field, values in expected.items():
            if got.get(field, []) != values:
                print("%s: %s is %r, expected %r" % (name, field, got.get(field), values))
                failed += 1
    print("check_dissector: %d cases, %s" % (len(CASES), "%d failed" % failed if failed else "ok"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
