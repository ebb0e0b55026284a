/* zymwlan decode: the 802.11 frames of a pcap or pcapng capture, shown as
 * the monitor shows them, selected by --filter, or as columns of fields.
 * From a file the frames are decoded in batches by several threads while
 * the next batch is read, each frame's text made apart and printed in the
 * file's order. */
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "capture/capture_reader.h"
#include "capture/event_comment.h"
#include "capture/wlan_frame.h"
#include "commands/commands.h"
#include "commands/decode_write.h"
#include "platform/tool_platform.h"
#include "terminal/report.h"
#include "terminal/signals.h"
#include "text/parse.h"
#include "text/text.h"
#include "view/decoded_view.h"
#include "view/frame_view.h"
#include "view/field_columns.h"
#include "view/filter.h"
#include "view/frame_stats.h"

namespace cli {

namespace {

struct DecodeArgs {
    std::string file;
    std::string filter;
    std::vector<std::string> fields;
    std::string write; /* -w: "" none, "-" standard output */
    uint64_t count = 0;
    bool verbose = false;
    bool hex = false;
    bool stats = false;
};

/* Frames decoded at once, and the most threads that decode them. */
const size_t kBatchFrames = 256;
const unsigned kMaxThreads = 4;

/* One packet, its own copy, and what the run shows of it. */
struct Item {
    std::vector<uint8_t> bytes;
    capture::Packet packet;
    capture::WlanFrame wlan;
    uint8_t peer[6] = {}; /* from the packet's comment */
    int64_t relativeNanos = 0, deltaNanos = 0;
    std::string text;
    FrameTally tally; /* with --stats */
    bool shown = false;
};

/* Copies the packet into `item`, pointers and all: its block where the
 * reader keeps it, the data inside. */
void Keep(const capture::Packet &packet, Item &item)
{
    const uint8_t *from = packet.block ? packet.block : packet.data;
    size_t size = packet.block ? packet.blockSize : packet.size;
    item.bytes.assign(from, from + size);
    item.packet = packet;
    item.packet.data = item.bytes.data() + (packet.data - from);
    if (packet.block)
        item.packet.block = item.bytes.data();
}

/* What the run shows of each frame: the filter, the columns or the views.
 * Render is safe on several threads at once, each with its own FieldsSeen. */
class Shower {
  public:
    Shower(const Options &options, const DecodeArgs &args) : options_(options), args_(args) {}

    int Prepare()
    {
        std::string error;
        if (!args_.filter.empty() && !filter_.Parse(args_.filter, error))
            return ReportError("--filter: " + error, kExitUsage);
        for (const std::string &field : args_.fields) {
            if (!columns_.Add(field, error))
                return ReportError("-e: " + error, kExitUsage);
        }
        if (!args_.write.empty() && (!args_.fields.empty() || args_.verbose || args_.hex))
            return ReportError("-w writes the frames instead of printing them: -e, --verbose "
                               "and --hex do not go with it",
                               kExitUsage);
        if (args_.stats && (!args_.fields.empty() || args_.verbose || args_.hex))
            return ReportError("--stats counts the frames instead of printing them: -e, "
                               "--verbose and --hex do not go with it",
                               kExitUsage);
        if (args_.stats && args_.write == "-")
            return ReportError("--stats prints to standard output, where -w - writes the capture",
                               kExitUsage);
        return kExitOk;
    }

    // One is made for each thread, watching the fields that the filter and the columns name, so
    // that Finish can tell which of them no frame had.
    FieldsSeen NewSeen() const
    {
        FieldsSeen seen;
        seen.Watch(filter_.fields());
        seen.Watch(columns_.fields());
        return seen;
    }

    void Render(Item &item, FieldsSeen &seen) const
    {
        const capture::WlanFrame &wlan = item.wlan;
        FrameRecord record;
        capture::EventFacts event;
        if (ParseEventComment(item.packet.comment, event)) {
            std::copy(event.peer, event.peer + 6, item.peer);
            record.peer = item.peer;
            record.hasKind = true;
            record.frameKind = event.frameKind;
            record.hasFrame = event.hasFrame && wlan.size > 0;
        }
        record.unixNanos = item.packet.unixNanos;
        record.data = wlan.data;
        record.size = wlan.size;
        record.originalSize = wlan.originalSize;
        record.capturedLength = item.packet.size;
        record.wireLength = item.packet.originalSize;
        record.relativeNanos = item.relativeNanos;
        record.deltaNanos = item.deltaNanos;
        record.radiotap = wlan.hasRadiotap ? &wlan.radiotap : nullptr;
        record.fcs = wlan.hasFcs ? &wlan.fcs : nullptr;
        DecodedTree tree = DecodedTree::OfFrame(wlan.data, wlan.size, !args_.verbose);
        FrameFields fields(item.packet.number, record, tree);
        seen.Look(fields);
        item.shown = filter_.Matches(fields);
        item.text.clear();
        if (item.shown && args_.stats)
            item.tally = TallyOf(record, tree);
        if (!item.shown || !args_.write.empty() || args_.stats)
            return;
        if (!columns_.empty()) {
            item.text = columns_.Line(fields);
        } else if (options_.json) {
            item.text = FrameJsonLine(record, tree, args_.verbose, args_.hex);
            item.text.push_back('\n');
        } else {
            AppendFrameText(item.text, record, tree, args_.verbose, args_.hex);
        }
    }

    void Finish(const char *reason, uint64_t packets, uint64_t shown, const FieldsSeen &seen) const
    {
        if (options_.json && columns_.empty() && args_.write != "-") {
            nlohmann::ordered_json end = {
                {"record", "end"}, {"reason", reason}, {"packets", packets}, {"frames", shown}};
            std::cout << JsonText(end) << "\n";
        }
        std::cout.flush();
        std::string unseen = seen.Unseen();
        if (!unseen.empty() && packets)
            Warn("no frame has " + unseen);
    }

  private:
    const Options &options_;
    const DecodeArgs &args_;
    Filter filter_;
    FieldColumns columns_;
};

/* Renders batches of items on threads of its own, started once, while the
 * caller reads on: each renders every threads-th item of a batch.  Without
 * threads (one FieldsSeen for the caller's own) a batch renders at Start. */
class RenderPool {
  public:
    RenderPool(const Shower &shower, std::vector<FieldsSeen> &seen, bool threads)
        : shower_(shower), seen_(seen)
    {
        for (unsigned t = 0; threads && t < seen.size(); t++)
            threads_.emplace_back([this, t] { Run(t); });
    }
    ~RenderPool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        start_.notify_all();
        for (std::thread &thread : threads_)
            thread.join();
    }

    /* Starts rendering items [0, n), on as many threads as there is work for. */
    void Start(std::vector<Item> &items, size_t n)
    {
        // Without threads the batch is finished on return, and Wait finds pending_ at 0. With
        // threads, Wait must come between two calls, as the fields below describe a single batch.
        if (threads_.empty())
            return Work(0, items, n, 1);
        std::lock_guard<std::mutex> lock(mutex_);
        items_ = &items;
        n_ = n;
        // One thread for each 64 items begun: 130 items take (130 + 63) / 64 = 3 threads, 256 take
        // 4 if the pool has them. An empty batch still gets one, which does nothing but bring
        // pending_ back to 0.
        used_ = (unsigned)std::min<size_t>(threads_.size(), std::max<size_t>(1, (n + 63) / 64));
        pending_ = used_;
        batch_++;
        start_.notify_all();
    }
    /* Until the batch started last is rendered. */
    void Wait()
    {
        // Until this returns, the items and the FieldsSeen belong to the threads; afterwards the
        // caller may read and refill them.
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
    }

  private:
    void Work(unsigned t, std::vector<Item> &items, size_t n, unsigned threads)
    {
        for (size_t i = t; i < n; i += threads)
            shower_.Render(items[i], seen_[t]);
    }

    void Run(unsigned t)
    {
        uint64_t done = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // The counter tells a new batch from one this thread has dealt with, so a wakeup
            // without cause, or a batch started before the wait, does no harm.
            start_.wait(lock, [&] { return stop_ || batch_ != done; });
            if (stop_)
                return;
            // Noted before the test below: a thread that sits this batch out would otherwise find
            // the condition still true and spin.
            done = batch_;
            if (t >= used_)
                continue;
            // Copied while the lock is held, then rendered without it, or the threads would work
            // one at a time.
            std::vector<Item> &items = *items_;
            size_t n = n_;
            unsigned threads = used_;
            lock.unlock();
            Work(t, items, n, threads);
            lock.lock();
            if (--pending_ == 0)
                done_.notify_one();
        }
    }

    const Shower &shower_;
    std::vector<FieldsSeen> &seen_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    uint64_t batch_ = 0; /* batches started */
    std::vector<Item> *items_ = nullptr;
    size_t n_ = 0;
    unsigned used_ = 0;    /* threads that render the batch */
    unsigned pending_ = 0; /* of those, the ones still rendering it */
    bool stop_ = false;
};

/* Interfaces whose packets are not read (a link type that holds no 802.11
 * frames, an FCS length not 802.11's): each is warned about at its first
 * packet, and their packets are counted. */
struct OtherLinks {
    std::vector<bool> warned; /* by the packet's interface number */
    uint64_t packets = 0;
};

/* The times of the first packet and of the one before, for
 * frame.time_relative and frame.time_delta as tshark gives them (a packet
 * without a time keeps the one before). */
struct PacketClock {
    bool started = false;
    int64_t first = 0, previous = 0;

    void Tick(const capture::Packet &packet, Item &item)
    {
        int64_t now = packet.hasTime ? packet.unixNanos : previous;
        if (!started) {
            started = true;
            first = previous = now;
        }
        item.relativeNanos = Difference(now, first);
        item.deltaNanos = Difference(now, previous);
        previous = now;
    }

    /* a - b, held at the end of int64 it passes: the times are a file's. */
    static int64_t Difference(int64_t a, int64_t b)
    {
        int64_t d;
        if (__builtin_sub_overflow(a, b, &d))
            return a < b ? std::numeric_limits<int64_t>::min()
                         : std::numeric_limits<int64_t>::max();
        return d;
    }
};

/* Packets read at once, and what the reading met on the way. */
struct Batch {
    std::vector<Item> items;
    size_t n = 0;                     /* items to show */
    uint64_t packets = 0;             /* read, these included */
    uint64_t otherLinks = 0;          /* of those, skipped for their link type */
    std::vector<std::string> notes;   /* the warnings of interfaces skipped */
    std::vector<std::string> skipped; /* the warnings of packets skipped */
    const char *reason = nullptr;     /* "end-of-file" or "error" when the reading ended */
    std::string problem;
};

/* Whether the packet's interface holds 802.11 frames that are read; the
 * first packet of each other interface gives `batch` a warning. */
bool WlanPacket(const capture::Packet &packet, OtherLinks &others, Batch &batch)
{
    std::string refusal = capture::PacketRefusal(packet);
    if (refusal.empty())
        return true;
    batch.otherLinks++;
    if (others.warned.size() <= packet.interface)
        others.warned.resize(packet.interface + 1, false);
    if (!others.warned[packet.interface]) {
        others.warned[packet.interface] = true;
        batch.notes.push_back("packet " + std::to_string(packet.number) + ": interface " +
                              std::to_string(packet.interface) + ": " + refusal +
                              "; its packets are skipped");
    }
    return false;
}

/* Reads packets into batch until it is full or the reading ends. */
void ReadBatch(capture::CaptureReader &reader, capture::Packet &packet, OtherLinks &others,
               PacketClock &clock, Batch &batch)
{
    batch.n = 0;
    batch.packets = 0;
    batch.otherLinks = 0;
    batch.notes.clear();
    batch.skipped.clear();
    batch.reason = nullptr;
    batch.problem.clear();
    while (batch.n < batch.items.size()) {
        capture::CaptureReader::Result result = reader.Read(packet);
        if (result == capture::CaptureReader::Result::End) {
            batch.reason = "end-of-file";
            return;
        }
        if (result == capture::CaptureReader::Result::Error) {
            batch.problem = reader.error();
            batch.reason = "error";
            return;
        }
        batch.packets++;
        Item &item = batch.items[batch.n];
        clock.Tick(packet, item);
        if (!WlanPacket(packet, others, batch))
            continue;
        Keep(packet, item);
        std::string error;
        if (!capture::FrameOfPacket(item.packet, item.wlan, error)) {
            batch.skipped.push_back("packet " + std::to_string(packet.number) +
                                    " skipped: " + error);
            continue;
        }
        batch.n++;
    }
}

std::FILE *OpenInput(const std::string &file)
{
    if (file != "-")
        return platform::OpenFile(file, "rb");
    // Where the platform translates line ends in text mode, the bytes of a capture would be
    // changed on the way in.
    platform::SetBinaryStdin();
    return stdin;
}

int RunDecode(const Options &options, const DecodeArgs &args)
{
    Shower shower(options, args);
    if (int code = shower.Prepare())
        return code;
    std::string name = args.file == "-" ? "standard input" : args.file;
    /* Ctrl-C and TERM end the run (exit 3), also while the opening of a
     * named pipe or a read of a pipe waits. */
    InstallInterruptHandler();
    std::FILE *file = OpenInput(args.file);
    if (!file && Interrupted())
        return ReportError("interrupted while opening " + name, kExitTimeout);
    if (!file)
        return ReportError("cannot open " + name + ": " + std::strerror(errno), kExitUsage);
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> closer(file == stdin ? nullptr : file,
                                                            std::fclose);
    std::vector<char> buffer(1 << 16);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());

    platform::EndInputOnStop(file);
    struct InputEnd {
        ~InputEnd()
        {
            platform::EndInputOnStop(nullptr);
        }
    } inputEnd;
    capture::CaptureReader reader(file);
    std::unique_ptr<DecodeWrite> output;
    if (!args.write.empty()) {
        output = std::make_unique<DecodeWrite>(args.write);
        reader.KeepBlocks();
    }
    if (!reader.Begin())
        return Interrupted() ? ReportError("interrupted", kExitTimeout)
                             : ReportError(name + ": " + reader.error(), kExitUsage);
    if (output) {
        if (int code = output->Open())
            return code;
    }
    /* A pipe is shown frame by frame, as it comes. */
    bool live = file == stdin;
    size_t batch = live ? 1 : kBatchFrames;
    unsigned threads = live ? 1 : std::max(1u, std::min(kMaxThreads, platform::UsableProcessors()));
    std::vector<FieldsSeen> seen(threads, shower.NewSeen());
    RenderPool renderers(shower, seen, !live);
    Batch batches[2];
    for (Batch &b : batches)
        b.items.resize(batch);

    FrameStats stats;
    capture::Packet packet;
    OtherLinks others;
    PacketClock clock;
    uint64_t packets = 0, skipped = 0, otherLinks = 0, shown = 0;
    std::string problem;
    const char *reason = nullptr;
    ReadBatch(reader, packet, others, clock, batches[0]);
    for (size_t k = 0; !reason; k ^= 1) {
        Batch &now = batches[k], &next = batches[k ^ 1];
        renderers.Start(now.items, now.n);
        /* A file is read on while the batch renders; a pipe only once its frame is shown. */
        bool ahead = !live && !now.reason;
        if (ahead)
            ReadBatch(reader, packet, others, clock, next);
        renderers.Wait();
        for (const std::string &note : now.notes)
            Warn(note);
        for (const std::string &warning : now.skipped)
            Warn(warning);
        skipped += now.skipped.size();
        otherLinks += now.otherLinks;
        packets += now.packets;
        reason = now.reason;
        problem = now.problem;
        if (Interrupted()) /* what the stop cut short is no damage */
            reason = "interrupted", problem.clear();
        for (size_t i = 0; i < now.n; i++) {
            if (!now.items[i].shown)
                continue;
            std::cout << now.items[i].text;
            if (args.stats)
                stats.Add(now.items[i].tally);
            if (output && !output->Write(now.items[i].packet)) {
                reason = "write-error";
                break;
            }
            if (++shown == args.count) {
                packets = now.items[i].packet.number;
                reason = "count";
                break;
            }
        }
        if (live)
            std::cout.flush();
        if (live && output && !reason && !output->Flush())
            reason = "write-error";
        if (!ahead && !reason)
            ReadBatch(reader, packet, others, clock, next);
    }
    for (size_t t = 1; t < seen.size(); t++)
        seen[0].Merge(seen[t]);
    if (args.stats && options.json)
        std::cout << stats.JsonLine() << "\n";
    else if (args.stats)
        stats.PrintText(std::cout);
    shower.Finish(reason, packets, shown, seen[0]);
    if (output) {
        if (int code = output->Finish())
            return code;
    }
    if (otherLinks)
        Warn(std::to_string(otherLinks) + (otherLinks == 1 ? " packet" : " packets") +
             " skipped for an interface whose packets hold no 802.11 frames that zymwlan reads");
    if (std::string(reason) == "interrupted")
        return ReportError("interrupted after " + std::to_string(shown) +
                               (shown == 1 ? " frame" : " frames"),
                           kExitTimeout);
    if (!problem.empty())
        return ReportError(name + ": " + problem, kExitUsage);
    if (otherLinks && otherLinks == packets)
        return ReportError(name + ": no packet holds 802.11 frames that zymwlan reads", kExitUsage);
    if (skipped)
        Warn(std::to_string(skipped) + (skipped == 1 ? " packet" : " packets") +
             " skipped for a damaged radiotap header");
    return kExitOk;
}

}  // namespace
void AddDecodeCommand(CLI::App &app, Options &options, Command &run)
{
    auto args = std::make_shared<DecodeArgs>();
    CLI::App *decode = app.add_subcommand(
        "decode", "Decode the 802.11 frames of a pcap or pcapng capture file");
    decode
        ->add_option(
            "FILE", args->file,
            "The capture: pcap or pcapng, as it is or gzip-compressed; '-' reads standard input")
        ->required();
    decode->add_flag("--verbose", args->verbose, "Print every decoded field of each frame");
    decode->add_flag("--hex", args->hex, "Print the bytes of each frame");
    decode->add_option("--filter", args->filter, "Show only the frames for which EXPR holds")
        ->type_name("EXPR");
    decode
        ->add_option("-e,--field", args->fields,
                     "Print FIELD of each frame, one tab-separated column per -e (repeatable)")
        ->type_name("FIELD")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    decode
        ->add_option("-w,--write", args->write,
                     "Write the frames that pass the filter to FILE as pcapng instead of printing "
                     "them ('-': standard output); an existing file is never replaced")
        ->type_name("FILE");
    decode->add_flag("--stats", args->stats,
                     "Count the frames that pass the filter by type and by sender instead of "
                     "printing them");
    decode->add_option("--count", args->count, "Stop after N frames shown (0: no limit)")
        ->type_name("N")
        ->check(WholeNumber(0, UINT64_MAX));
    decode->footer(
        "Reads link types 105 (IEEE 802.11, with an FCS where the interface's if_fcslen says\n"
        "so) and 127 (802.11 with radiotap header); packets of other link types are skipped,\n"
        "with a warning for each interface.  --stats counts the frames shown by type (subtype\n"
        "and P2P frame type) and by sender (with the first device name it gave), the most\n"
        "first; with --json one {\"record\": \"stats\", \"types\", \"senders\"} before the end.\n"
        "-w FILE writes the frames that pass --filter to a new pcapng file instead of printing\n"
        "them, sections, interfaces, options, comments and times as they were; '-w -' to\n"
        "standard output when it is no terminal.  A frame's line is the monitor's, with the\n"
        "frame's source address where the capture does not name the peer.  With --json one\n"
        "JSON object per frame, numbers as numbers with their text beside them, and last\n"
        "{\"record\": \"end\", \"reason\", \"packets\", \"frames\"}.\n"
        "Fields: frame.KEY or wlan.KEY (anywhere in the frame; wlan.ra, wlan.ta, wlan.da,\n"
        "wlan.sa, wlan.bssid, wlan.seq, wlan.frag as tshark names them), p2p.KEY, wps.KEY,\n"
        "wfd.KEY (inside those elements), KEY.KEY (a key beneath another), with the keys of\n"
        "the decoded tree (--json --verbose shows them); frame.number, frame.time_epoch,\n"
        "frame.time_relative, frame.time_delta, frame.len and frame.cap_len (the packet on\n"
        "the wire and as captured, radiotap and FCS included), frame.wlan_len (the 802.11\n"
        "frame on the wire), frame.peer, frame.kind; radiotap.dbm_antsignal, "
        "radiotap.channel.freq,\n"
        "radiotap.datarate, radiotap.flags, radiotap.flags.fcs, radiotap.flags.badfcs;\n"
        "wlan.fcs and wlan.fcs.status (\"good\" 1, \"bad\" 0: the FCS checked with CRC-32;\n"
        "a frame whose FCS fails ends its line in [bad fcs]).\n"
        "Filter: FIELD, exists FIELD, FIELD OP VALUE with OP == != < <= > >= contains,\n"
        "matches (a regular expression, either case alike) or & (a bit of a whole number),\n"
        "FIELD in {VALUE ... LOW..HIGH}; VALUE a number (10, -48, 0.25, 0x0a), a \"string\"\n"
        "(\\xNN a byte) or an address; joined by and, or, not and\n"
        "parentheses (also && || !), which with not nest at most " +
        std::to_string(kFilterMaxNesting) +
        " deep.\nA comparison holds when some occurrence satisfies it.  A column of a field\n"
        "not decoded whole ends in its mark: [truncated], [overlong] or [malformed].\n"
        "Examples:\n  zymwlan decode capture.pcapng\n"
        "  zymwlan decode capture.pcap --filter 'p2p.device_name == \"TV-C\"' --verbose\n"
        "  zymwlan decode capture.pcapng --filter 'frame.subtype == 13 and exists wps.uuid_e'\n"
        "  zymwlan decode capture.pcapng -e frame.number -e frame.addr2 -e p2p.device_name\n"
        "  zymwlan decode capture.pcapng --filter 'wps.device_name contains \"TV\"' -w tv.pcapng\n"
        "  zymwlan monitor --count 10 --pcap - | zymwlan decode - --json");
    decode->callback(
        [&options, &run, args] { run = [&options, args] { return RunDecode(options, *args); }; });
}

}  // namespace cli
