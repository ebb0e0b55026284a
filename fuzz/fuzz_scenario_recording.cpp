/* The scenario made from a recording, as zymsim_scenario_from_recording
 * makes it, plain and anonymized with the check: the scenario is JSON text, and its size
 * grows with the input and the cap of zeros given back, never with the
 * sizes the file claims. */
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "from_recording/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    for (bool anonymize : {false, true}) {
        std::string text, notes, error;
        zymsim::ScenarioOptions options;
        options.anonymize = options.verify = anonymize;
        if (!zymsim::ScenarioFromRecording(input, size, options, &text, &notes, &error))
            continue;
        if (text.size() > 64 * (uint64_t)size + 4 * zymsim::kMaxRestoredZeros + 4096 ||
            !nlohmann::json::accept(text))
            __builtin_trap();
    }
    return 0;
}
