#include "commands/decode_write.h"

#include <cstring>
#include <iostream>

#include "platform/tool_platform.h"
#include "terminal/files.h"
#include "terminal/report.h"

namespace cli {

DecodeWrite::~DecodeWrite()
{
    if (file_ && file_ != stdout)
        std::fclose(file_);
}

std::string DecodeWrite::Name() const
{
    return toStdout() ? "standard output" : path_;
}

int DecodeWrite::Open()
{
    std::string error;
    if (toStdout()) {
        file_ = CaptureStdout("-w", error);
        if (!file_)
            return ReportError(error, kExitUsage);
    } else {
        file_ = CreateOutputFile(path_, error);
        if (!file_)
            return ReportError(error, kExitOutput);
    }
    /* A reader that goes away is a write error, not the end of the process. */
    platform::IgnoreBrokenPipe();
    /* Unbuffered: the copy holds whole blocks and knows what reached the file. */
    std::setvbuf(file_, nullptr, _IONBF, 0);
    copy_ = std::make_unique<capture::CaptureCopy>(file_, "zymwlan " ZYMWLAN_TOOL_VERSION);
    return kExitOk;
}

bool DecodeWrite::Write(const capture::Packet &packet)
{
    return copy_->Write(packet);
}

bool DecodeWrite::Flush()
{
    return copy_->Flush();
}

int DecodeWrite::Finish()
{
    bool flushed = copy_->Flush();
    uint64_t packets = copy_->packets();
    if (!flushed)
        return ReportError("cannot write " + Name() + ": " + std::strerror(copy_->error()) + " (" +
                               std::to_string(packets) + (packets == 1 ? " frame" : " frames") +
                               " written whole)",
                           kExitOutput);
    std::cerr << "zymwlan: " << packets << (packets == 1 ? " frame" : " frames") << " written to "
              << Name() << "\n";
    return kExitOk;
}

}  // namespace cli
