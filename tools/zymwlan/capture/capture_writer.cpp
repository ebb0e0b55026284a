#include "capture/capture_writer.h"

#include <cctype>

#include "capture/event_comment.h"

namespace capture {

bool ParseCaptureFormat(const std::string &name, CaptureFormat &out)
{
    if (name == "pcap")
        out = CaptureFormat::Pcap;
    else if (name == "pcapng")
        out = CaptureFormat::Pcapng;
    else
        return false;
    return true;
}

CaptureFormat FormatOfPath(const std::string &path)
{
    std::string tail = path.size() >= 5 ? path.substr(path.size() - 5) : "";
    for (char &c : tail)
        c = (char)std::tolower((unsigned char)c);
    return tail == ".pcap" ? CaptureFormat::Pcap : CaptureFormat::Pcapng;
}

const char *CaptureFormatName(CaptureFormat format)
{
    return format == CaptureFormat::Pcap ? "pcap" : "pcapng";
}

bool CaptureWriter::Begin(const std::string &application)
{
    if (format_ == CaptureFormat::Pcap)
        return pcap_->Begin();
    return pcapng_->Begin(application, "ZYM wireless adapter: frames its driver reports");
}

bool CaptureWriter::Write(const CapturedFrame &frame)
{
    if (format_ == CaptureFormat::Pcap)
        return !frame.hasFrame ||
               pcap_->Write(frame.unixNanos, frame.data(), frame.size(), frame.originalSize());
    EventFacts facts;
    std::copy(frame.address, frame.address + 6, facts.peer);
    facts.frameKind = frame.frameKind;
    facts.hasFrame = frame.hasFrame;
    return pcapng_->Write(frame.unixNanos, frame.data(), frame.hasFrame ? frame.size() : 0,
                          frame.hasFrame ? frame.originalSize() : 0, EventComment(facts));
}

bool CaptureWriter::Flush()
{
    return format_ == CaptureFormat::Pcap ? pcap_->Flush() : pcapng_->Flush();
}

}  // namespace capture
