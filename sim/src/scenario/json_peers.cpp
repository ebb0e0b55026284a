/* The peers of a scenario: their records, frames and IEs, filled in from
 * their description where not given as hex. */
#include <map>

#include "scenario/json_reader.h"

namespace zymsim {
namespace scenario_json {

void ReadValue(const json &v, const std::string &path, IeRecordSpec &ie)
{
    ObjectReader r(v, path);
    r.Read("elementId", ie.elementId);
    r.Read("frameMask", ie.frameMask);
    r.Read("data", ie.data);
    r.Finish();
}

void ReadValue(const json &v, const std::string &path, FrameSpec &f)
{
    ObjectReader r(v, path);
    r.Read("kind", f.kind);
    r.Read("intervalMs", f.intervalMs);
    r.Read("dialogToken", f.dialogToken);
    r.Read("body", f.body);
    r.Read("sending", f.sending);
    r.Finish();
    f.bodyGiven = v.contains("body") || f.kind == "action";
    if (!FindFrameKind(f.kind))
        Fail(r.Path("kind"), "unknown frame kind \"" + f.kind + "\"");
}

void ReadValue(const json &v, const std::string &path, PeerSpec &p)
{
    ObjectReader r(v, path);
    r.Read("deviceAddress", p.deviceAddress);
    r.Read("interfaceAddress", p.interfaceAddress);
    r.Read("servingInterface", p.servingInterface);
    r.Read("inRange", p.inRange);
    r.Read("connected", p.connected);
    r.Read("deviceWord", p.deviceWord);
    r.Read("block1", p.block1);
    r.Read("block2", p.block2);
    r.Read("ies", p.ies);
    r.Read("rssi", p.rssi);
    r.Read("frames", p.frames);
    r.Read("device", p.device);
    r.Finish();
    p.block1Given = v.contains("block1");
    p.block2Given = v.contains("block2");
    p.iesGiven = v.contains("ies");
    CompleteInterfaceAddress(p);
    if (!p.device)
        return;
    CompleteDescription(*p.device, {p.deviceAddress, p.interfaceAddress});
    size_t bad = 0;
    if (!DescribePeer(p, bad))
        Fail(Element(Member(path, "frames"), bad) + ".kind",
             "a peer that is not group owner sends no " + p.frames[bad].kind);
}

void CheckPeerAddresses(const std::vector<PeerSpec> &peers, const std::string &path)
{
    // Maps each address to the first peer that has it. emplace leaves an existing entry alone, so
    // if peers 0 and 2 share an address, the error is placed at peers[2].deviceAddress and names
    // peers[0].
    std::map<Address, size_t> first;
    for (size_t i = 0; i < peers.size(); i++) {
        auto placed = first.emplace(peers[i].deviceAddress, i);
        if (!placed.second)
            Fail(Member(Element(path, i), "deviceAddress"),
                 FormatAddress(peers[i].deviceAddress) + " is the address of " +
                     Element(path, placed.first->second) + " too");
    }
}

}  // namespace scenario_json
}  // namespace zymsim
