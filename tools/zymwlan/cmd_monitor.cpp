/* zymwlan monitor: one line per frame that the driver reports. */
#include <cstdio>
#include <deque>
#include <iostream>

#include "cli.h"

namespace cli {

namespace {

// Filled in by the option parser and read by RunMonitor. A 0 in either field switches that limit
// off, so the defaults run until Ctrl-C.
struct MonitorArgs {
    uint64_t count = 0;
    double timeout = 0;
};

// A frame copied out of the driver's notification, so it stays usable after the callback has
// returned.
struct Frame {
    std::string time;
    uint8_t address[6];
    uint32_t frameKind;
    // Stays empty when the notification carries no frame data; such a frame still gets its line,
    // with length 0 and no header part.
    std::vector<uint8_t> bytes;
};

/* Frames copied by the callback on the notification thread. */
struct FrameQueue {
    // Guards `frames`, which the callback fills and RunMonitor empties; `wake` is signalled after
    // each push.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Frame> frames;
};

void ZYMWLAN_CALL OnFrame(void *context, const ZymWlanFrameRxInfo *info)
{
    // The time stamp and the copies are made before the lock is taken, so the printing thread is
    // held up only for the push itself.
    Frame frame;
    frame.time = ClockTime();
    std::copy(info->address, info->address + 6, frame.address);
    frame.frameKind = info->frameKind;
    if (info->frame)
        frame.bytes.assign(info->frame, info->frame + info->frameLength);
    FrameQueue *queue = static_cast<FrameQueue *>(context);
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->frames.push_back(std::move(frame));
    queue->wake.notify_all();
}

// Indexed by the 4-bit subtype of a management frame, so it needs all 16 entries in this order;
// subtype 8 is "beacon", for example.
const char *const kManagementSubtypes[16] = {
    "assoc-request", "assoc-response", "reassoc-request", "reassoc-response",
    "probe-request", "probe-response", "timing-advert", "mgmt-7",
    "beacon", "atim", "disassoc", "auth",
    "deauth", "action", "action-no-ack", "mgmt-15"};

/* The 802.11 header: frame control, duration, then three addresses. */
struct FrameHeader {
    bool present = false;
    unsigned type = 0;
    unsigned subtype = 0;
    const uint8_t *addr1 = nullptr;
    const uint8_t *addr2 = nullptr;
    const uint8_t *addr3 = nullptr;
};

FrameHeader ParseHeader(const std::vector<uint8_t> &bytes)
{
    FrameHeader h;
    // 24 bytes are frame control (2), duration (2), three addresses (18) and sequence control (2).
    // Shorter frames, such as 802.11 acknowledgements, come back with `present` false and are
    // printed without type or addresses.
    if (bytes.size() < 24)
        return h;
    h.present = true;
    // Bits 2-3 hold the type and bits 4-7 the subtype. 0x80 gives type 0 and subtype 8, a beacon;
    // 0x88 gives type 2 and subtype 8, which TypeName prints as "data-8".
    h.type = (bytes[0] >> 2) & 3;
    h.subtype = (bytes[0] >> 4) & 15;
    h.addr1 = &bytes[4];
    h.addr2 = &bytes[10];
    h.addr3 = &bytes[16];
    return h;
}

std::string TypeName(const FrameHeader &h)
{
    // Only management frames have names of their own; other types get the type and the subtype
    // number. The masks in ParseHeader keep both indexes inside their tables.
    if (h.type == 0)
        return kManagementSubtypes[h.subtype];
    static const char *const kTypes[4] = {"management", "control", "data", "extension"};
    return std::string(kTypes[h.type]) + "-" + std::to_string(h.subtype);
}

void PrintFrame(const Frame &f, bool json)
{
    FrameHeader h = ParseHeader(f.bytes);
    if (json) {
        std::cout << "{\"time\": " << JsonString(f.time)
                  << ", \"peer\": " << JsonString(FormatAddress(f.address))
                  << ", \"frameKind\": " << f.frameKind << ", \"length\": " << f.bytes.size();
        // The header keys are left out, not written as null, when the frame is too short, so a
        // reader of the JSON has to test for them.
        if (h.present) {
            std::cout << ", \"type\": " << h.type << ", \"subtype\": " << h.subtype
                      << ", \"name\": " << JsonString(TypeName(h))
                      << ", \"addr1\": " << JsonString(FormatAddress(h.addr1))
                      << ", \"addr2\": " << JsonString(FormatAddress(h.addr2))
                      << ", \"addr3\": " << JsonString(FormatAddress(h.addr3));
        }
        std::cout << "}\n";
    } else {
        std::cout << f.time << "  " << FormatAddress(f.address) << "  kind " << f.frameKind
                  << "  " << f.bytes.size() << " bytes";
        if (h.present) {
            std::cout << "  " << TypeName(h) << "  " << FormatAddress(h.addr1) << " < "
                      << FormatAddress(h.addr2) << "  bssid " << FormatAddress(h.addr3);
        }
        std::cout << "\n";
    }
    // Flushed after each frame, so that a pipe or file shows it at once and not when the buffer
    // fills.
    std::cout.flush();
}

int RunMonitor(const Options &options, const MonitorArgs &args)
{
    FrameQueue queue;  /* outlives the handle, which may still call back */
    Session session;
    if (int code = session.Open(options))
        return code;
    InstallInterruptHandler();
    ZymWlanStatus status = RegisterForFrameRxNotifications(session.handle(), &OnFrame, &queue);
    if (status != ZymWlanSuccess)
        return ReportStatus("RegisterForFrameRxNotifications", status);
    // The hint goes to stderr, and only to a terminal, so that the frame lines on stdout stay
    // unmixed.
    if (StderrIsTerminal() && !options.json)
        std::cerr << "monitoring received frames; Ctrl-C stops\n";

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    uint64_t printed = 0;
    WaitEnd end = WaitEnd::Done;
    std::unique_lock<std::mutex> lock(queue.mutex);
    while (args.count == 0 || printed < args.count) {
        double remaining = 0;
        if (args.timeout > 0) {
            // Recomputed on each turn from the fixed start, so --timeout limits the whole run and
            // not the gap between two frames.
            remaining = args.timeout - std::chrono::duration<double>(Clock::now() - start).count();
            // Time that has run out must end the loop here: a remaining time of 0 is also what
            // WaitFor gets when there is no --timeout.
            if (remaining <= 0) {
                end = WaitEnd::TimedOut;
                break;
            }
        }
        end = WaitFor(lock, queue.wake, remaining, [&queue] { return !queue.frames.empty(); });
        if (end != WaitEnd::Done)
            break;
        std::deque<Frame> batch;
        // The whole backlog is taken in one swap and printed with the mutex free, so slow output
        // does not hold up the callback.
        batch.swap(queue.frames);
        lock.unlock();
        for (const Frame &f : batch) {
            // A batch can be larger than what is still wanted: with --count 5 and 8 frames queued,
            // five are printed and the other three dropped.
            if (args.count && printed >= args.count)
                break;
            PrintFrame(f, options.json);
            printed++;
        }
        // The loop condition and WaitFor expect the lock to be held again.
        lock.lock();
    }
    // Released before the callback is taken back, so that a callback waiting for the mutex can
    // finish.
    lock.unlock();
    RegisterForFrameRxNotifications(session.handle(), nullptr, nullptr);
    // An interrupt gives the timeout exit code with or without a count, while reaching the count
    // leaves `end` at Done and returns success.
    if (end == WaitEnd::Interrupted)
        return ReportError("interrupted after " + std::to_string(printed) + " frames", kExitTimeout);
    /* Running out of time is the normal end unless a count was asked for. */
    if (end == WaitEnd::TimedOut && args.count)
        return ReportError("timed out after " + std::to_string(printed) + " of " +
                               std::to_string(args.count) + " frames",
                           kExitTimeout);
    return kExitOk;
}

}  // namespace

void AddMonitorCommand(CLI::App &app, Options &options, Command &run)
{
    auto args = std::make_shared<MonitorArgs>();
    CLI::App *monitor = app.add_subcommand("monitor", "Print the frames that the driver reports");
    monitor->add_option("--count", args->count, "Stop after N frames (0: no limit)")
        ->check(WholeNumber(0, 0xFFFFFFFFu));
    monitor->add_option("--timeout", args->timeout, "Stop after SECONDS (0: no limit)")
        ->check(Seconds());
    monitor->footer("Each line: time, peer address, frame kind, length, and for frames long\n"
                    "enough the 802.11 type and addresses (receiver < transmitter, BSSID).\n"
                    "Examples:\n  zymwlan monitor --count 5\n  zymwlan monitor --timeout 10 --json");
    // The callback runs during parsing and only stores the work in `run`; RunMonitor starts later.
    // Both lambdas hold `args` by shared pointer, so the values outlive this function, while
    // `options` is a reference that the caller must keep alive.
    monitor->callback([&options, &run, args] {
        run = [&options, args] { return RunMonitor(options, *args); };
    });
}

}  // namespace cli
