/* The tool's recording reader and the scenario made from what it read, as
 * `zymwlan scenario --from-recording [--anonymize]` runs them: the scenario
 * is JSON text, and its size grows with the input and the cap of zeros
 * given back, never with the sizes the file claims. */
#include <cstdint>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "capture/recording.h"
#include "commands/scenario_recording.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    std::FILE *file = fuzz::FileOf(input, size);
    if (!file)
        return 0;
    capture::Recording recording;
    std::string error;
    bool read = capture::ReadRecording(file, recording, error);
    std::fclose(file);
    if (!read)
        return 0;
    for (bool anonymize : {false, true}) {
        std::string text, notes;
        if (!cli::ScenarioFromRecording(recording, anonymize, text, notes, error))
            continue;
        if (text.size() > 64 * (uint64_t)size + 4 * cli::kMaxRestoredZeros + 4096 ||
            !nlohmann::json::accept(text))
            __builtin_trap();
    }
    return 0;
}
