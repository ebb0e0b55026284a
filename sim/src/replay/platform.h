/* The device nodes and network adapters that a recording saw, served in
 * the scenario's place while it is replayed. */
#ifndef ZYMSIM_REPLAY_PLATFORM_H
#define ZYMSIM_REPLAY_PLATFORM_H

#include <optional>
#include <string>
#include <vector>

#include "replay/recording.h"
#include "scenario/scenario.h"

namespace zymsim {

/* Each part is absent when the recording holds no successful call for it. */
struct RecordedPlatform {
    std::optional<std::vector<DeviceNodeSpec>> deviceNodes;
    std::optional<std::vector<NetworkAdapterSpec>> networkAdapters;
};

/* Device nodes: every member index that SetupDiEnumDeviceInfo enumerated,
 * with the Wi-Fi Direct properties read from it; adapters: the first list
 * that GetAdaptersAddresses returned.  False with `error` for a record
 * that does not fit its kind. */
bool CollectPlatform(const Recording &recording, RecordedPlatform *out, std::string *error);

}  // namespace zymsim

#endif
