/* The peers of a scenario: their records, frames and IEs, filled in from
 * their description where not given as hex. */
#include <map>

#include "scenario/json_reader.h"

namespace zymsim {
namespace scenario_json {

namespace {

/* What a description gives where the peer has no hex of its own. */
void FillFromDescription(const json &v, const std::string &path, PeerSpec &p)
{
    // The caller must have checked that p.device is set. CompleteDescription runs before the
    // builders so that they see the finished SSID, group capability and UUID.
    PeerDescription &d = *p.device;
    PeerIdentity who{p.deviceAddress, p.interfaceAddress};
    CompleteDescription(d, who);
    // The key's presence in the JSON decides, not whether the field is empty: a peer with "ies":
    // [] keeps no IEs, while one without the key gets the described ones.
    if (!v.contains("block1"))
        p.block1 = DescribedBlock1(d, who);
    if (!v.contains("block2"))
        p.block2 = DescribedBlock2(d);
    if (!v.contains("ies")) {
        for (const DescribedIe &ie : DescribedIes(d, who))
            p.ies.push_back({221, ie.frameMask, ie.data});
    }
    // p.frames was read from this same array in order, so index i means the same frame in both. An
    // action frame is never built from the description and keeps the body it was read with.
    for (size_t i = 0; i < p.frames.size(); i++) {
        FrameSpec &f = p.frames[i];
        if (v["frames"][i].contains("body") || f.kind == "action")
            continue;
        if (!DescribedFrameBody(d, who, f.kind, f.dialogToken, f.body))
            Fail(Element(Member(path, "frames"), i) + ".kind",
                 "a peer that is not group owner sends no " + f.kind);
    }
}

}  // namespace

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
    r.Finish();
    // Runs whether or not "kind" was given, so a kind left at its default must be a known one too.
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
    // Must come before the description is used, because FillFromDescription copies the interface
    // address into the identity it builds from.
    CompleteInterfaceAddress(p);
    if (p.device)
        FillFromDescription(v, path, p);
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
