/* The scenario functions of zymsim.h: reset, load, check, and what the
 * scenario in force says of itself. */
#include <string>

#include "base/ledger.h"
#include "control/last_error.h"
#include "notify/notify.h"
#include "wlan/immediate_responder.h"
#include "world/opt_in.h"
#include "world/world.h"

using namespace zymsim;

// Puts scenarios into the shared world and reports on what is in force. Loads take JSON as a
// terminated string, sized text or a file, parse it into a local Scenario and hand the outcome to
// InstallLoaded, which alone installs it, under the world lock. The check functions parse the same
// way but leave the world alone and do not note a control call. Failures leave their text as the
// last error and return -1. A reset goes further than a load: it also clears the responder,
// notifications, rules, trace and both ledgers, and raises the generation.
void zymsim_reset(void)
{
    NoteControlCall();
    ClearResponder();
    ClearNotifications();
    ResetNotificationsDelivered();
    {
        WorldLock world;
        world->rules = RuleTable();
        world->trace.Clear();
        world->generation++;
        InstallScenario(*world, StartScenario());
    }
    HeapLedger().Reset();
    WlanLedger().Reset();
}

// Shared end of the loads. A parse failure is reported ahead of a process that is not served, and
// either one returns before the world is locked, so the scenario in force stays as it was.
static int InstallLoaded(bool loaded, const Scenario &scenario, const std::string &error)
{
    if (!loaded) {
        SetLastErrorText(error);
        return -1;
    }
    if (!Serving()) {
        SetLastErrorText("the test kit does not serve this process: ZymWlanInitialize came before "
                         "any zymsim_ function, and ZYMSIM_SCENARIO is not set");
        return -1;
    }
    WorldLock world;
    InstallScenario(*world, scenario);
    return 0;
}

int zymsim_load_scenario(const char *json)
{
    NoteControlCall();
    Scenario scenario;
    std::string error;
    if (!json)
        return InstallLoaded(false, scenario, "no scenario text");
    bool loaded = ParseScenario(json, scenario, error);
    return InstallLoaded(loaded, scenario, error);
}

int zymsim_check_scenario(const char *json)
{
    Scenario scenario;
    // Stands as the error when json is null, because the && below then skips the parser.
    std::string error = "no scenario text";
    if (json && ParseScenario(json, scenario, error))
        return 0;
    SetLastErrorText(error);
    return -1;
}

/* Text of `size` bytes; null with a size is no text. */
static bool TextGiven(const char *text, size_t size, std::string &out, std::string &error)
{
    error = "no scenario text";
    if (!text && size)
        return false;
    // Copies exactly `size` bytes, so the caller's text needs no NUL. Null with size 0 becomes an
    // empty string, which goes on to the parser like other text.
    out.assign(text ? text : "", size);
    return true;
}

int zymsim_load_scenario_text(const char *text, size_t size)
{
    NoteControlCall();
    Scenario scenario;
    std::string copy, error;
    // If TextGiven refuses, the parser is not run and its message reaches InstallLoaded unchanged.
    bool loaded = TextGiven(text, size, copy, error) && ParseScenario(copy, scenario, error);
    return InstallLoaded(loaded, scenario, error);
}

int zymsim_check_scenario_text(const char *text, size_t size)
{
    Scenario scenario;
    std::string copy, error;
    if (TextGiven(text, size, copy, error) && ParseScenario(copy, scenario, error))
        return 0;
    SetLastErrorText(error);
    return -1;
}

int zymsim_load_scenario_file(const char *path)
{
    NoteControlCall();
    Scenario scenario;
    std::string error;
    if (!path)
        return InstallLoaded(false, scenario, "no scenario file: the path is NULL");
    bool loaded = LoadScenarioFile(path, scenario, error);
    return InstallLoaded(loaded, scenario, error);
}

const char *zymsim_default_scenario(void)
{
    return DefaultScenarioJson();
}

const char *zymsim_interface_guid(void)
{
    NoteControlCall();
    WorldLock world;
    // Points into the world's own string: the caller must not free it, and it holds only until
    // that string changes.
    return world->interfaceGuidText.c_str();
}
