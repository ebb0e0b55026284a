-- Wireshark dissector for the driver dialogue of a zymwlanapi recording
-- (pcapng interface 1, link type USER0 = 147; docs/recording.md).
--   wireshark -X lua_script:zymwlan_dialogue.lua recording.pcapng
--   tshark -X lua_script:zymwlan_dialogue.lua -r recording.pcapng -V
-- or copy it into Wireshark's personal plugins folder.

local proto = Proto("zymrec", "zymwlanapi driver dialogue")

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
local commands = {
    [0x0E050105] = "discovery start", [0x0E050106] = "device list",
    [0x0E050112] = "discovery cancel", [0xFFE4149F] = "rssi",
}
local events = { [72] = "frame received", [94] = "nested event" }
local DIRECTION_SET, DIRECTION_GET = 0xFFFEDA3E, 0xFFFEDA3F
local MARKER, VARIABLE_GET, VARIABLE_SET = 0xABADCEDE, 0xFFE41526, 0xFFE41527
local SERVICE_REQUEST = 0x00181000

local f = proto.fields
f.version = ProtoField.uint8("zymrec.version", "Format version")
f.kind = ProtoField.uint8("zymrec.kind", "Kind", base.DEC, kinds)
f.header_length = ProtoField.uint16("zymrec.header_length", "Header length")
f.sequence = ProtoField.uint32("zymrec.sequence", "Record number")
f.thread = ProtoField.uint32("zymrec.thread", "Thread id")
f.body_length = ProtoField.uint32("zymrec.body_length", "Body length")
-- A GUID is recorded in its in-memory layout: added little-endian, it shows
-- as Windows writes it ({6B29FC40-CA47-...} reads 6b29fc40-ca47-...).
f.interface = ProtoField.guid("zymrec.interface", "Interface GUID")
f.type = ProtoField.uint32("zymrec.type", "Control type", base.DEC, control_types)
f.in_size = ProtoField.uint32("zymrec.in_size", "Request length")
f.out_size = ProtoField.uint32("zymrec.out_size", "Room offered")
f.result = ProtoField.uint32("zymrec.result", "Result (Windows error)")
f.returned = ProtoField.uint32("zymrec.returned", "Bytes returned")
f.request_recorded = ProtoField.uint32("zymrec.request_recorded", "Request bytes recorded")
f.reply_recorded = ProtoField.uint32("zymrec.reply_recorded", "Reply bytes recorded")
f.request = ProtoField.bytes("zymrec.request", "Request")
f.reply = ProtoField.bytes("zymrec.reply", "Reply")
f.direction = ProtoField.string("zymrec.direction", "Direction")
f.name = ProtoField.string("zymrec.name", "Request name")
f.command = ProtoField.uint32("zymrec.command", "Command", base.HEX, commands)
f.variable = ProtoField.string("zymrec.variable", "Variable")
f.peer = ProtoField.ether("zymrec.peer", "Peer address")
f.source = ProtoField.uint32("zymrec.source", "Notification source", base.HEX)
f.code = ProtoField.uint32("zymrec.code", "Notification code")
f.data_size = ProtoField.uint32("zymrec.data_size", "Data size")
f.data = ProtoField.bytes("zymrec.data", "Data")
f.event = ProtoField.uint32("zymrec.event", "Driver event", base.DEC, events)
f.word = ProtoField.uint32("zymrec.word", "Value")
f.ok = ProtoField.bool("zymrec.ok", "Succeeded")
f.last_error = ProtoField.uint32("zymrec.last_error", "Last error")
f.dropped = ProtoField.uint64("zymrec.dropped", "Records dropped so far")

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
        if n >= 4 and le32(request, 0) == SERVICE_REQUEST then return "get", "IE query" end
        return "?", "service request"
    end
    local direction = le32(request, 0)
    local dir = direction == DIRECTION_SET and "set" or direction == DIRECTION_GET and "get" or "?"
    if n >= 20 and le32(request, 8) == MARKER and le32(request, 12) == 24 then
        local code = le32(request, 16)
        return dir, commands[code] or string.format("command 0x%08X", code)
    end
    if n >= 16 and le32(request, 4) == VARIABLE_GET then return dir, cstring(request, 16, 240) end
    if n >= 12 and le32(request, 8) == VARIABLE_SET then return dir, cstring(request, 12, 500) end
    return dir, "unknown request"
end

local function dissect_control(body, tree, pinfo)
    local c = control
    if body:len() < c.size then return "truncated control record" end
    tree:add_le(f.interface, body(c.guid, 16))
    local control_type = le32(body, c.type)
    tree:add_le(f.type, body(c.type, 4))
    tree:add_le(f.in_size, body(c.in_size, 4))
    tree:add_le(f.out_size, body(c.out_size, 4))
    tree:add_le(f.result, body(c.result, 4))
    tree:add_le(f.returned, body(c.returned, 4))
    tree:add_le(f.request_recorded, body(c.request_length, 4))
    tree:add_le(f.reply_recorded, body(c.reply_length, 4))
    local request_length, reply_length = le32(body, c.request_length), le32(body, c.reply_length)
    if c.size + request_length + reply_length > body:len() then
        return "truncated control record"
    end
    local request = request_length > 0 and body(c.size, request_length) or nil
    local dir, name = "?", "?"
    if request then
        dir, name = request_name(request:tvb(), control_type)
        tree:add(f.request, request)
    end
    if reply_length > 0 then tree:add(f.reply, body(c.size + request_length, reply_length)) end
    tree:add(f.direction, dir)
    tree:add(f.name, name)
    if control_type == 0 and request and request_length >= 28 + 14 then
        tree:add(f.peer, body(c.size + 28 + 8, 6))
    end
    return string.format("%s %s: result %d, %d bytes sent, %d offered, %d returned", dir, name,
                         le32(body, c.result), le32(body, c.in_size), le32(body, c.out_size),
                         le32(body, c.returned))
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
    pinfo.cols.protocol = "ZYMREC"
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
