-- Wireshark dissector for the driver dialogue of a zymwlanapi recording
-- (pcapng interface 1, link type USER0 = 147; docs/recording.md).
--   wireshark -X lua_script:zymwlan_dialogue.lua recording.pcapng
--   tshark -X lua_script:zymwlan_dialogue.lua -r recording.pcapng -V
-- or copy it into Wireshark's personal plugins folder.

local proto = Proto("zymwlan", "zymwlanapi driver dialogue")

local kinds = {
    [1] = "WlanIhvControl", [2] = "notification", [3] = "WlanOpenHandle",
    [4] = "SetupDiGetClassDevs", [5] = "SetupDiEnumDeviceInfo",
    [6] = "SetupDiGetDeviceProperty", [7] = "GetAdaptersAddresses", [8] = "records dropped",
}
-- The record header and the WlanIhvControl body: byte offsets, and each one's size.
local header = {
    version = 0, kind = 1, header_length = 2, sequence = 4, thread = 8, body_length = 12,
    size = 16,
}
local control = {
    guid = 0, type = 16, in_size = 20, out_size = 24, result = 28, returned = 32,
    request_length = 36, reply_length = 40, size = 44,
}
local control_types = { [0] = "service", [1] = "driver" }
local DEVICE_LIST = 0x0E050106
local commands = {
    [0x0E050105] = "discovery start", [DEVICE_LIST] = "device list",
    [0x0E050112] = "discovery cancel", [0xFFE4149F] = "rssi",
}
local events = { [72] = "frame received", [94] = "nested event" }
local DIRECTION_SET, DIRECTION_GET = 0xFFFEDA3E, 0xFFFEDA3F
local MARKER, VARIABLE_GET, VARIABLE_SET = 0xABADCEDE, 0xFFE41526, 0xFFE41527
local SERVICE_REQUEST = 0x00181000
-- A recorded buffer larger than this is no recording of the library's.
local limits = { max_exchange = 16777216 }

-- The replies read here, as the library reads them: byte offsets, and each
-- one's size.  A command's reply follows its envelope; the device list
-- reply holds device records, each a header and its two blocks.  A service
-- reply's data follow its header, their length in it; the IE info reply
-- holds IE records.
local command_envelope = { size = 28 }
local device_list = { records_length = 4, records = 12 }
local device_record = { address = 16, word = 36, block1 = 76, block2 = 84, size = 96 }
local service_envelope = { data_length = 24, size = 28 }
local ie_reply = { records_length = 8, records = 16 }
local ie_record = {
    length = 0, frame_mask = 4, element_id = 6, data_length = 8, data_offset = 12, size = 14,
}
-- Block 1 holds P2P attributes and block 2 WPS attributes, as the decoder reads them.
local WFA_OUI, WFA_P2P = 0x506F9A, 9

local f = proto.fields
f.version = ProtoField.uint8("zymwlan.version", "Format version")
f.kind = ProtoField.uint8("zymwlan.kind", "Kind", base.DEC, kinds)
f.header_length = ProtoField.uint16("zymwlan.header_length", "Header length")
f.sequence = ProtoField.uint32("zymwlan.sequence", "Record number")
f.thread = ProtoField.uint32("zymwlan.thread", "Thread id")
f.body_length = ProtoField.uint32("zymwlan.body_length", "Body length")
-- A GUID is recorded in its in-memory layout: added little-endian, it shows
-- as Windows writes it ({6B29FC40-CA47-...} reads 6b29fc40-ca47-...).
f.interface = ProtoField.guid("zymwlan.interface", "Interface GUID")
f.type = ProtoField.uint32("zymwlan.type", "Control type", base.DEC, control_types)
f.in_size = ProtoField.uint32("zymwlan.in_size", "Request length")
f.out_size = ProtoField.uint32("zymwlan.out_size", "Room offered")
f.result = ProtoField.uint32("zymwlan.result", "Result (Windows error)")
f.returned = ProtoField.uint32("zymwlan.returned", "Bytes returned")
f.request_recorded = ProtoField.uint32("zymwlan.request_recorded", "Request bytes recorded")
f.reply_recorded = ProtoField.uint32("zymwlan.reply_recorded", "Reply bytes recorded")
f.request = ProtoField.bytes("zymwlan.request", "Request")
f.reply = ProtoField.bytes("zymwlan.reply", "Reply")
f.direction = ProtoField.string("zymwlan.direction", "Direction")
f.name = ProtoField.string("zymwlan.name", "Request name")
f.command = ProtoField.uint32("zymwlan.command", "Command", base.HEX, commands)
f.variable = ProtoField.string("zymwlan.variable", "Variable")
f.peer = ProtoField.ether("zymwlan.peer", "Peer address")
f.source = ProtoField.uint32("zymwlan.source", "Notification source", base.HEX)
f.code = ProtoField.uint32("zymwlan.code", "Notification code")
f.data_size = ProtoField.uint32("zymwlan.data_size", "Data size")
f.data = ProtoField.bytes("zymwlan.data", "Data")
f.event = ProtoField.uint32("zymwlan.event", "Driver event", base.DEC, events)
f.word = ProtoField.uint32("zymwlan.word", "Value")
f.ok = ProtoField.bool("zymwlan.ok", "Succeeded")
f.last_error = ProtoField.uint32("zymwlan.last_error", "Last error")
f.dropped = ProtoField.uint64("zymwlan.dropped", "Records dropped so far")
f.device_list = ProtoField.none("zymwlan.device_list", "Device list reply")
f.device_list_length = ProtoField.uint32("zymwlan.device_list.records_length", "Records length")
f.device = ProtoField.none("zymwlan.device", "Device record")
f.device_address = ProtoField.ether("zymwlan.device.address", "Device address")
f.device_word = ProtoField.uint32("zymwlan.device.word", "Device word", base.HEX)
f.block1_offset = ProtoField.uint32("zymwlan.device.block1_offset", "Block 1 offset")
f.block1_length = ProtoField.uint32("zymwlan.device.block1_length", "Block 1 length")
f.block2_offset = ProtoField.uint32("zymwlan.device.block2_offset", "Block 2 offset")
f.block2_length = ProtoField.uint32("zymwlan.device.block2_length", "Block 2 length")
f.device_length = ProtoField.uint32("zymwlan.device.length", "Record length")
f.block1 = ProtoField.bytes("zymwlan.device.block1", "Block 1 (P2P attributes)")
f.block2 = ProtoField.bytes("zymwlan.device.block2", "Block 2 (WPS attributes)")
f.ie_reply = ProtoField.none("zymwlan.ie_reply", "IE info reply")
f.ie_reply_length = ProtoField.uint32("zymwlan.ie_reply.length", "Reply data length")
f.ie_records_length = ProtoField.uint32("zymwlan.ie_reply.records_length", "Records length")
f.ie = ProtoField.none("zymwlan.ie", "IE record")
f.ie_record_length = ProtoField.uint32("zymwlan.ie.record_length", "Record length")
f.ie_frame_mask = ProtoField.uint16("zymwlan.ie.frame_mask", "Frame mask", base.HEX)
f.ie_id = ProtoField.uint8("zymwlan.ie.id", "Element id")
f.ie_length = ProtoField.uint32("zymwlan.ie.length", "Data length")
f.ie_offset = ProtoField.uint8("zymwlan.ie.offset", "Data offset")
f.ie_oui = ProtoField.bytes("zymwlan.ie.oui", "OUI", base.COLON)
f.ie_vendor_type = ProtoField.uint8("zymwlan.ie.vendor_type", "Vendor type")
f.ie_data = ProtoField.bytes("zymwlan.ie.data", "Data")
f.trailing = ProtoField.bytes("zymwlan.trailing", "Bytes after the last record")

local bad_length = ProtoExpert.new("zymwlan.bad_length", "A stated length runs past its bound",
                                   expert.group.MALFORMED, expert.severity.ERROR)
local short_tail = ProtoExpert.new("zymwlan.short_tail", "Fewer bytes than a record after the last",
                                   expert.group.PROTOCOL, expert.severity.WARN)
proto.experts = { bad_length, short_tail }

-- Wireshark's own dissectors of Wi-Fi Alliance vendor IE bodies (after the
-- OUI and type), P2P attributes among them.  The element dissectors of
-- "wlan.tag.number" need the 802.11 dissector's state and cannot be called
-- from here.
local wfa_ies = DissectorTable.get("wlan.ie.wifi_alliance.subtype")

local function le32(tvb, at) return tvb(at, 4):le_uint() end

local function cstring(tvb, at, limit)
    local out = {}
    for i = at, math.min(at + limit, tvb:len()) - 1 do
        local c = tvb(i, 1):uint()
        if c == 0 then break end
        out[#out + 1] = string.char(c)
    end
    return table.concat(out)
end

-- The request's name: its command or variable, or the service query.
local function request_name(request, control_type)
    local n = request:len()
    if n < 4 then return "?", "?" end
    if control_type == 0 then
        if le32(request, 0) == SERVICE_REQUEST then return "get", "IE query", SERVICE_REQUEST end
        return "?", "service request"
    end
    local direction = le32(request, 0)
    local dir = direction == DIRECTION_SET and "set" or direction == DIRECTION_GET and "get" or "?"
    if n >= 20 and le32(request, 8) == MARKER and le32(request, 12) == 24 then
        local code = le32(request, 16)
        return dir, commands[code] or string.format("command 0x%08X", code), code
    end
    if n >= 16 and le32(request, 4) == VARIABLE_GET then return dir, cstring(request, 16, 240) end
    if n >= 12 and le32(request, 8) == VARIABLE_SET then return dir, cstring(request, 12, 500) end
    return dir, "unknown request"
end

-- Wireshark's dissector of a Wi-Fi Alliance IE body of `subtype`, when it
-- has one; a body it finds malformed is marked so and ends only its own part.
local function dissect_wfa(subtype, data, pinfo, tree)
    if data:len() == 0 or not wfa_ies:get_dissector(subtype) then return end
    pcall(function() wfa_ies:try(subtype, data, pinfo, tree) end)
end

-- The first `size` (> 0) bytes of a buffer recorded as `recorded` (a Tvb, or
-- nil), the trailing zeros that the recording left out put back.
local function restored(recorded, size)
    local have = recorded and recorded:len() or 0
    if have >= size then return recorded:range(0, size):tvb() end
    local bytes = have > 0 and recorded:range(0, have):bytes() or ByteArray.new()
    bytes:set_size(size)
    return bytes:tvb("Reply, trailing zeros restored")
end

local function address_text(range)
    local hex = range:bytes():tohex():lower()
    return (hex:gsub("(..)", "%1:"):sub(1, -2))
end

local function bad(item, format, ...)
    item:add_proto_expert_info(bad_length, string.format(format, ...))
end

-- The bytes after the last whole record: too few for one.
local function tail(records, at, tree)
    if at < records:len() then
        tree:add(f.trailing, records(at)):add_proto_expert_info(short_tail)
    end
end

-- A device record's block: its offset and length words, then the block,
-- which must lie inside the record of `length` bytes.
local function dissect_block(record, at, length, fields, tree)
    local offset, size = le32(record, at), le32(record, at + 4)
    tree:add_le(fields[1], record(at, 4))
    local item = tree:add_le(fields[2], record(at + 4, 4))
    if offset + size > length then
        bad(item, "block of %d bytes at %d lies outside the record of %d bytes", size, offset,
            length)
        return false
    end
    return true, size > 0 and record(offset, size) or nil
end

local block1_fields = { f.block1_offset, f.block1_length }
local block2_fields = { f.block2_offset, f.block2_length }

-- Device records back to back, as the library walks them: a record is
-- 96 bytes and its two blocks, and one that does not fit ends the walk.
local function dissect_device_records(records, pinfo, tree)
    local r = device_record
    local at, count = 0, 0
    while records:len() - at >= r.size do
        local rest = records:len() - at
        local length = r.size + le32(records, at + r.block1 + 4) + le32(records, at + r.block2 + 4)
        local record = records(at, math.min(length, rest)):tvb()
        local t = tree:add(f.device, records(at, math.min(length, rest)))
        t:append_text(string.format(" %d: %s", count, address_text(record(r.address, 6))))
        t:add(f.device_address, record(r.address, 6))
        t:add_le(f.device_word, record(r.word, 4))
        local item = t:add(f.device_length, length):set_generated()
        if length > rest then
            bad(item, "record of %d bytes runs past the %d bytes of records left", length, rest)
            return count
        end
        local ok1, block1 = dissect_block(record, r.block1, length, block1_fields, t)
        local ok2, block2 = dissect_block(record, r.block2, length, block2_fields, t)
        if not (ok1 and ok2) then return count end
        if block1 then dissect_wfa(WFA_P2P, block1:tvb(), pinfo, t:add(f.block1, block1)) end
        -- (Wireshark has no dissector of WPS attributes outside an EAP message.)
        if block2 then t:add(f.block2, block2) end
        at, count = at + length, count + 1
    end
    tail(records, at, tree)
    return count
end

-- The device list command's reply: the first `size` bytes of the out
-- buffer, as far as the driver returned them.
local function dissect_device_list(recorded, size, pinfo, tree)
    local d = device_list
    if size < command_envelope.size + d.records then return "short device list reply" end
    local reply = restored(recorded, size)
    local body = reply(command_envelope.size):tvb()
    local t = tree:add(f.device_list, reply(command_envelope.size))
    local item = t:add_le(f.device_list_length, body(d.records_length, 4))
    local length, held = le32(body, d.records_length), body:len() - d.records
    if length > held then
        bad(item, "records length %d runs past the %d bytes of records in the reply", length, held)
        length = held
    end
    local count = 0
    if length > 0 then count = dissect_device_records(body(d.records, length):tvb(), pinfo, t) end
    return string.format("%d device records", count)
end

local function dissect_ie_record(record, pinfo, tree)
    local r = ie_record
    local id, size, offset = record(r.element_id, 1):uint(), le32(record, r.data_length),
                             record(r.data_offset, 1):uint()
    tree:append_text(string.format(": element %d, %d bytes", id, size))
    tree:add_le(f.ie_frame_mask, record(r.frame_mask, 2))
    tree:add(f.ie_id, record(r.element_id, 1))
    local item = tree:add_le(f.ie_length, record(r.data_length, 4))
    tree:add(f.ie_offset, record(r.data_offset, 1))
    if offset + size > record:len() then
        bad(item, "%d bytes of data at %d lie outside the record of %d bytes", size, offset,
            record:len())
        return false
    end
    if size == 0 then return true end
    if id == 221 and size >= 3 then tree:add(f.ie_oui, record(offset, 3)) end
    if id == 221 and size >= 4 then tree:add(f.ie_vendor_type, record(offset + 3, 1)) end
    local t = tree:add(f.ie_data, record(offset, size))
    if id == 221 and size >= 4 and record(offset, 3):uint() == WFA_OUI then
        dissect_wfa(record(offset + 3, 1):uint(), record(offset + 4, size - 4):tvb(), pinfo, t)
    end
    return true
end

-- IE records back to back, as the library walks them: one is read while
-- 14 bytes remain, and one whose lengths do not fit ends the walk.
local function dissect_ie_records(records, pinfo, tree)
    local r = ie_record
    local at, count = 0, 0
    while records:len() - at >= r.size do
        local rest = records:len() - at
        local length = le32(records, at + r.length)
        local t = tree:add(f.ie, records(at, math.min(math.max(length, r.size), rest)))
        t:append_text(" " .. count)
        local item = t:add_le(f.ie_record_length, records(at + r.length, 4))
        if length < r.size or length > rest then
            bad(item, "record length %d is not from %d to the %d bytes of records left", length,
                r.size, rest)
            return count
        end
        if not dissect_ie_record(records(at, length):tvb(), pinfo, t) then return count end
        at, count = at + length, count + 1
    end
    tail(records, at, tree)
    return count
end

-- The service's IE info reply, in the out buffer of `size` bytes, for a
-- request that offered room for `offered` bytes of it (none: a size probe).
local function dissect_ie_reply(recorded, size, offered, pinfo, tree)
    local s, i = service_envelope, ie_reply
    if size < s.size then return "short IE reply" end
    local reply = restored(recorded, size)
    local stated, buffered = le32(reply, s.data_length), reply:len() - s.size
    local item = tree:add_le(f.ie_reply_length, reply(s.data_length, 4))
    if offered == 0 then return string.format("size probe: %d bytes needed", stated) end
    if stated > math.min(offered, buffered) then -- the library takes none of them then
        bad(item, "reply data of %d bytes run past the room: %d bytes offered, %d in the buffer",
            stated, offered, buffered)
        return "IE reply too long"
    end
    if stated < i.records then return "IE reply without records" end
    local data = reply(s.size, stated):tvb()
    local t = tree:add(f.ie_reply, reply(s.size, stated))
    item = t:add_le(f.ie_records_length, data(i.records_length, 4))
    local length, held = le32(data, i.records_length), data:len() - i.records
    if length > held then
        bad(item, "records length %d runs past the %d bytes of records in the reply", length, held)
        length = held
    end
    local count = 0
    if length > 0 then count = dissect_ie_records(data(i.records, length):tvb(), pinfo, t) end
    return string.format("%d IE records", count)
end

-- A successful device list read or IE fetch: its reply, restored to the
-- bytes the driver returned (a device list) or to the out size (the
-- service's reply gives its own length), then dissected; a summary, or nil.
local function dissect_reply(body, request, reply, control_type, code, items, pinfo, tree)
    local c = control
    local out_size, returned = le32(body, c.out_size), le32(body, c.returned)
    local known = (control_type == 1 and code == DEVICE_LIST) or
                  (control_type == 0 and code == SERVICE_REQUEST)
    if le32(body, c.result) ~= 0 or not known then return nil end
    if out_size > limits.max_exchange then
        bad(items.out_size, "room of %d bytes is more than the library offers", out_size)
        return nil
    end
    if control_type == 1 then
        if returned > out_size then
            bad(items.returned, "%d bytes returned run past the %d bytes of room", returned,
                out_size)
        end
        return dissect_device_list(reply, math.min(returned, out_size), pinfo, tree)
    end
    local offered = le32(restored(request, service_envelope.size), service_envelope.data_length)
    return dissect_ie_reply(reply, out_size, offered, pinfo, tree)
end

local function dissect_control(body, tree, pinfo)
    local c = control
    if body:len() < c.size then return "truncated control record" end
    tree:add_le(f.interface, body(c.guid, 16))
    local control_type = le32(body, c.type)
    tree:add_le(f.type, body(c.type, 4))
    tree:add_le(f.in_size, body(c.in_size, 4))
    local items = { out_size = tree:add_le(f.out_size, body(c.out_size, 4)) }
    tree:add_le(f.result, body(c.result, 4))
    items.returned = tree:add_le(f.returned, body(c.returned, 4))
    tree:add_le(f.request_recorded, body(c.request_length, 4))
    tree:add_le(f.reply_recorded, body(c.reply_length, 4))
    local request_length, reply_length = le32(body, c.request_length), le32(body, c.reply_length)
    if c.size + request_length + reply_length > body:len() then
        return "truncated control record"
    end
    local request = request_length > 0 and body(c.size, request_length) or nil
    local reply = reply_length > 0 and body(c.size + request_length, reply_length) or nil
    local dir, name, code = "?", "?", nil
    if request then
        dir, name, code = request_name(request:tvb(), control_type)
        tree:add(f.request, request)
    end
    if reply then tree:add(f.reply, reply) end
    tree:add(f.direction, dir)
    tree:add(f.name, name)
    if control_type == 0 and request and request_length >= 28 + 14 then
        tree:add(f.peer, body(c.size + 28 + 8, 6))
    end
    local detail = dissect_reply(body, request and request:tvb(), reply and reply:tvb(),
                                 control_type, code, items, pinfo, tree)
    return string.format("%s %s: result %d, %d bytes sent, %d offered, %d returned%s", dir, name,
                         le32(body, c.result), le32(body, c.in_size), le32(body, c.out_size),
                         le32(body, c.returned), detail and (", " .. detail) or "")
end

local function dissect_notification(body, tree)
    if body:len() < 28 then return "truncated notification record" end
    tree:add_le(f.interface, body(0, 16))
    tree:add_le(f.source, body(16, 4))
    tree:add_le(f.code, body(20, 4))
    tree:add_le(f.data_size, body(24, 4))
    local size = math.min(le32(body, 24), body:len() - 28)
    local event = nil
    if size > 0 then
        tree:add(f.data, body(28, size))
        -- The event code is big-endian, 4 bytes into the message that follows
        -- an 8-byte prefix.
        if size >= 16 then
            event = body(28 + 12, 4):uint()
            tree:add(f.event, body(28 + 12, 4))
        end
    end
    return string.format("notification source 0x%X code %d, %d bytes%s", le32(body, 16),
                         le32(body, 20), le32(body, 24),
                         event and (", event " .. (events[event] or tostring(event))) or "")
end

local function dissect_words(body, tree, names)
    for i, field in ipairs(names) do
        if body:len() >= 4 * i then tree:add_le(field, body(4 * (i - 1), 4)) end
    end
end

local function dissect(tvb, pinfo, root)
    pinfo.cols.protocol = "ZYMWLAN"
    local tree = root:add(proto, tvb())
    local h = header
    if tvb:len() < h.size then
        pinfo.cols.info = "truncated record"
        return
    end
    tree:add(f.version, tvb(h.version, 1))
    tree:add(f.kind, tvb(h.kind, 1))
    tree:add_le(f.header_length, tvb(h.header_length, 2))
    tree:add_le(f.sequence, tvb(h.sequence, 4))
    tree:add_le(f.thread, tvb(h.thread, 4))
    tree:add_le(f.body_length, tvb(h.body_length, 4))
    local kind, start = tvb(h.kind, 1):uint(), tvb(h.header_length, 2):le_uint()
    local length = math.min(le32(tvb, h.body_length), tvb:len() - math.min(start, tvb:len()))
    if start < h.size or start > tvb:len() then
        pinfo.cols.info = "bad record header"
        return
    end
    local body = tvb(start, length):tvb()
    local info
    if kind == 1 then
        info = dissect_control(body, tree, pinfo)
    elseif kind == 2 then
        info = dissect_notification(body, tree)
    elseif kind == 3 then
        dissect_words(body, tree, { f.word, f.result, f.word })
        info = "WlanOpenHandle"
    elseif kind == 4 or kind == 5 then
        dissect_words(body, tree, { f.word, f.ok, f.last_error })
        info = kinds[kind]
    elseif kind == 6 then
        if body:len() >= 44 then
            tree:add_le(f.interface, body(0, 16))
            dissect_words(body(16):tvb(), tree, { f.word, f.ok, f.last_error })
        end
        info = kinds[kind]
    elseif kind == 7 then
        dissect_words(body, tree, { f.result, f.out_size, f.returned })
        info = kinds[kind]
    elseif kind == 8 and body:len() >= 8 then
        tree:add_le(f.dropped, body(0, 8))
        info = string.format("%d records dropped so far", body(0, 8):le_uint64():tonumber())
    else
        info = "record of kind " .. kind
    end
    pinfo.cols.info = string.format("#%d %s", le32(tvb, h.sequence), info)
end

function proto.dissector(tvb, pinfo, root)
    dissect(tvb, pinfo, root)
    return tvb:len()
end

DissectorTable.get("wtap_encap"):add(wtap.USER0, proto)
