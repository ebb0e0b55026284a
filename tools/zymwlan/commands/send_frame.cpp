/* zymwlan send-frame: a peer of the simulated adapter sends frames, by
 * their place in its scenario frames or by kind, at once or after a delay
 * (so that a command that follows, such as monitor, receives them). */
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "session/session.h"
#include "session/sim_link.h"
#include "terminal/report.h"
#include "text/parse.h"
#include "text/text.h"

namespace cli {

namespace {

// Turns the PEER and FRAME words of the command line into sends on the simulated adapter. The
// scenario text is parsed, FindPeer picks the peer's entry, and Choose turns each word into a
// frame index or a kind. Only then is the session opened and Send called, directly or from a
// detached thread. Because every word is settled before the session opens, a bad one ends the run
// with nothing sent. Registration only stores a closure in `run`, which does the work when it is
// called.
struct SendArgs {
    std::string peer;
    // In the order given, which is the order of sending; the same frame may appear more than once.
    std::vector<std::string> frames;
    // One value for the whole run: Send passes it along with each frame.
    uint32_t token = 1;
    // Seconds; 0 sends before the command returns.
    double after = 0;
};

/* One frame to send: a scenario frame's index, or a kind to build. */
struct FrameChoice {
    // Left at 0 when `kind` is set.
    uint32_t index;
    std::string kind; /* "": by index */
};

/* The peer's scenario entry, by device address or device name. */
bool FindPeer(const nlohmann::json &scenario, const std::string &peer, nlohmann::json &out)
{
    uint8_t wanted[6];
    // The form of the word decides how it is matched: one that parses as an address is compared
    // with addresses only, so a device whose name looks like an address is not found by that name.
    bool byAddress = ParseAddress(peer, wanted);
    if (!scenario.contains("peers") || !scenario["peers"].is_array())
        return false;
    for (const nlohmann::json &p : scenario["peers"]) {
        uint8_t address[6];
        // The type is checked before get<std::string>, which throws on any other JSON type.
        bool hasAddress = p.contains("deviceAddress") && p["deviceAddress"].is_string() &&
                          ParseAddress(p["deviceAddress"].get<std::string>(), address);
        // `address` holds a value only when hasAddress is true, so that test comes before the
        // comparison.
        bool match = byAddress ? hasAddress && std::equal(address, address + 6, wanted)
                               : p.contains("device") && p["device"].is_object() &&
                                     p["device"].value("name", "") == peer;
        // A name match without a usable address is passed over and the search goes on.
        // RunSendFrame relies on this: it reads deviceAddress from the entry without checking it
        // again.
        if (match && hasAddress) {
            out = p;
            return true;
        }
    }
    return false;
}

/* A number is an index into the peer's frames; a kind is its first frame of
 * that kind, else a frame built from its description. */
std::string Choose(const nlohmann::json &peer, const std::string &frame, FrameChoice &out)
{
    // A missing or malformed list counts as empty: every number is then refused, but a kind can
    // still be built.
    const nlohmann::json frames = peer.contains("frames") && peer["frames"].is_array()
                                      ? peer["frames"]
                                      : nlohmann::json::array();
    uint64_t index;
    // Numbers are tried before kinds. The upper bound makes the cast to uint32_t below lossless.
    // With 3 frames, "2" is the last one accepted and "3" is refused.
    if (ParseWhole(frame, 0xFFFFFFFFu, index)) {
        if (index >= frames.size())
            return "frame " + frame + ": the peer has " + std::to_string(frames.size()) +
                   " scenario frames, numbered from 0";
        out = {(uint32_t)index, ""};
        return "";
    }
    // A match is stored as an index with no kind, so the scenario's own frame is sent and none is
    // built. With kinds beacon, probe-response, beacon, the word "beacon" gives index 0.
    for (size_t i = 0; i < frames.size(); i++) {
        if (frames[i].is_object() && frames[i].value("kind", "") == frame) {
            out = {(uint32_t)i, ""};
            return "";
        }
    }
    // The added spaces force a whole-word match in the space-separated list: " beac " is not found
    // inside " beacon ".
    if ((" " + std::string(kPeerFrameKinds) + " ").find(" " + frame + " ") == std::string::npos)
        return "'" + frame + "' is neither a frame number nor a kind (" + kPeerFrameKinds + ")";
    out = {0, frame};
    return "";
}

/* Sends them all; 0 or the exit code after a report. */
int Send(const uint8_t address[6], const std::vector<FrameChoice> &choices, uint32_t token)
{
    // Stops at the first failure; the frames before it have already gone out.
    for (const FrameChoice &c : choices) {
        // Two failures are told apart: a false return means the simulator call itself failed, a
        // negative result that the peer has no way to send this frame. Starting at -1 makes a
        // result that was never filled in count as the second.
        int result = -1;
        std::string error;
        if (!SimSendFrame(address, c.index, c.kind, token, result, error))
            return ReportError(error, kExitSimulator);
        if (result < 0)
            return ReportError("the peer cannot send " +
                                   (c.kind.empty() ? "frame " + std::to_string(c.index) : c.kind) +
                                   " (a built frame needs the peer's \"device\" description; a "
                                   "beacon, a group owner)",
                               kExitUsage);
    }
    return kExitOk;
}

int RunSendFrame(const Options &options, const SendArgs &args)
{
    if (!options.useSim)
        return ReportError("send-frame works only with the simulated adapter (--sim)", kExitUsage);
    std::string text, error;
    if (!SimScenarioText(options.scenario, text, error))
        return ReportError(error, kExitSimulator);
    // With exceptions off, malformed text gives a discarded value; it contains no "peers", so the
    // run ends in the "no peer" report.
    nlohmann::json scenario = nlohmann::json::parse(text, nullptr, false);
    nlohmann::json peer;
    if (!FindPeer(scenario, args.peer, peer))
        return ReportError(
            "no peer '" + args.peer + "' in the scenario (an address or device name)", kExitUsage);
    std::vector<FrameChoice> choices;
    for (const std::string &frame : args.frames) {
        FrameChoice choice;
        std::string problem = Choose(peer, frame, choice);
        if (!problem.empty())
            return ReportError("FRAME: " + problem, kExitUsage);
        choices.push_back(choice);
    }
    Session session; /* the adapter is started and the handle open before frames come */
    if (int code = session.Open(options))
        return code;
    // The parse result needs no check, since FindPeer returns only entries whose address parsed.
    uint8_t address[6];
    ParseAddress(peer["deviceAddress"].get<std::string>(), address);
    std::string name = peer.contains("device") ? peer["device"].value("name", "") : "";
    std::string who = FormatAddress(address) + (name.empty() ? "" : " (" + name + ")");
    // The thread outlives this function, so it takes everything by value and keeps no reference to
    // `args` or `address`. The command has returned kExitOk by the time it wakes; a later failure
    // shows only in the report that Send prints.
    if (args.after > 0) {
        std::vector<uint8_t> copy(address, address + 6);
        uint32_t token = args.token;
        auto delay = std::chrono::duration<double>(args.after);
        std::thread([copy, choices, token, delay] {
            std::this_thread::sleep_for(delay);
            Send(copy.data(), choices, token);
        }).detach();
        std::cerr << "zymwlan: " << who << " sends " << choices.size() << " frames in "
                  << args.after << " s\n";
        return kExitOk;
    }
    if (int code = Send(address, choices, args.token))
        return code;
    std::cerr << "zymwlan: " << who << " sent " << choices.size() << " frames\n";
    return kExitOk;
}

}  // namespace

void AddSendFrameCommand(CLI::App &app, Options &options, Command &run)
{
    // Shared ownership, because CLI11 fills these fields during parsing and the closure reads them
    // later, both after this function has returned.
    auto args = std::make_shared<SendArgs>();
    CLI::App *cmd = app.add_subcommand(
        "send-frame", "Make a peer of the simulated adapter send frames (--sim only)");
    cmd->add_option("PEER", args->peer, "The peer: its device address or device name")->required();
    cmd->add_option("FRAME", args->frames,
                    "Its scenario frame by number (0 is the first), or a kind: its first\n"
                    "frame of that kind, else one built from its description")
        ->required();
    cmd->add_option("--token", args->token, "Dialog token of a built P2P action frame")
        ->capture_default_str()
        ->transform(WholeNumber(0, 255));
    cmd->add_option("--after", args->after,
                    "Send after SECONDS, in the background, so that a following command\n"
                    "(monitor, or the prompt's frame events) receives them")
        ->transform(Seconds());
    cmd->footer("A frame that no command is registered for is delivered to nobody.\n"
                "Examples:\n  zymwlan send-frame TV-C provision-discovery-response\n"
                "  zymwlan send-frame 02:11:22:33:44:55 0 1 --after 0.2\n"
                "  zymwlan send-frame Phone-A go-negotiation-request --token 7");
    // `options` and `run` are held by reference and must outlive the parse, and `options` the
    // stored command too.
    cmd->callback([&options, &run, args] {
        run = [&options, args] { return RunSendFrame(options, *args); };
    });
}

}  // namespace cli
