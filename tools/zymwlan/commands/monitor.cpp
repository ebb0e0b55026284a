/* zymwlan monitor: the frames that the driver reports, as decoded lines,
 * JSON Lines or a pcap capture.  The frame callback only queues a copy; this
 * thread decodes, prints and writes. */
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <memory>

#include "capture/capture_writer.h"
#include "capture/frame_queue.h"
#include "capture/frame_time.h"
#include "capture/pcap.h"
#include "commands/commands.h"
#include "platform/tool_platform.h"
#include "session/events.h"
#include "session/session.h"
#include "terminal/files.h"
#include "terminal/report.h"
#include "terminal/signals.h"
#include "text/parse.h"
#include "view/event_view.h"
#include "view/frame_view.h"

namespace cli {

namespace {

struct MonitorArgs {
    uint64_t count = 0;
    double timeout = 0;
    bool verbose = false;
    bool hex = false;
    std::string pcap;
    std::string action;
    std::string pcapFormat;  /* "": by the file name */
    bool quiet = false;      /* a capture source: the file alone, no lines or counts */
    bool pcapIsPipe = false; /* the pipe that Wireshark made for an extcap capture */
    size_t queueSize = capture::FrameQueue::kDefaultCapacity;
};

// Why a run stopped. After TimedOut and Interrupted the queue is drained once more; Count needs no
// more frames and WriteFailed has nowhere to put them.
enum class End {
    Count,
    TimedOut,
    Interrupted,
    WriteFailed
};

/* Where the frames go: lines on stdout (text or JSON), and a pcap file. */
class Output {
  public:
    // Keeps references, so both arguments must outlive this object; RunMonitor passes its own
    // parameters.
    Output(const Options &options, const MonitorArgs &args) : options_(options), args_(args) {}
    ~Output()
    {
        // Closes just the file that Open created; stdout belongs to the process and stays open.
        if (pcapFile_ && pcapFile_ != stdout)
            std::fclose(pcapFile_);
    }

    int Open()
    {
        if (args_.pcap.empty())
            return kExitOk;
        std::string error;
        if (args_.pcap == "-") {
            pcapFile_ = CaptureStdout("--pcap", error);
            if (!pcapFile_)
                return ReportError(error, kExitUsage);
        } else {
            pcapFile_ = args_.pcapIsPipe ? platform::OpenFile(args_.pcap, "wb")
                                         : CreateOutputFile(args_.pcap, error);
            if (!pcapFile_ && args_.pcapIsPipe)
                error = "cannot open " + args_.pcap + ": " + std::strerror(errno);
            if (!pcapFile_)
                return ReportError(error, kExitOutput);
        }
        /* A reader that goes away is a write error, not the end of the process. */
        platform::IgnoreBrokenPipe();
        /* Unbuffered: the writer holds whole records and knows what reached the file. */
        std::setvbuf(pcapFile_, nullptr, _IONBF, 0);
        pcap_ = std::make_unique<capture::CaptureWriter>(pcapFile_, Format());
        if (!pcap_->Begin("zymwlan " ZYMWLAN_TOOL_VERSION) || !pcap_->Flush())
            return WriteError();
        if (!pcap_->keepsEvents())
            std::cerr << "zymwlan: the capture holds the 802.11 frames and their times only, not "
                         "the peer address and frame kind reported with each (nor reports "
                         "without a frame)\n";
        return kExitOk;
    }

    /* False when the capture file cannot be written. */
    bool Frame(const capture::CapturedFrame &f)
    {
        // The capture comes first: when it fails, neither the action nor the printed line happens
        // for this frame.
        if (pcap_ && !pcap_->Write(f))
            return false;
        // A report without a frame has no place in a format that keeps no events; it is counted
        // here so that Finish can say how many were left out.
        if (pcap_ && !f.hasFrame && !pcap_->keepsEvents())
            notCaptured_++;
        if (!args_.action.empty())
            RunEventAction(args_.action, FrameEvent(f));
        // With the capture on stdout a printed line would land inside the binary data, so the
        // frame ends here.
        if (pcapFile_ == stdout || args_.quiet)
            return true;
        if (options_.json)
            std::cout << FrameJsonLine(f, args_.verbose, args_.hex) << "\n";
        else
            PrintFrameText(std::cout, f, args_.verbose, args_.hex);
        return true;
    }

    /* The queue has run dry: what is written reaches the reader now. */
    bool Idle()
    {
        std::cout.flush();
        // False can come only from the capture writer, here as in Frame. WriteError relies on that
        // when it reads pcap_ without a null check.
        return !pcap_ || pcap_->Flush();
    }

    // Reports how the run went. JSON gets a closing "end" record on stdout that includes the
    // dropped count; otherwise drops are mentioned on stderr, and only if there were some. Capture
    // totals go to stderr too, which keeps them out of a capture on stdout.
    void Finish(End end, uint64_t frames, const capture::FrameQueue &queue)
    {
        uint64_t dropped = queue.dropped();
        if (args_.quiet)
            return;
        if (options_.json && pcapFile_ != stdout) {
            std::cout << EndJsonLine(EndName(end), frames, dropped, queue.capacity()) << "\n";
            std::cout.flush();
        } else if (dropped) {
            std::cerr << "zymwlan: " << Frames(dropped) << " dropped: the queue of "
                      << queue.capacity() << " frames was full (--queue-size sets it)\n";
        }
        if (pcap_) {
            std::cerr << "zymwlan: " << Frames(pcap_->frames()) << " written to " << PcapName();
            if (notCaptured_)
                std::cerr << "; " << notCaptured_ << " reports without a frame left out";
            std::cerr << "\n";
        }
    }

    std::string PcapName() const
    {
        return args_.pcap == "-" ? "standard output" : args_.pcap;
    }

    // Needs pcap_ to exist, since the reason comes from the error number the writer kept.
    int WriteError() const
    {
        return ReportError("cannot write " + PcapName() + ": " + std::strerror(pcap_->error()),
                           kExitOutput);
    }

  private:
    /* --pcap-format, else pcapng unless the name ends in .pcap. */
    capture::CaptureFormat Format() const
    {
        capture::CaptureFormat format = capture::CaptureFormat::Pcapng;
        // An explicit format wins over the name. With none given, capture.pcap is judged by its
        // ending, while "-" has no name to judge and keeps the pcapng set above.
        if (!capture::ParseCaptureFormat(args_.pcapFormat, format) && args_.pcap != "-")
            format = capture::FormatOfPath(args_.pcap);
        return format;
    }

    // Gives "1 frame", but "0 frames" and "2 frames".
    static std::string Frames(uint64_t count)
    {
        return std::to_string(count) + (count == 1 ? " frame" : " frames");
    }

    // These words are the machine-readable reason in the JSON end record, so scripts may depend on
    // them.
    static const char *EndName(End end)
    {
        switch (end) {
        case End::Count:
            return "count";
        case End::TimedOut:
            return "timeout";
        case End::Interrupted:
            return "interrupted";
        case End::WriteFailed:
            return "write-failed";
        }
        return "";
    }

    const Options &options_;
    const MonitorArgs &args_;
    std::FILE *pcapFile_ = nullptr;
    std::unique_ptr<capture::CaptureWriter> pcap_;
    uint64_t notCaptured_ = 0;
};

/* Hands the queued frames to the output until the queue is empty (Idle), the
 * count is reached or a write fails; `frames` counts those written. */
enum class Taken {
    Empty,
    Count,
    WriteFailed
};

// Works through one batch. The caller's frames total runs on across batches, so the count limit
// covers the whole run, including the final drain.
Taken TakeQueued(capture::FrameQueue &queue, capture::TickClock &clock, Output &output,
                 const MonitorArgs &args, uint64_t &frames)
{
    // Sampled once per batch, before the ticks of its frames are turned into wall-clock time.
    clock.Sample();
    while (capture::CapturedFrame *f = queue.Front()) {
        // Checked before a frame is taken, so with --count 5 a sixth queued frame is neither
        // printed nor captured.
        if (args.count && frames >= args.count)
            return Taken::Count;
        f->unixNanos = clock.UnixNanos(f->ticks);
        bool written = output.Frame(*f);
        // The output works on the queue's own front entry, so it is popped only after Frame has
        // returned. A frame whose write failed is popped as well, but not counted.
        queue.Pop();
        if (!written)
            return Taken::WriteFailed;
        frames++;
    }
    // Covers the case where the last wanted frame also emptied the queue: with --count 5 and
    // frames at 5 this gives Count, and Drain ends at once instead of waiting for a sixth frame.
    return args.count && frames >= args.count ? Taken::Count : Taken::Empty;
}

/* Takes frames from the queue until the count, the timeout, Ctrl-C or a
 * write error. */
End Drain(capture::FrameQueue &queue, capture::TickClock &clock, Output &output,
          const MonitorArgs &args, uint64_t &frames)
{
    using Clock = std::chrono::steady_clock;
    // The steady clock is not moved by changes to the system time, so the timeout measures elapsed
    // time alone.
    const Clock::time_point start = Clock::now();
    for (;;) {
        switch (TakeQueued(queue, clock, output, args, frames)) {
        case Taken::Count:
            return End::Count;
        case Taken::WriteFailed:
            return End::WriteFailed;
        case Taken::Empty:
            break;
        }
        // Flushed before the wait, so that a reader sees everything written so far while no frames
        // arrive.
        if (!output.Idle())
            return End::WriteFailed;
        // Ctrl-C and the timeout are looked at after the batch, so frames already queued are
        // handled first.
        if (Interrupted())
            return End::Interrupted;
        if (args.timeout > 0 &&
            std::chrono::duration<double>(Clock::now() - start).count() >= args.timeout)
            return End::TimedOut;
        // The short wait bounds how late Ctrl-C or the timeout is noticed while idle: --timeout 10
        // may end about a tenth of a second after the ten.
        queue.Wait(std::chrono::milliseconds(100));
    }
}

/* After the callback is gone: what is still queued, up to the count. */
void DrainRest(capture::FrameQueue &queue, capture::TickClock &clock, Output &output,
               const MonitorArgs &args, uint64_t &frames)
{
    TakeQueued(queue, clock, output, args, frames);
    output.Idle();
}

int RunMonitor(const Options &options, const MonitorArgs &args)
{
    // Refused before anything is opened: these options all ask for text on the stream that must
    // hold nothing but the capture.
    if (args.pcap == "-" && (options.json || args.verbose || args.hex))
        return ReportError("--pcap - leaves standard output to the capture alone: --json, "
                           "--verbose and --hex cannot be used with it (use --pcap FILE)",
                           kExitUsage);
    capture::FrameQueue queue(args.queueSize); /* outlives the handle, which may still call back */
    // Opened ahead of the session, so a bad capture path is reported without touching the driver.
    Output output(options, args);
    if (int code = output.Open())
        return code;
    Session session;
    if (int code = session.Open(options))
        return code;
    InstallInterruptHandler();
    capture::TickClock clock;
    ZymWlanStatus status = RegisterForFrameRxNotifications(session.handle(), &capture::QueueFrame,
                                                           &queue);
    if (status != ZymWlanSuccess)
        return ReportStatus("RegisterForFrameRxNotifications", status);
    if (platform::StderrIsTerminal() && !options.json && !args.quiet)
        std::cerr << "monitoring received frames; Ctrl-C stops\n";

    uint64_t frames = 0;
    End end = Drain(queue, clock, output, args, frames);
    // Null takes the callback away, so the drain below works on a queue that is no longer being
    // filled.
    RegisterForFrameRxNotifications(session.handle(), nullptr, nullptr);
    if (end == End::TimedOut || end == End::Interrupted)
        DrainRest(queue, clock, output, args, frames);
    // The final flush can be the first to meet a full disk or a closed pipe, so it may still
    // change the reason before Finish reports it.
    if (end != End::WriteFailed && !output.Idle())
        end = End::WriteFailed; /* the records held until now */
    output.Finish(end, frames, queue);

    // Quiet runs come from RunMonitorCapture, where a reader closing the pipe is the usual way to
    // stop, as is the interrupt below.
    if (end == End::WriteFailed && args.quiet)
        return kExitOk; /* a capture source's reader has closed its pipe */
    if (end == End::WriteFailed)
        return output.WriteError();
    if (end == End::Interrupted && args.quiet)
        return kExitOk;
    if (end == End::Interrupted)
        return ReportError("interrupted after " + std::to_string(frames) + " frames", kExitTimeout);
    /* Running out of time is the normal end unless a count was asked for. */
    if (end == End::TimedOut && args.count && frames < args.count)
        return ReportError("timed out after " + std::to_string(frames) + " of " +
                               std::to_string(args.count) + " frames",
                           kExitTimeout);
    return kExitOk;
}

}  // namespace

int RunMonitorCapture(const Options &options, const std::string &path)
{
    MonitorArgs args;
    args.pcap = path;
    args.pcapIsPipe = true;
    args.pcapFormat = "pcapng";
    args.quiet = true;
    return RunMonitor(options, args);
}

void AddMonitorCommand(CLI::App &app, Options &options, Command &run)
{
    auto args = std::make_shared<MonitorArgs>();
    CLI::App *monitor = app.add_subcommand("monitor",
                                           "Print or capture the frames that the driver reports");
    monitor->add_option("--count", args->count, "Stop after N frames (0: no limit)")
        ->transform(WholeNumber(0, 0xFFFFFFFFu));
    monitor->add_option("--timeout", args->timeout, "Stop after SECONDS (0: no limit)")
        ->transform(Seconds());
    monitor->add_flag("--verbose", args->verbose, "Print every decoded field of each frame");
    monitor->add_flag("--hex", args->hex, "Print the bytes of each frame");
    monitor
        ->add_option("--pcap", args->pcap,
                     "Write the frames to FILE (link type 802.11): pcapng, with each frame's\n"
                     "peer address and frame kind as its comment, or classic pcap for a name\n"
                     "ending in .pcap; '-' writes pcapng to standard output, which then\n"
                     "carries nothing else (not a terminal, and not with --json, --verbose\n"
                     "or --hex).  A file that cannot be written ends the run with exit code 5")
        ->check(CLI::Validator(
            [](std::string &path) {
                return path.empty() ? std::string("a FILE is needed, or - for standard output")
                                    : std::string();
            },
            "FILE"));
    monitor
        ->add_option("--pcap-format", args->pcapFormat,
                     "The format of --pcap whatever its name: pcapng or pcap")
        ->check(CLI::IsMember({"pcap", "pcapng"}));
    monitor
        ->add_option("--action", args->action,
                     "Run FILE for each frame, as 'shell --action' does for a frame event")
        ->type_name("FILE")
        ->check(ProgramFile());
    monitor
        ->add_option("--queue-size", args->queueSize,
                     "Frames held while waiting to be printed or written (1 to 65536, each\n"
                     "slot 2346 bytes); a frame that finds the queue full is dropped and counted")
        ->capture_default_str()
        ->transform(WholeNumber(1, 1u << 16));
    monitor->footer(
        "Each line: time, peer address, frame kind, length, and a summary of the decoded\n"
        "frame (subtype; P2P frame name and dialog token; device name).  With --json one\n"
        "JSON object per line (JSON Lines): {\"record\": \"frame\", \"time\": ISO 8601 UTC, ...},\n"
        "and last {\"record\": \"end\", \"frames\": N, \"dropped\": N, ...}.\n"
        "Examples:\n  zymwlan monitor --count 5\n  zymwlan monitor --timeout 10 --json\n"
        "  zymwlan monitor --pcap - | wireshark -k -i -\n"
        "  zymwlan monitor --count 100 --pcap capture.pcapng --verbose");
    monitor->callback(
        [&options, &run, args] { run = [&options, args] { return RunMonitor(options, *args); }; });
}

}  // namespace cli
