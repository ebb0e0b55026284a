/*
 * Reading scenario JSON: a reader for each value and record of the scenario,
 * each checking its node and naming what is wrong by the node's JSON path
 * ("peers[1].device.name").  A reader that finds fault throws ScenarioError;
 * ParseScenario (json.cpp) turns that into its error text.
 */
#ifndef ZYMSIM_JSON_READER_H
#define ZYMSIM_JSON_READER_H

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenario/scenario.h"

namespace zymsim {
namespace scenario_json {

using nlohmann::json;

struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string &path, const std::string &what);

/* "path.key" and "path[index]". */
std::string Member(const std::string &path, const std::string &key);
std::string Element(const std::string &path, size_t index);

/* The document of scenario text (json_text.cpp): refuses a syntax error
 * with its line and column, a NUL byte and a key given twice. */
json ParseDocument(const std::string &text);

int64_t ReadInteger(const json &v, const std::string &path, int64_t min, int64_t max);

/* Values (json_reader.cpp). */
void ReadValue(const json &v, const std::string &path, bool &out);
void ReadValue(const json &v, const std::string &path, std::string &out);
void ReadValue(const json &v, const std::string &path, uint8_t &out);
void ReadValue(const json &v, const std::string &path, uint16_t &out);
void ReadValue(const json &v, const std::string &path, uint32_t &out);
void ReadValue(const json &v, const std::string &path, int32_t &out);
/* Kept as JSON, for a reader that takes more than one form. */
void ReadValue(const json &v, const std::string &path, json &out);
void ReadValue(const json &v, const std::string &path, GUID &out);
/* Hex text; a braced GUID stands for its 16 bytes. */
void ReadValue(const json &v, const std::string &path, Bytes &out);

/* The platform around the adapter (json_platform.cpp). */
void ReadValue(const json &v, const std::string &path, AdapterSpec &a);
void ReadValue(const json &v, const std::string &path, NetworkAdapterSpec &n);
void ReadValue(const json &v, const std::string &path, DeviceNodeSpec &d);
void ReadValue(const json &v, const std::string &path, InterfaceSpec &i);
/* Peers (json_peers.cpp) and what they are (json_device.cpp). */
void ReadValue(const json &v, const std::string &path, IeRecordSpec &ie);
void ReadValue(const json &v, const std::string &path, FrameSpec &f);
void ReadValue(const json &v, const std::string &path, PeerSpec &p);
void ReadValue(const json &v, const std::string &path, PeerDescription &d);
void ReadValue(const json &v, const std::string &path, WfdDescription &w);
void ReadValue(const json &v, const std::string &path, DeviceType &out);
/* A device name: at most 32 bytes in UTF-8. */
const size_t kMaxDeviceName = 32;
void CheckDeviceName(const std::string &name, const std::string &path);
/* The timeline (json_timeline.cpp). */
void ReadValue(const json &v, const std::string &path, TimelineEntry &e);
/* Rules (json_rules.cpp). */
void ReadValue(const json &v, const std::string &path, Rule &rule);

/* Exactly N bytes: hex text, or an array of N numbers. */
template <size_t N>
void ReadValue(const json &v, const std::string &path, std::array<uint8_t, N> &out)
{
    Bytes bytes;
    if (v.is_array()) {
        for (size_t i = 0; i < v.size(); i++)
            bytes.push_back((uint8_t)ReadInteger(v[i], Element(path, i), 0, UINT8_MAX));
    } else {
        ReadValue(v, path, bytes);
    }
    if (bytes.size() != N)
        Fail(path, "expected " + std::to_string(N) + " bytes, got " + std::to_string(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), out.begin());
}

template <typename T>
void ReadValue(const json &v, const std::string &path, std::vector<T> &out);

template <typename T>
void ReadValue(const json &v, const std::string &path, std::optional<T> &out)
{
    if (v.is_null()) {
        out.reset();
        return;
    }
    T value{};
    ReadValue(v, path, value);
    out = value;
}

template <typename T>
void ReadValue(const json &v, const std::string &path, std::vector<T> &out)
{
    if (!v.is_array())
        Fail(path, "expected an array");
    out.clear();
    for (size_t i = 0; i < v.size(); i++) {
        T item{};
        ReadValue(v[i], Element(path, i), item);
        out.push_back(item);
    }
}

/* Reads the members of one object; a key that no Read asked for is an error. */
class ObjectReader {
  public:
    ObjectReader(const json &node, const std::string &path) : node_(node), path_(path)
    {
        if (!node.is_object())
            Fail(path.empty() ? "scenario" : path, "expected an object");
    }

    template <typename T>
    void Read(const char *key, T &field)
    {
        auto it = node_.find(key);
        if (it == node_.end())
            return;
        seen_.insert(key);
        ReadValue(*it, Member(path_, key), field);
    }

    void Finish() const
    {
        for (auto &item : node_.items()) {
            if (!seen_.count(item.key()))
                Fail(Member(path_, item.key()), "unknown key");
        }
    }

    /* Like Read, and the key must be there. */
    template <typename T>
    void Need(const char *key, T &field, const std::string &why)
    {
        if (!node_.contains(key))
            Fail(Path(key), why.empty() ? "required" : "required " + why);
        Read(key, field);
    }

    /* The member's node, or null when absent. */
    const json *Take(const char *key)
    {
        auto it = node_.find(key);
        if (it == node_.end())
            return nullptr;
        seen_.insert(key);
        return &*it;
    }

    std::string Path(const char *key) const
    {
        return Member(path_, key);
    }

  private:
    const json &node_;
    std::string path_;
    std::set<std::string> seen_;
};

/* The interface listed when the scenario lists none: the adapter's own. */
InterfaceSpec AdapterInterface(const AdapterSpec &adapter);
/* GUIDs differ, and only the adapter's interface is the vendor's. */
void CheckInterfaces(const Scenario &s, const std::string &path);
/* Two peers with one device address would answer the IE request and the
 * device list as two different peers. */
void CheckPeerAddresses(const std::vector<PeerSpec> &peers, const std::string &path);
/* A rule that moves a peer names one of the scenario's. */
void CheckRulePeers(const Scenario &s, const std::string &path);
/* Each timeline entry names one of the scenario's peers, and only changes
 * that the peer has: a name or device type needs its "device", a frame its
 * index. */
void CheckTimeline(const Scenario &s, const std::string &path);

}  // namespace scenario_json
}  // namespace zymsim

#endif
