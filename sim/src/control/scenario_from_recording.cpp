/* zymsim_scenario_from_recording: the scenario that a recording saw. */
#include <cstring>
#include <mutex>
#include <string>

#include "control/last_error.h"
#include "replay/recording.h"
#include "from_recording/scene.h"
#include "zymsim.h"

using namespace zymsim;

// Turns a recording file into scenario text and keeps the notes of the latest conversion for a
// separate call. The conversion works on locals and takes this lock only to swap in the notes, so
// a slow file does not hold up a reader of them. Both functions return the full length without the
// NUL, which lets a caller ask for the size first.
static std::mutex g_notesMutex;
static std::string g_notes;

int64_t zymsim_scenario_from_recording(const char *path, uint32_t flags, char *buffer,
                                       uint64_t size)
{
    std::string text, notes, error;
    std::vector<uint8_t> bytes;
    ScenarioOptions options;
    options.anonymize = (flags & ZYMSIM_SCENARIO_ANONYMIZE) != 0;
    options.verify = (flags & ZYMSIM_SCENARIO_VERIFY) != 0;
    bool made = path && LoadRecordingFile(path, &bytes, &error) &&
                ScenarioFromRecording(bytes.data(), bytes.size(), options, &text, &notes, &error);
    {
        // Runs after a failure too, so notes from an earlier conversion do not outlast a failed
        // one.
        std::lock_guard<std::mutex> lock(g_notesMutex);
        g_notes = notes;
    }
    // Emptied first: a failed call or a buffer that is too small leaves an empty string.
    if (buffer && size)
        buffer[0] = 0;
    if (!made) {
        SetLastErrorText(path ? std::string(path) + ": " + error : "no path");
        return -1;
    }
    // All or nothing: text of 100 bytes needs a size of at least 101. With 100, nothing is copied
    // and the return value is still 100.
    if (buffer && size > text.size())
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    return (int64_t)text.size();
}

uint32_t zymsim_scenario_notes(char *text, uint32_t size)
{
    std::lock_guard<std::mutex> lock(g_notesMutex);
    if (text && size) {
        // Notes, unlike the scenario, are cut to fit: 25 bytes into a size of 10 gives 9 and a
        // NUL, and 25 is returned.
        size_t n = std::min<size_t>(g_notes.size(), size - 1);
        std::memcpy(text, g_notes.data(), n);
        text[n] = 0;
    }
    return (uint32_t)g_notes.size();
}
