#include "session/events.h"

#include <mutex>

#include "platform/tool_platform.h"
#include "session/peer_ies.h"
#include "session/session.h"
#include "terminal/report.h"
#include "text/text.h"
#include "zymdecode.h"

namespace cli {

namespace {

std::mutex g_mutex;
std::vector<Event> g_posted;

capture::FrameQueue g_frames(256); /* outlives the handle, which may still call back */
bool g_frameEvents = false;

void ZYMWLAN_CALL OnFrame(void *, const ZymWlanFrameRxInfo *info)
{
    g_frames.Push(*info);
    platform::WakeLineInput();
}

}  // namespace

void PostEvent(const Event &event)
{
    {
        // The lock ends with this block, before the wake, so the woken thread does not find the
        // mutex still held.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_posted.push_back(event);
    }
    platform::WakeLineInput();
}

std::vector<Event> TakeEvents()
{
    std::vector<Event> events;
    std::lock_guard<std::mutex> lock(g_mutex);
    // The swap empties g_posted in one step, so each event is taken once.
    events.swap(g_posted);
    return events;
}

void TakeFrames(const std::function<void(const capture::CapturedFrame &)> &take)
{
    while (capture::CapturedFrame *f = g_frames.Front()) {
        // The time is stamped when the frame is taken, not when it was received. The frame stays
        // in the queue while take() runs and is popped afterwards.
        f->unixNanos = capture::UnixNanosNow();
        take(*f);
        g_frames.Pop();
    }
}

std::string EventLine(const Event &event)
{
    return "<event> " + event.name + (event.text.empty() ? "" : " " + event.text);
}

std::string DeviceNameOf(const DeviceRow &row)
{
    std::vector<ZymDecodeSource> sources = RecordSources(row);
    ZymDecodePeerFacts facts = {sizeof facts};
    if (ZymDecodeReadPeerFacts(sources.data(), (uint32_t)sources.size(), &facts) !=
            ZymDecodeSuccess ||
        !ZymDecodeFactHasValue(facts.deviceName.state))
        return "";
    return facts.deviceName.text;
}

Event PeerFoundEvent(const DeviceRow &row)
{
    std::string address = FormatAddress(row.address);
    std::string name = DeviceNameOf(row);
    // Without a name the text is the address alone, but the NAME field is still passed, empty.
    return {"peer-found",
            address + (name.empty() ? "" : " " + JsonString(name)),
            {{"PEER", address}, {"NAME", name}}};
}

void RunEventAction(const std::string &action, const Event &event)
{
    std::vector<std::pair<std::string, std::string>> env = {{"ZYMWLAN_EVENT", event.name},
                                                            {"ZYMWLAN_TEXT", event.text}};
    for (const auto &field : event.fields)
        env.push_back({"ZYMWLAN_" + field.first, field.second});
    std::string error;
    static std::string cannotRun; /* warned once, not for every event */
    int code = platform::RunProgramFile(action, {event.name}, env, error);
    // cannotRun holds the last action that did not start, so a different one is warned about
    // again.
    if (code < 0 && cannotRun != action)
        Warn("--action: " + error + " (said once)");
    if (code < 0)
        cannotRun = action;
    else if (code != 0)
        Warn("--action: " + action + " exited with " + std::to_string(code) + " for " + event.name);
}

int SetFrameEvents(bool on, const Options &options)
{
    Session session;
    if (int code = session.Open(options))
        return code;
    ZymWlanStatus status = on ? RegisterForFrameRxNotifications(session.handle(), OnFrame, nullptr)
                              : RegisterForFrameRxNotifications(session.handle(), nullptr, nullptr);
    if (status != ZymWlanSuccess)
        return ReportStatus("RegisterForFrameRxNotifications", status);
    // Recorded only after the library accepted the change, so a failure keeps the earlier setting.
    g_frameEvents = on;
    return kExitOk;
}

bool FrameEventsOn()
{
    return g_frameEvents;
}

void RenewFrameEvents(const Options &options)
{
    // Without an open handle there is no registration to renew, and none is opened for it.
    if (g_frameEvents && OpenHandle())
        SetFrameEvents(true, options);
}

}  // namespace cli
